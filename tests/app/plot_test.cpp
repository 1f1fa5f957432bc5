// The plot's layout rules, drawn into the recording canvas (8 x 16 per character):
// ticks and labels, skipped ticks, clipping, the gap rule, the zero line, the X
// direction and the cursor read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/main_window.h"
#include "app/plot.h"
#include "app_fixture.h"
#include "settings/app_settings.h"

namespace {

class PlotTest : public VelmoraTest {
 protected:
  // 540 wide: with Y labels of two characters the X axis runs from 32 to 532
  // (500 units); the X axis lies at 293.
  Canvas canvas;
  void Draw(std::vector<int> slots, int width = 540, int height = 335) {
    canvas.ops.clear();
    DrawPlot(&canvas, {0, 0, width, height}, static_cast<int>(slots.size()), slots.data());
  }
  void SetUp() override {
    VelmoraTest::SetUp();
    SpectrumTable.documentKind = DocumentKind::Spectrum;
    CopyUnit("Wavelength (nm)");
  }
  static void CopyUnit(const char* unit) { snprintf(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, "%s", unit); }
};

std::vector<std::string> Texts(const std::vector<const CanvasOp*>& ops) {
  std::vector<std::string> out;
  for (const CanvasOp* op : ops) out.push_back(op->text);
  return out;
}

TEST(TickSteps, CountStaysBetweenSixAndTen) {
  struct Case {
    double range, step;
    int count;
  } cases[] = {{60, 10, 6}, {25, 5, 6}, {15, 2, 10}, {100, 10, 10}, {80, 10, 8}, {0.98, 0.1, 10}, {2, 0.2, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    TickSteps t = ComputeTickSteps(c.range);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    EXPECT_EQ(t.count, c.count);
  }
  EXPECT_EQ(ComputeTickSteps(0).count, 0);
  EXPECT_EQ(ComputeTickSteps(INFINITY).count, 0);
  EXPECT_EQ(ComputeTickSteps(NAN).count, 0);
}

TEST_F(PlotTest, FrameAxesLabelsAndUnitFollowTheMeasuredText) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
  Draw({0});
  auto rects = OpsOf(canvas, CanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->points[0], (CanvasPoint{0, 0}));
  EXPECT_EQ(rects[0]->points[1], (CanvasPoint{540, 335}));
  auto lines = OpsOf(canvas, CanvasOp::Line);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]->points, (std::vector<CanvasPoint>{{32, 8}, {32, 293}}));   // Y axis
  EXPECT_EQ(lines[1]->points, (std::vector<CanvasPoint>{{32, 293}, {532, 293}}));  // X axis

  // The tick at the bottom (dy 0) gets no label; the others are at least a text
  // line apart.
  EXPECT_EQ(Texts(TextsAt(canvas, TextAlign::Left, false)),
            (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80", "90", "Wavelength (nm)"}));
  const CanvasOp* ten = FindText(canvas, "10");
  EXPECT_EQ(ten->points[0], (CanvasPoint{8, 263 - 8}));
  const CanvasOp* unit = FindText(canvas, "Wavelength (nm)");
  EXPECT_EQ(unit->points[0], (CanvasPoint{532 - 120, 293 + 4 + 16 + 2}));

  auto xLabels = TextsAt(canvas, TextAlign::Center, false);
  EXPECT_EQ(Texts(xLabels),
            (std::vector<std::string>{" 190.0 ", " 200.0 ", " 210.0 ", " 220.0 ", " 230.0 ", " 240.0 "}));
  EXPECT_EQ(xLabels[0]->points[0], (CanvasPoint{32, 298}));
  EXPECT_EQ(xLabels[3]->points[0], (CanvasPoint{32 + 250, 298}));
}

TEST_F(PlotTest, TickAboveTheAreaIsSkipped) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0.01}, {250, 0.99}});
  Draw({0});
  EXPECT_NE(FindText(canvas, "0.9"), nullptr);
  EXPECT_EQ(FindText(canvas, "1"), nullptr);
}

