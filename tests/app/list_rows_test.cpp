// The rows of the spectrum list: marks, colours of the current row, and swatches
// in the colour of each row's curve.
#include <gtest/gtest.h>

#include "app/list_rows.h"
#include "app/main_window.h"
#include "app/plot.h"
#include "app_fixture.h"

namespace {

class ListRowsTest : public VelmoraTest {
 protected:
  Canvas canvas;
  // Draws one row, 16 pixels high with its top at 32. Clearing the canvas first makes ops[0] the
  // first operation of this row, which the background checks rely on.
  void DrawRow(int row, ListItemAction action = ListItemAction::DrawEntire) {
    canvas.ops.clear();
    DrawSpectrumListItem(&canvas, row, action, 0, 32, 300, 48);
  }
  // Tells the swatch from the row's background fill by its left edge at 14. The pointer refers
  // into canvas.ops, so it is valid only until the next DrawRow; null means that the row has no
  // swatch.
  const CanvasOp* Swatch() {
    for (const CanvasOp& op : canvas.ops)
      if (op.kind == CanvasOp::FillRect && op.points[0].x == 14) return &op;
    return nullptr;
  }
};

TEST_F(ListRowsTest, MarkTellsWhetherTheSlotIsDrawn) {
  SpectrumTable.documentKind = DocumentKind::Output;
  MakeSlot(0, SlotKind::OutputCurve, {{190, 0}, {200, 1}}, "curve", 1);
  MakeSlot(1, SlotKind::OutputCurve, {{190, 0}, {200, 1}}, "hidden", 0);
  MakeSlot(2, SlotKind::OutputText, {}, "trace", 0);
  struct Case {
    int row;
    const char* mark;
    bool swatch;
  } cases[] = {{0, kMarkShown, true}, {1, kMarkHidden, false}, {2, kMarkNotDrawable, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    DrawRow(c.row);
    auto texts = OpsOf(canvas, CanvasOp::Text);
    // The mark is drawn before the label; the indices below need exactly these two texts.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, c.mark);
    EXPECT_EQ(texts[0]->font, CanvasFont::Marks);
    EXPECT_EQ(texts[0]->points[0], (CanvasPoint{0, 32}));
    EXPECT_EQ(texts[1]->text, SpectrumTable.slots[c.row].label);
    EXPECT_EQ(texts[1]->font, CanvasFont::Default);
    EXPECT_EQ(texts[1]->points[0], (CanvasPoint{35, 32}));
    EXPECT_EQ(Swatch() != nullptr, c.swatch);
  }
}

TEST_F(ListRowsTest, CurrentRowIsNavyOthersWhite) {
  MakeDocument(DocumentKind::Data, 1);
  DrawRow(0, ListItemAction::DrawEntire);
  EXPECT_EQ(canvas.ops[0].kind, CanvasOp::FillRect);
  EXPECT_EQ(canvas.ops[0].penColor, kWhite);
  EXPECT_EQ(OpsOf(canvas, CanvasOp::Text)[1]->textColor, kBlack);
  // Both actions must mark the row as current, with white text on navy.
  for (ListItemAction action : {ListItemAction::Select, ListItemAction::Focus}) {
    DrawRow(0, action);
    EXPECT_EQ(canvas.ops[0].penColor, (CanvasColor{0, 0, 128}));
    EXPECT_EQ(OpsOf(canvas, CanvasOp::Text)[1]->textColor, kWhite);
    EXPECT_EQ(canvas.textColor, kBlack);  // reset after the row
  }
}

// A swatch takes the palette entry of its curve's place in the drawing order, not of its row
// number. Rows 1 and 3 are ticked: with a lead curve, which takes black, they are red and green;
// without one they move up to black and red. Unticked rows use up no colour.
TEST_F(ListRowsTest, SwatchHasTheColourOfTheRowsCurve) {
  MakeDocument(DocumentKind::Data, 4);
  SpectrumTable.slots[1].shown = 1;
  SpectrumTable.slots[3].shown = 1;
  struct Case {
    int lead, row;
    CanvasColor colour;
  } cases[] = {{1, 1, {255, 0, 0}}, {1, 3, {0, 255, 0}}, {0, 1, {0, 0, 0}}, {0, 3, {255, 0, 0}}};
  for (const Case& c : cases) {
    // Combines both inputs in one number: lead 1 and row 3 trace as 13.
    SCOPED_TRACE(c.row + 10 * c.lead);
    DrawListLead = c.lead;
    DrawRow(c.row);
    const CanvasOp* swatch = Swatch();
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->penColor, c.colour);
    EXPECT_EQ(swatch->points, (std::vector<CanvasPoint>{{14, 38}, {33, 42}}));
  }
}

// Covers a negative row, a row for which no slot was made, and the index just past the last
// possible slot.
TEST_F(ListRowsTest, EmptyOrMissingRowsDrawNothing) {
  DrawRow(-1);
  EXPECT_TRUE(canvas.ops.empty());
  DrawRow(5);
  EXPECT_TRUE(canvas.ops.empty());
  DrawRow(kMaxSlots);
  EXPECT_TRUE(canvas.ops.empty());
}

}  // namespace
