// The plot's layout rules, drawn into the recording canvas (8 x 16 per character):
// ticks and labels, skipped ticks, clipping, the gap rule, the zero line, the X
// direction and the cursor read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "app/main_window.h"
#include "app/plot.h"
#include "app_fixture.h"
#include "settings/app_settings.h"

namespace {

class PlotTest : public VelmoraTest {
 protected:
  // 540 wide: with Y labels of two characters the X axis runs from 32 to 532
  // (500 units); the X axis lies at 293 and ymax at 32, below the data notation
  // (8 + 16) and half a label (8), so the Y scale spans 261 units.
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
  EXPECT_EQ(ten->points[0], (CanvasPoint{8, 266 - 8}));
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
  EXPECT_EQ(red[0]->points, (std::vector<CanvasPoint>{{32, 293}, {115, 162}, {198, 32}}));
}

TEST_F(PlotTest, CurvesAreClippedToTheYRange) {
  // Stored extremes below the points (as a stale range would be): the curve is cut
  // at the top of the range and a segment wholly above it is left out.
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {200, 100}, {210, 100}, {220, 0}, {230, 0}});
  SpectrumTable.slots[0].maxY = 50;
  Draw({0});
  auto curves = CurvesIn(canvas, CurvePalette[0]);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->points, (std::vector<CanvasPoint>{{32, 293}, {94, 32}}));
  EXPECT_EQ(curves[1]->points, (std::vector<CanvasPoint>{{344, 32}, {407, 293}, {532, 293}}));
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
  // Labels "-50".."40": three characters, so the Y axis is at 40; the label of
  // 190 at the right end needs 29 units, so the axis ends at 511.
  const CanvasOp* dotted = nullptr;
  for (const CanvasOp* op : OpsOf(canvas, CanvasOp::Line))
    if (op->penStyle == PenStyle::Dot) dotted = op;
  ASSERT_NE(dotted, nullptr);
  EXPECT_EQ(dotted->points, (std::vector<CanvasPoint>{{40, 162}, {535, 162}}));
  // The smallest X is at the right end of the axis.
  EXPECT_EQ(FindText(canvas, " 190.0 ")->points[0].x, 511);
  EXPECT_EQ(FindText(canvas, " 240.0 ")->points[0].x, 118);  // 511 - 50 / 60 x 471
  auto curve = CurvesIn(canvas, CurvePalette[0]);
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0]->points.front().x, 511);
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