TEST_F(PlotTest, DegenerateRangesWidenToDefaults) {
  // Constant intensity: -1..1; the tick at zero reads "0", not a rounding remainder.
  MakeSlot(0, SlotKind::Spectrum, {{200, 3}, {200, 3}});
  Draw({0});
  EXPECT_EQ(Texts(TextsAt(canvas, TextAlign::Left, false)).front(), "-0.8");
  EXPECT_NE(FindText(canvas, "0"), nullptr);
  // A single wavelength: 180..260 in steps of 10.
  EXPECT_EQ(Texts(TextsAt(canvas, TextAlign::Center, false)),
            (std::vector<std::string>{" 180.0 ", " 190.0 ", " 200.0 ", " 210.0 ", " 220.0 ", " 230.0 ", " 240.0 ",
                                      " 250.0 "}));
}

TEST_F(PlotTest, NothingIsDrawnWithoutPoints) {
  Draw({});
  EXPECT_TRUE(canvas.ops.empty());
  SpectrumTable.slotCount = 1;  // a slot without arrays
  Draw({0});
  EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(PlotTest, SegmentsTwoHundredUnitsApartAreNotJoined) {
  // 60 nm over 500 units: 30 nm are 250 units, 10 nm are 83.
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {220, 100}, {250, 50}});
  MakeSlot(1, SlotKind::Spectrum, {{190, 0}, {200, 50}, {210, 100}});
  Draw({0, 1});
  EXPECT_TRUE(CurvesIn(canvas, CurvePalette[0]).empty());
  auto red = CurvesIn(canvas, CurvePalette[1]);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0]->points, (std::vector<CanvasPoint>{{32, 293}, {115, 146}, {198, 0}}));
}

TEST_F(PlotTest, CurvesAreClippedToTheYRange) {
  // Stored extremes below the points (as a stale range would be): the curve is cut
  // at the top of the range and a segment wholly above it is left out.
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {200, 100}, {210, 100}, {220, 0}, {230, 0}});
  SpectrumTable.slots[0].maxY = 50;
  Draw({0});
  auto curves = CurvesIn(canvas, CurvePalette[0]);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->points, (std::vector<CanvasPoint>{{32, 293}, {94, 0}}));
  EXPECT_EQ(curves[1]->points, (std::vector<CanvasPoint>{{344, 0}, {407, 293}, {532, 293}}));
}

TEST_F(PlotTest, PaletteRepeatsAfterTwentyTwoCurves) {
  std::vector<int> list;
  for (int i = 0; i < 23; ++i) {
    MakeSlot(i, SlotKind::Spectrum, {{190, 0}, {191, 1.0 + i}, {192, 0}, {193, 1}});
    list.push_back(i);
  }
  Draw(list);
  EXPECT_EQ(CurvesIn(canvas, CurvePalette[0]).size(), 2u);
  EXPECT_EQ(CurvesIn(canvas, CurvePalette[21]).size(), 1u);
}

TEST_F(PlotTest, ZeroLineAndReversedDirection) {
  MakeSlot(0, SlotKind::Spectrum, {{190, -50}, {210, -20}, {230, 20}, {250, 50}});
  AppSettings.XAxisDirection = 0;
  Draw({0});
  // Labels "-50".."40": three characters, so the Y axis is at 40.
  const CanvasOp* dotted = nullptr;
  for (const CanvasOp* op : OpsOf(canvas, CanvasOp::Line))
    if (op->penStyle == PenStyle::Dot) dotted = op;
  ASSERT_NE(dotted, nullptr);
  EXPECT_EQ(dotted->points, (std::vector<CanvasPoint>{{40, 146}, {535, 146}}));
  // The smallest X is at the right end of the axis.
  EXPECT_EQ(FindText(canvas, " 190.0 ")->points[0].x, 532);
  EXPECT_EQ(FindText(canvas, " 240.0 ")->points[0].x, 532 - 410);
  auto curve = CurvesIn(canvas, CurvePalette[0]);
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0]->points.front().x, 532);
  EXPECT_EQ(curve[0]->points.back().x, 40);

  canvas.ops.clear();
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 50}});
  Draw({0});
  for (const CanvasOp* op : OpsOf(canvas, CanvasOp::Line)) EXPECT_EQ(op->penStyle, PenStyle::Solid);
}

