/*
 * Fills the global SpectrumTable with test data and picks drawing operations out of a Canvas.
 * MakeDocument builds its rows through MakeSlot, which allocates, fills and registers one slot.
 * The query helpers return pointers into canvas.ops, valid only while that container is alive and
 * unchanged.
 */
#include "app_fixture.h"

#include <cstdio>

#include "platform/spectrum_list.h"

void MakeSlot(int index, SlotKind kind, const std::vector<Point>& points, const char* label, int shown) {
  // A failed ASSERT_EQ leaves only this function, so MakeDocument still goes on to its next row.
  ASSERT_EQ(AllocateSlot(index), 1);
  SpectrumSlot& s = SpectrumTable.slots[index];
  s.kind = kind;
  s.shown = shown;
  s.multiplier = 1;
  snprintf(s.label, sizeof s.label, "%s", label);
  s.pointCount = static_cast<int>(points.size());
  for (size_t j = 0; j < points.size(); ++j) {
    s.x[j] = points[j].x;
    s.y[j] = points[j].y;
  }
  // Refilling an existing slot adds no second list entry; new slots should come in rising order,
  // as each adds just one.
  if (SpectrumTable.slotCount <= index) {
    SpectrumTable.slotCount = index + 1;
    ListAddEntry(label);
  }
  UpdateExtremes();
}

void MakeDocument(DocumentKind kind, int count) {
  SpectrumTable.documentKind = kind;
  for (int i = 0; i < count; ++i) {
    std::string label = "row " + std::to_string(i);
    std::vector<Point> points;
    // Row 2 runs from y = 2 at x = 190 to y = 5 at x = 250.
    for (int k = 0; k <= 6; ++k) points.push_back({190.0 + 10 * k, i + 0.5 * k});
    MakeSlot(i, SlotKind::Spectrum, points, label.c_str(), 0);
  }
}

std::vector<const CanvasOp*> OpsOf(const Canvas& canvas, CanvasOp::Kind kind) {
  std::vector<const CanvasOp*> out;
  for (const CanvasOp& op : canvas.ops)
    if (op.kind == kind) out.push_back(&op);
  return out;
}

std::vector<const CanvasOp*> TextsAt(const Canvas& canvas, TextAlign align, bool transparent) {
  std::vector<const CanvasOp*> out;
  for (const CanvasOp& op : canvas.ops)
    if (op.kind == CanvasOp::Text && op.align == align && op.transparent == transparent) out.push_back(&op);
  return out;
}

const CanvasOp* FindText(const Canvas& canvas, const std::string& text) {
  for (const CanvasOp& op : canvas.ops)
    if (op.kind == CanvasOp::Text && op.text == text) return &op;
  return nullptr;
}

std::vector<const CanvasOp*> CurvesIn(const Canvas& canvas, CanvasColor color) {
  std::vector<const CanvasOp*> out;
  for (const CanvasOp& op : canvas.ops)
    if (op.kind == CanvasOp::Polyline && op.penWidth == 2 && op.penColor == color) out.push_back(&op);
  return out;
}
