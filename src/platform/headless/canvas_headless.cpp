// The recording canvas: every drawing call is kept with the state it used, and
// text is measured with fixed metrics, so layout rules can be checked exactly.
#include <cstring>

#include "platform/canvas.h"
#include "platform/headless/headless_printer.h"
#include "platform/headless/headless_window.h"

// Drawing appends CanvasOp records to the canvas's ops list and paints no pixels. The setters
// change only the current state on the canvas, and MakeOp copies that state into a new record, so
// a later setter leaves earlier records as they were. Smoothing is the exception: it is kept on
// the canvas but does not reach the record. An off-screen surface gathers its own list, which a
// whole copy hands over to the destination.
static CanvasOp MakeOp(const Canvas* c, CanvasOp::Kind kind) {
  CanvasOp op{};
  op.kind = kind;
  op.penStyle = c->penStyle;
  op.penWidth = c->penWidth;
  op.penColor = c->penColor;
  op.brushColor = c->brushColor;
  op.xorMode = c->xorMode;
  op.align = c->align;
  op.font = c->font;
  op.textColor = c->textColor;
  op.backgroundColor = c->backgroundColor;
  op.transparent = c->transparent;
  return op;
}

void CanvasSetPen(Canvas* c, PenStyle style, int width, CanvasColor color) {
  c->penStyle = style;
  c->penWidth = width;
  c->penColor = color;
}
void CanvasSetBrush(Canvas* c, CanvasColor color) { c->brushColor = color; }
void CanvasSetXorMode(Canvas* c, bool on) { c->xorMode = on; }
void CanvasSetSmoothing(Canvas* c, bool on) { c->smoothing = on; }

void CanvasLine(Canvas* c, int x0, int y0, int x1, int y1) {
  CanvasOp op = MakeOp(c, CanvasOp::Line);
  op.points = {{x0, y0}, {x1, y1}};
  c->ops.push_back(std::move(op));
}

void CanvasPolyline(Canvas* c, const CanvasPoint* points, int count) {
  // Fewer than two points make no segment, so nothing is recorded and points is not read.
  if (count < 2) return;
  CanvasOp op = MakeOp(c, CanvasOp::Polyline);
  op.points.assign(points, points + count);
  c->ops.push_back(std::move(op));
}

void CanvasRectangle(Canvas* c, int left, int top, int right, int bottom) {
  CanvasOp op = MakeOp(c, CanvasOp::Rectangle);
  op.points = {{left, top}, {right, bottom}};
  c->ops.push_back(std::move(op));
}

void CanvasFillRect(Canvas* c, int left, int top, int right, int bottom, CanvasColor color) {
  CanvasOp op = MakeOp(c, CanvasOp::FillRect);
  op.points = {{left, top}, {right, bottom}};
  // The fill colour travels in penColor, replacing the current pen's; brushColor still holds the
  // current brush, which this fill does not use.
  op.penColor = color;
  c->ops.push_back(std::move(op));
}

void CanvasSetFont(Canvas* c, CanvasFont font) { c->font = font; }
void CanvasSetTextAlign(Canvas* c, TextAlign align) { c->align = align; }
void CanvasSetTextColor(Canvas* c, CanvasColor color) { c->textColor = color; }
void CanvasSetBackgroundColor(Canvas* c, CanvasColor color) { c->backgroundColor = color; }
void CanvasSetTransparentBackground(Canvas* c, bool transparent) { c->transparent = transparent; }

void CanvasTextOut(Canvas* c, int x, int y, const char* utf8) {
  CanvasOp op = MakeOp(c, CanvasOp::Text);
  op.points = {{x, y}};
  // Null text still leaves a record, with an empty string.
  op.text = utf8 ? utf8 : "";
  c->ops.push_back(std::move(op));
}

CanvasTextSize CanvasTextExtent(Canvas* c, const char* utf8) {
  CanvasTextSize measured;
  // An installed measure takes precedence; the fixed metrics serve only when it gives no answer.
  if (headless::MeasureWithInstalledMeasure(c->font, utf8, &measured)) return measured;
  return FixedTextExtent(c->font, utf8);
}

CanvasTextSize FixedTextExtent(CanvasFont font, const char* utf8) {
  int characters = 0;
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is C3 A9, where C3
  // counts and A9 does not, giving 1. Null or empty text has width 0 but keeps the full height.
  for (const char* p = utf8; p && *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) characters++;
  if (font == CanvasFont::Marks) return {characters * kRecordedMarkSize, kRecordedMarkSize};
  return {characters * kRecordedCharWidth, kRecordedCharHeight};
}

Canvas* CanvasCreateOffscreen(Canvas*, int width, int height) {
  Canvas* c = new Canvas;
  c->width = width;
  c->height = height;
  return c;
}

void CanvasCopyOffscreen(Canvas* destination, Canvas* offscreen) {
  // The records move ahead of the Copy mark, and the emptied list keeps a second copy from
  // repeating them.
  for (CanvasOp& op : offscreen->ops) destination->ops.push_back(std::move(op));
  offscreen->ops.clear();
  CanvasOp copy = MakeOp(destination, CanvasOp::Copy);
  copy.points = {{0, 0}, {offscreen->width, offscreen->height}};
  destination->ops.push_back(std::move(copy));
}

// Adds only the mark: the earlier whole copy already moved the drawing records over.
void CanvasCopyOffscreenRect(Canvas* destination, Canvas*, int left, int top, int right, int bottom) {
  CanvasOp copy = MakeOp(destination, CanvasOp::Copy);
  copy.points = {{left, top}, {right, bottom}};
  destination->ops.push_back(std::move(copy));
}

void CanvasDestroyOffscreen(Canvas* offscreen) { delete offscreen; }