TEST_F(PlotTest, DataNotationIsDrawnTransparentTopLeft) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
  snprintf(SpectrumTable.header.dataNotation, kTextSize, "CD");
  Draw({0}, 540, 335);
  auto notes = TextsAt(canvas, TextAlign::Left, true);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->text, "CD");
  EXPECT_EQ(notes[0]->points[0], (CanvasPoint{8, 8}));
}

TEST_F(PlotTest, VerticalPositionsFollowTheRectangleTop) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
  canvas.ops.clear();
  DrawPlot(&canvas, {0, 100, 540, 435}, 1, std::vector<int>{0}.data());
  EXPECT_EQ(OpsOf(canvas, CanvasOp::Line)[1]->points, (std::vector<CanvasPoint>{{32, 393}, {532, 393}}));
}

TEST_F(PlotTest, LongXLabelsAreShortened) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
  AppSettings.XAxisAutoScale = 0;
  AppSettings.XAxisScaleFrom = 1.6e15;  // stored the wrong way round: used as 1e15..1.6e15
  AppSettings.XAxisScaleTo = 1e15;
  Draw({0});
  EXPECT_NE(FindText(canvas, " 1e+15 "), nullptr);
  EXPECT_NE(FindText(canvas, " 1.1e+15 "), nullptr);
  for (const CanvasOp* op : TextsAt(canvas, TextAlign::Center, false)) EXPECT_LE(op->text.size(), 19u);
}

TEST_F(PlotTest, GaussianRangeScalesWithItsIntensity) {
  ASSERT_EQ(AllocateSlot(0), 1);
  SpectrumSlot& g = SpectrumTable.slots[0];
  g.kind = SlotKind::Gaussian;
  g.shown = 1;
  g.multiplier = -20;
  g.peakPosition = 220;
  g.halfWidth = 10;
  SpectrumTable.slotCount = 1;
  ComputeGaussianCurve(0);
  Draw({0});
  // -20..0: the lowest label is the first tick above the bottom.
  EXPECT_EQ(Texts(TextsAt(canvas, TextAlign::Left, false)).front(), "-18");
}

TEST(ReadoutFormat, OneDecimalBetweenOneAndAMillionElseExponent) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.5, "5.0E-01"},   {215.34, "215.3"}, {2000000, "2.0E+06"}, {0, "0.0E+00"},
               {-12.5, "-12.5"},   {1, "1.0"},        {999999.9, "999999.9"}, {-0.25, "-2.5E-01"}};
  for (const Case& c : cases) {
    char out[64];
    FormatReadoutValue(out, sizeof out, c.value);
    EXPECT_STREQ(out, c.text) << c.value;
  }
}

