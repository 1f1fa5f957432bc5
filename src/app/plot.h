// The plot: curves of the listed slots in a framed area with a Y axis and an X
// axis with numeric labels, the X unit, a dotted zero line and the data notation;
// and the cursor read-out, which repeats the plot's scaling to turn the cursor
// position into data coordinates. Drawn in device units of any canvas (the
// screen's off-screen image or a printer page) with that canvas's font.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/canvas.h"

constexpr int kCurvePaletteSize = 22;
// Curve i of the drawing list is drawn in CurvePalette[i % 22]; the list rows and
// the printed legend use the same colours.
extern const CanvasColor CurvePalette[kCurvePaletteSize];

// 1 when the plot also draws the HT channel of the slots that have one, on a
// second Y axis on the right (Process, "Show HT channel"; kept in the settings store).
extern int PlotShowHt;
extern const char* const kHtAxisCaption;

struct PlotRect {
  int left, top, right, bottom;
};

// The window's zoom: while active, its X range and, unless Y follows the
// curves, its Y range replace the ranges computed from the curves and the X
// settings. Paper and pictures are drawn with it too, so they show what the
// window shows.
struct PlotZoom {
  bool active;
  double xmin, xmax, ymin, ymax;
};
extern PlotZoom PlotZoomState;
// 1 when the Y range fits the parts of the curves inside the X range shown
// (Options, "Y follows visible curves"; kept in the settings store).
extern int PlotYFollowsCurves;
void ResetPlotZoom();

// The pane's zoom gestures, in pane pixels measured like the cursor; each
// returns false and leaves the zoom as it was when nothing is plotted or the
// gesture is too small to mean a range.
bool ZoomPlotToRectangle(Canvas* pane, PlotRect client, int n, const int* slots, int x0, int y0, int x1, int y1);
// factor < 1 zooms in, > 1 out; the data point under (x, y) stays where it is.
bool ZoomPlotAbout(Canvas* pane, PlotRect client, int n, const int* slots, int x, int y, double factor);
// Moves the shown range so that the curves follow a drag of (dx, dy) pixels.
bool PanPlot(Canvas* pane, PlotRect client, int n, const int* slots, int dx, int dy);

// Draws the curves of the n slots in `slots` into rect. Horizontal positions are
// measured from x = 0 of the canvas, vertical ones from rect.top. Curve i takes
// CurvePalette[colours[i] % 22], or CurvePalette[i % 22] without colours.
void DrawPlot(Canvas* canvas, PlotRect rect, int n, const int* slots, const int* colours = nullptr);

// The curves of a drawing that is not the screen's (paper, pictures): each slot
// once, with the palette index the screen gives it, so a row keeps its colour
// everywhere.
struct PlotCurves {
  std::vector<int> slots;
  std::vector<int> colours;
  // Pictures only: a title line above the plot, and whether the legend is drawn.
  std::string title;
  bool legend = true;
};
// The ticked slots in slot order, coloured as their swatches in the list.
PlotCurves TickedPlotCurves();
// What the window draws: the current row in black unless it is ticked (its
// ticked curve lies on top of the black one), then the ticked slots.
PlotCurves ShownPlotCurves();

// Draws "X=... Y=..." in the top right corner of the pane's client rectangle,
// each value with the unit its axis caption names (and "HT=... V" while the HT
// axis is shown), text only, so the curves under it stay visible; returns the
// area the text covers (empty when nothing was drawn) for the next read-out to
// restore. In Data cursor mode, moves CursorPosition.y onto the listed curve
// nearest to the cursor at its X (the current row wins a tie) and shows that
// curve's value and HT there; beyond every curve it shows X only.
PlotRect DrawCursorReadout(Canvas* pane, PlotRect client, int n, const int* slots, int currentRow);
// The text the last read-out drew (empty before the first).
const char* LastCursorReadout();

// Tick step and count for a data range: the count always lies between 6 and 10
// for a finite positive range; 0 when the range cannot be divided.
struct TickSteps {
  double step;
  int count;
};
TickSteps ComputeTickSteps(double range);

// One read-out value: "%.1lf" when 1 <= |value| < 1000000, otherwise "%.1E".
void FormatReadoutValue(char* out, size_t size, double value);