// Everything is drawn inside the frame: the curves within the axes' range, the
// X labels with room at both ends, the top Y label below the data notation.
TEST_F(PlotTest, CurvesAndLabelsStayInsideTheFrame) {
  struct Case {
    const char* name;
    int autoScale, direction;
    double from, to;
  } cases[] = {
      {"last tick at the end of the axis", 1, 1, 0, 0},  // 175..280: " 280.0 " at the right end
      {"reversed manual range", 0, 0, 270, 180},
      {"manual range", 0, 1, 180, 270},
      {"decreasing axis, 175 at the right end", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSlot(0, SlotKind::Spectrum, {{175, -20}, {190, 100}, {220, -50}, {250, 80}, {280, 0}});
    snprintf(SpectrumTable.header.dataNotation, kTextSize, "CD");
    AppSettings.XAxisAutoScale = c.autoScale;
    AppSettings.XAxisDirection = c.direction;
    AppSettings.XAxisScaleFrom = c.from;
    AppSettings.XAxisScaleTo = c.to;
    Draw({0});
    auto lines = OpsOf(canvas, CanvasOp::Line);
    ASSERT_GE(lines.size(), 2u);
    int axisLeft = lines[1]->points[0].x, axisRight = lines[1]->points[1].x, axisBottom = lines[1]->points[0].y;
    auto curves = CurvesIn(canvas, CurvePalette[0]);
    ASSERT_FALSE(curves.empty());
    for (const CanvasOp* curve : curves)
      for (CanvasPoint p : curve->points) {
        EXPECT_GE(p.x, axisLeft);
        EXPECT_LE(p.x, axisRight);
        EXPECT_GT(p.y, 8 + 16);  // below the data notation, off the frame
        EXPECT_LE(p.y, axisBottom);
      }
    auto xLabels = TextsAt(canvas, TextAlign::Center, false);
    ASSERT_GE(xLabels.size(), 3u);
    for (const CanvasOp* label : xLabels) {
      int half = static_cast<int>(label->text.size()) * 8 / 2;
      EXPECT_GT(label->points[0].x - half, 0) << label->text;
      EXPECT_LT(label->points[0].x + half, 540) << label->text;
      EXPECT_GE(label->points[0].x, axisLeft) << label->text;
      EXPECT_LE(label->points[0].x, axisRight) << label->text;
    }
    for (const CanvasOp* label : TextsAt(canvas, TextAlign::Left, false)) {
      if (label->text == "Wavelength (nm)") continue;
      EXPECT_GE(label->points[0].y, 8 + 16) << label->text;
    }
  }
  // With the last tick at the end, its label keeps its last digits and the axis
  // gives up only the room the label needs.
  AppSettings.XAxisAutoScale = 1;
  AppSettings.XAxisDirection = 1;
  Draw({0});
  const CanvasOp* last = FindText(canvas, " 280.0 ");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->points[0].x, 540 - 29);
  EXPECT_EQ(FindText(canvas, " 300.0 "), nullptr);  // a tick beyond the range is not drawn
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

// Zoom gestures in pane pixels: the plot of 190..250 x 0..100 has its X axis
// from 32 to 532 (500 units for 60 nm) and its Y scale from 293 up to 32.
TEST_F(PlotTest, ZoomAndPanSetTheRangeTheNextDrawingShows) {
  MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {200, 10}, {210, 40}, {220, 90}, {230, 100}, {240, 50}, {250, 0}});
  int list[] = {0};
  PlotRect pane{0, 0, 540, 335};
  struct Case {
    const char* name;
    int direction;
    std::function<bool()> gesture;
    double xmin, xmax;
  } cases[] = {
      {"rectangle", 1, [&] { return ZoomPlotToRectangle(&canvas, pane, 1, list, 407, 97, 157, 228); }, 205, 235},
      // Decreasing: the label of 190 at the right end takes the axis back to 511
      // (479 units), and X is counted from there.
      {"rectangle, decreasing axis", 0,
       [&] { return ZoomPlotToRectangle(&canvas, pane, 1, list, 157, 97, 407, 228); }, 190 + 104 * 60 / 479.0,
       190 + 354 * 60 / 479.0},
      {"wheel about 205", 1, [&] { return ZoomPlotAbout(&canvas, pane, 1, list, 157, 200, 0.5); }, 197.5, 227.5},
      {"pan right", 1, [&] { return PanPlot(&canvas, pane, 1, list, 50, 0); }, 184, 244},
      {"pan right, decreasing axis", 0, [&] { return PanPlot(&canvas, pane, 1, list, 50, 0); },
       190 + 50 * 60 / 479.0, 250 + 50 * 60 / 479.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlotZoom();
    AppSettings.XAxisDirection = c.direction;
    ASSERT_TRUE(c.gesture());
    EXPECT_TRUE(PlotZoomState.active);
    EXPECT_NEAR(PlotZoomState.xmin, c.xmin, 1e-9);
    EXPECT_NEAR(PlotZoomState.xmax, c.xmax, 1e-9);
  }
  // The drawing shows the zoomed range: its first X tick at the low end, the
  // curve cut at both ends of the axis.
  ResetPlotZoom();
  AppSettings.XAxisDirection = 1;
  ASSERT_TRUE(ZoomPlotToRectangle(&canvas, pane, 1, list, 157, 97, 407, 228));
  EXPECT_NEAR(PlotZoomState.ymin, 24.904, 1e-3);  // (293 - 228) x 100 / 261
  EXPECT_NEAR(PlotZoomState.ymax, 75.096, 1e-3);
  Draw({0});
  auto xLabels = TextsAt(canvas, TextAlign::Center, false);
  ASSERT_FALSE(xLabels.empty());
  EXPECT_EQ(xLabels[0]->text, " 205.0 ");
  EXPECT_EQ(xLabels[0]->points[0].x, 32);
  for (const CanvasOp* curve : CurvesIn(canvas, CurvePalette[0]))
    for (CanvasPoint p : curve->points) {
      EXPECT_GE(p.x, 32);
      EXPECT_LE(p.x, 532);
      EXPECT_GE(p.y, 32);
    }
  // A click that shook a little is not a rectangle; nothing plotted, no zoom.
  PlotZoom before = PlotZoomState;
  EXPECT_FALSE(ZoomPlotToRectangle(&canvas, pane, 1, list, 157, 97, 159, 228));
  EXPECT_FALSE(ZoomPlotAbout(&canvas, pane, 0, list, 157, 97, 0.5));
  EXPECT_EQ(PlotZoomState.xmin, before.xmin);

  // Y follows the points inside the X range shown (10 and 40 between 195 and
  // 215), whatever the rectangle's height; the reset shows everything again.
  PlotYFollowsCurves = 1;
  ResetPlotZoom();
  ASSERT_TRUE(ZoomPlotToRectangle(&canvas, pane, 1, list, 32 + 42, 300, 32 + 208, 301));
  Draw({0});
  std::vector<std::string> yLabels = Texts(TextsAt(canvas, TextAlign::Left, false));
  EXPECT_EQ(yLabels.front(), "15");
  EXPECT_EQ(yLabels[yLabels.size() - 2], "35");
  ResetPlotZoom();
  PlotYFollowsCurves = 0;
  Draw({0});
  EXPECT_EQ(TextsAt(canvas, TextAlign::Center, false)[0]->text, " 190.0 ");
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

TEST_F(PlotTest, ReadoutFollowsTheNearestCurveInDataMode) {
  // Slot 0 rises from 0 to 100 over 190..250 nm, slot 1 from 0 to 50 over
  // 230..250, slot 2 from 0 to 10 over 190..200. Pixels: 220 nm at x 282, 244
  // nm at 482; a value v at y 293 - 2.61 v.
  struct Case {
    int mode;
    bool descending;
    std::vector<int> list;
    int row;
    CanvasPoint mouse;
    int expectedY;
    const char* text;
  } cases[] = {
      {126, false, {0, 1}, 0, {282, 40}, 162, "X=220.0 nm Y=50.0"},  // the curve's value, not its pixel row's
      {126, true, {0, 1}, 0, {282, 40}, 162, "X=220.0 nm Y=50.0"},
      {124, false, {0, 1}, 0, {282, 40}, 40, "X=220.0 nm Y=96.9"},  // independent: the mouse's row
      {126, false, {0, 1}, 1, {282, 40}, 162, "X=220.0 nm Y=50.0"},  // the current row has no value there
      {126, false, {0, 1}, 0, {482, 180}, 201, "X=244.0 nm Y=35.0"},  // nearer to slot 1 than to the current row
      {126, false, {0, 1}, 1, {482, 100}, 58, "X=244.0 nm Y=90.0"},   // nearer to slot 0
      {126, false, {0, 1}, -1, {482, 180}, 201, "X=244.0 nm Y=35.0"},  // no current row
      {126, false, {1, 2}, 1, {282, 40}, 40, "X=220.0 nm"},  // beyond every curve: no Y to show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.descending)
      MakeSlot(0, SlotKind::Spectrum, {{250, 100}, {190, 0}});
    else
      MakeSlot(0, SlotKind::Spectrum, {{190, 0}, {250, 100}});
    MakeSlot(1, SlotKind::Spectrum, {{230, 0}, {250, 50}});
    MakeSlot(2, SlotKind::Spectrum, {{190, 0}, {200, 10}});
    AppSettings.CursorDisplayMode = c.mode;
    CursorPosition = c.mouse;
    canvas.ops.clear();
    PlotRect area = DrawCursorReadout(&canvas, {0, 0, 540, 335}, static_cast<int>(c.list.size()), c.list.data(), c.row);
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

TEST_F(PlotTest, ReadoutNamesTheUnitsTheAxesShow) {
  MakeSlot(0, SlotKind::Spectrum, {{190, -30000}, {250, 10000}});
  struct Case {
    const char* xUnit;
    const char* notation;
    const char* text;
  } cases[] = {
      {"Wavelength (nm)", "Mean residue ellipticity (deg cm2 dmol-1)", "X=220.0 nm Y=-10000.0 deg cm2 dmol-1"},
      {"Wavelength (nm)", "Delta epsilon", "X=220.0 nm Y=-10000.0 M-1 cm-1"},
      {"Wavelength (nm)", "CD (mdeg)", "X=220.0 nm Y=-10000.0 mdeg"},
      {"Wavelength (nm)", "Molar ellipticity", "X=220.0 nm Y=-10000.0 deg cm2 dmol-1"},
      {"Wavelength (nm)", "Delta A", "X=220.0 nm Y=-10000.0"},  // no unit to name
      {"Wavelength (nm)", "Absorbance", "X=220.0 nm Y=-10000.0"},
      {"Temperature (C)", "", "X=220.0 C Y=-10000.0"},
      {"", "CD (mdeg)", "X=220.0 Y=-10000.0 mdeg"},
  };
  AppSettings.CursorDisplayMode = 126;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CopyUnit(c.xUnit);
    snprintf(SpectrumTable.header.dataNotation, kTextSize, "%s", c.notation);
    CursorPosition = {298, 40};  // 220 nm beside the wider labels of this range
    canvas.ops.clear();
    int list[] = {0};
    DrawCursorReadout(&canvas, {0, 0, 540, 335}, 1, list, 0);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].text, c.text);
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
  // the HT scale; the spectrum itself keeps its own height, up to the plot's top.
  auto ht = Dotted(canvas, CurvePalette[0]);
  ASSERT_EQ(ht.size(), 1u);
  EXPECT_EQ(ht[0]->points, (std::vector<CanvasPoint>{{32, 293}, {141, 174}, {250, 56}, {359, 174}, {468, 293}}));
  auto curves = CurvesIn(canvas, CurvePalette[0]);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->penStyle, PenStyle::Solid);
  EXPECT_EQ(curves[0]->points[2], (CanvasPoint{250, 32}));
}