TEST_F(PlotTest, ReadoutFollowsTheCurveInDataMode) {
  struct Case {
    int mode;
    bool descending;
    int row;
    int expectedY;
    const char* text;
  } cases[] = {
      {126, false, 0, 146, "X=220.0 Y=50.0"},  // the curve's value, not its pixel row's
      {126, true, 0, 146, "X=220.0 Y=50.0"},
      {124, false, 0, 10, "X=220.0 Y=96.6"},   // independent: the mouse's row
      {126, false, 1, 10, "X=220.0"},          // left of the selected curve: no Y to show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.descending)
      MakeSlot(0, SlotKind::Spectrum, {{250, 100}, {190, 0}});
    else
      MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
    MakeSlot(1, SlotKind::Spectrum, {{230, 0}, {250, 50}});
    AppSettings.CursorDisplayMode = c.mode;
    CursorPosition = {32 + 250, 10};
    canvas.ops.clear();
    int list[] = {0, 1};
    PlotRect area = DrawCursorReadout(&canvas, {0, 0, 540, 335}, 2, list, c.row);
    EXPECT_EQ(CursorPosition.y, c.expectedY);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].text, c.text);
    int width = static_cast<int>(strlen(c.text)) * 8;
    EXPECT_EQ(canvas.ops[0].points[0], (CanvasPoint{540 - 16 - width, 8}));
    EXPECT_TRUE(canvas.ops[0].transparent);  // the curves under it stay visible
    EXPECT_EQ(area.left, 540 - 16 - width);
    EXPECT_EQ(area.right, 540 - 16);
    EXPECT_EQ(area.bottom, 8 + 16);
  }
}

TEST_F(PlotTest, ReadoutOfATinyValueIsTheValue) {
  // A point of 1e-8 once read as the value of its pixel row (8.4E-03).
  MakeSlot(0, SlotKind::Spectrum, {{190, 1e-8}, {250, 1e-8}});
  MakeSlot(1, SlotKind::Spectrum, {{190, -1}, {250, 1}});
  AppSettings.CursorDisplayMode = 126;
  CursorPosition = {32 + 250, 10};
  int list[] = {0, 1};
  DrawCursorReadout(&canvas, {0, 0, 540, 335}, 2, list, 0);
  ASSERT_FALSE(canvas.ops.empty());
  EXPECT_NE(canvas.ops.back().text.find("Y=1.0E-08"), std::string::npos) << canvas.ops.back().text;
}

TEST_F(PlotTest, DataModeWithoutARowFollowsTheMouse) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
  AppSettings.CursorDisplayMode = 126;
  CursorPosition = {282, 10};
  int list[] = {0};
  DrawCursorReadout(&canvas, {0, 0, 540, 335}, 1, list, -1);
  EXPECT_EQ(CursorPosition.y, 10);
}

}  // namespace

// ---------------------------------------------------------------------------
// The HT channel on its own axis on the right.

class HtPlotTest : public PlotTest {
 protected:
  // Slot index with HT values beside its points.
  static void GiveHt(int index, const std::vector<double>& ht) {
    ASSERT_EQ(AllocateSlotHt(index), 1);
    for (size_t j = 0; j < ht.size(); ++j) SpectrumTable.slots[index].ht[j] = ht[j];
  }
  // Everything the canvas recorded, as text, to compare two drawings whole.
  static std::string Recorded(const Canvas& canvas) {
    std::string out;
    for (const CanvasOp& op : canvas.ops) {
      out += std::to_string(op.kind) + " " + std::to_string(static_cast<int>(op.penStyle)) + " " +
             std::to_string(op.penWidth) + " " + std::to_string(op.penColor.red) + "," +
             std::to_string(op.penColor.green) + "," + std::to_string(op.penColor.blue) + " " + op.text + " " +
             std::to_string(static_cast<int>(op.align)) + std::to_string(op.transparent) + ":";
      for (CanvasPoint p : op.points) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
      out += "\n";
    }
    return out;
  }
  static std::vector<const CanvasOp*> Dotted(const Canvas& canvas, CanvasColor color) {
    std::vector<const CanvasOp*> out;
    for (const CanvasOp* op : CurvesIn(canvas, color))
      if (op->penStyle == PenStyle::Dot) out.push_back(op);
    return out;
  }
  const std::vector<Point> kPoints{{190, 0}, {205, 50}, {220, 100}, {235, 50}, {250, 0}};
};

TEST_F(HtPlotTest, OffOrWithoutHtTheDrawingIsUnchanged) {
  MakeSlot(0, SlotKind::Spectrum, kPoints);
  snprintf(SpectrumTable.header.dataNotation, kTextSize, "CD");
  Draw({0});
  std::string plain = Recorded(canvas);
  // Asked for, but no listed slot has HT.
  PlotShowHt = 1;
  Draw({0});
  EXPECT_EQ(Recorded(canvas), plain);
  // The slot has HT, but it was not asked for.
  PlotShowHt = 0;
  GiveHt(0, {200, 450, 700, 450, 200});
  Draw({0});
  EXPECT_EQ(Recorded(canvas), plain);
}

TEST_F(HtPlotTest, AxisCaptionLabelsAndCurveOnTheRight) {
  MakeSlot(0, SlotKind::Spectrum, kPoints);
  GiveHt(0, {200, 450, 700, 450, 200});
  PlotShowHt = 1;
  Draw({0});
  // The caption (6 characters) is wider than the labels "250".."650": the axis
  // sits 48 + 2 x 8 left of the right margin, at 468; the X axis ends there.
  auto lines = OpsOf(canvas, CanvasOp::Line);
  EXPECT_EQ(lines[1]->points, (std::vector<CanvasPoint>{{32, 293}, {468, 293}}));
  EXPECT_EQ(FindText(canvas, "Wavelength (nm)")->points[0].x, 468 - 120);
  const CanvasOp* caption = FindText(canvas, "HT (V)");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->points[0], (CanvasPoint{540 - 8 - 48, 8 + 16}));  // below the read-out's line
  EXPECT_TRUE(caption->transparent);
  // The HT scale runs from the X axis up to three text lines below the top.
  bool axis = false;
  for (const CanvasOp* op : lines) axis |= op->points == std::vector<CanvasPoint>{{468, 56}, {468, 293}};
  EXPECT_TRUE(axis);
  // The bottom tick (200) gets no label, the others are a text line apart.
  std::vector<std::string> labels;
  for (const CanvasOp* op : TextsAt(canvas, TextAlign::Left, false))
    if (op->points[0].x == 468 + 8) labels.push_back(op->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"250", "300", "350", "400", "450", "500", "550", "600", "650"}));
  EXPECT_EQ(FindText(canvas, "450")->points[0].y, 174 - 8);
  // The HT curve: dotted, in the colour of its slot's curve, 700 V at the top of
  // the HT scale; the spectrum itself keeps the full height.
  auto ht = Dotted(canvas, CurvePalette[0]);
  ASSERT_EQ(ht.size(), 1u);
  EXPECT_EQ(ht[0]->points, (std::vector<CanvasPoint>{{32, 293}, {141, 174}, {250, 56}, {359, 174}, {468, 293}}));
  auto curves = CurvesIn(canvas, CurvePalette[0]);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->penStyle, PenStyle::Solid);
  EXPECT_EQ(curves[0]->points[2], (CanvasPoint{250, 0}));
}

TEST_F(HtPlotTest, OnlySlotsWithHtGetAnHtCurveAndTheirRangeIgnoresNonNumbers) {
  MakeSlot(0, SlotKind::Spectrum, kPoints);
  MakeSlot(1, SlotKind::Spectrum, kPoints);
  GiveHt(1, {200, 450, 700, NAN, -INFINITY});
  PlotShowHt = 1;
  Draw({0, 1});
  EXPECT_TRUE(Dotted(canvas, CurvePalette[0]).empty());
  auto ht = Dotted(canvas, CurvePalette[1]);
  ASSERT_FALSE(ht.empty());
  // 200..700 as before: the value 700 reaches the top of the HT scale.
  bool top = false;
  for (const CanvasOp* op : ht)
    for (CanvasPoint p : op->points) top |= p.y == 56;
  EXPECT_TRUE(top);
  EXPECT_NE(FindText(canvas, "650"), nullptr);
  // A constant HT is widened by 1 V each way, like a constant spectrum.
  GiveHt(1, {300, 300, 300, 300, 300});
  Draw({0, 1});
  EXPECT_NE(FindText(canvas, "299.8"), nullptr);
}