TEST_F(HtPlotTest, ReadoutShowsTheHtOfTheCurveOrOfThePointer) {
  MakeSlot(0, SlotKind::Spectrum, kPoints);
  GiveHt(0, {200, 450, 700, 450, 200});
  MakeSlot(1, SlotKind::Spectrum, {{190, 10}, {250, 10}});  // no HT of its own
  snprintf(SpectrumTable.header.dataNotation, kTextSize, "CD (mdeg)");
  PlotShowHt = 1;
  // 220 nm lies at x 250 now that the HT axis takes the right; 700 V at y 56.
  struct Case {
    int mode;
    int y;
    const char* text;
  } cases[] = {
      {126, 40, "X=220.0 nm Y=100.0 mdeg HT=700.0 V"},  // the curve followed, and its HT
      {126, 280, "X=220.0 nm Y=10.0 mdeg"},             // a curve without HT shows none
      {124, 56, "X=220.0 nm Y=90.8 mdeg HT=700.0 V"},   // the HT axis's value at the pointer
  };
  int list[] = {0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AppSettings.CursorDisplayMode = c.mode;
    CursorPosition = {250, c.y};
    canvas.ops.clear();
    DrawCursorReadout(&canvas, {0, 0, 540, 335}, 2, list, 0);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].text, c.text);
  }
  // Without the HT axis the read-out names no HT.
  PlotShowHt = 0;
  AppSettings.CursorDisplayMode = 126;
  CursorPosition = {282, 40};
  canvas.ops.clear();
  DrawCursorReadout(&canvas, {0, 0, 540, 335}, 2, list, 0);
  EXPECT_EQ(canvas.ops[0].text, "X=220.0 nm Y=100.0 mdeg");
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
