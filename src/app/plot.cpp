// The plot and the cursor read-out. The layout follows from the measured text
// sizes of the canvas, so the same code serves the screen and the printer.
#include "app/plot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/readout_units.h"
#include "document/spectrum_table.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

int PlotShowHt = 0;
PlotZoom PlotZoomState{false, 0, 0, 0, 0};
int PlotYFollowsCurves = 0;
const char* const kHtAxisCaption = "HT (V)";

const CanvasColor CurvePalette[kCurvePaletteSize] = {
    {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},
    {0, 255, 255},   {128, 0, 0},     {0, 128, 0},     {0, 0, 128},     {255, 128, 0},   {255, 0, 128},
    {128, 255, 0},   {0, 255, 128},   {128, 0, 255},   {0, 128, 255},   {255, 255, 128}, {255, 128, 255},
    {128, 255, 255}, {255, 128, 128}, {128, 255, 128}, {128, 128, 255},
};

namespace {

// Device positions far outside any surface are clamped, so that a wild value
// never overflows the integer conversion; NaN maps to the clamp as well and the
// callers skip what it touches.
constexpr double kDeviceLimit = 1.0e9;
int ToDevice(double v) {
  if (!(v > -kDeviceLimit)) return -static_cast<int>(kDeviceLimit);
  if (v > kDeviceLimit) return static_cast<int>(kDeviceLimit);
  return static_cast<int>(v);
}

// Labels are at most 19 characters.
constexpr size_t kLabelSize = 20;

// The tick at zero is reached by adding steps to a first tick that is not exact
// in binary (-1 + 5 x 0.2 gives 1.1e-16): such a remainder is labelled 0.
double TickValue(double first, int k, double step) {
  double v = first + k * step;
  return std::fabs(v) < std::fabs(step) * 1e-9 ? 0.0 : v;
}

struct DataRange {
  double xmin, xmax, ymin, ymax, xr, yr;
};

bool HasArrays(int slot) {
  return slot >= 0 && slot < kMaxSlots && SpectrumTable.slots[slot].x && SpectrumTable.slots[slot].y;
}

// The Y extent of one slot. A Gaussian's stored extremes are of its unit curve
// and scale with the intensity; a loaded slot's extremes already hold
// multiplier x y, so with a multiplier other than 1 they would be scaled twice:
// such a slot's extent is taken from its points.
void SlotYExtent(const SpectrumSlot& s, double* ymax, double* ymin) {
  double m = s.multiplier;
  if (s.kind == SlotKind::Gaussian || m == 1.0) {
    double a = m * s.maxY, b = m * s.minY;
    if (s.kind == SlotKind::Gaussian && a < b) std::swap(a, b);
    *ymax = a;
    *ymin = b;
    return;
  }
  *ymax = -kLargestDouble;
  *ymin = kLargestDouble;
  int count = s.pointCount < 0 ? 0 : (s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount);
  for (int j = 0; j < count; ++j) {
    double v = m * s.y[j];
    if (v > *ymax) *ymax = v;
    if (v < *ymin) *ymin = v;
  }
}

// The Y extent of the points whose X lies in [xmin, xmax]; unchanged when no
// point does.
void FitYToVisiblePoints(int n, const int* slots, double xmin, double xmax, double* ymin, double* ymax) {
  double low = kLargestDouble, high = -kLargestDouble;
  for (int i = 0; i < n; ++i) {
    if (!HasArrays(slots[i])) continue;
    const SpectrumSlot& s = SpectrumTable.slots[slots[i]];
    int count = s.pointCount < 0 ? 0 : (s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount);
    for (int j = 0; j < count; ++j) {
      if (!(s.x[j] >= xmin && s.x[j] <= xmax)) continue;
      double v = s.multiplier * s.y[j];
      if (!std::isfinite(v)) continue;
      if (v > high) high = v;
      if (v < low) low = v;
    }
  }
  if (high < low) return;
  *ymin = low;
  *ymax = high;
}

// The ranges the plot shows: the drawn curves' extremes (or the fixed X scale),
// with a default width where a range is empty. False when there is nothing to draw.
bool ComputeDataRange(int n, const int* slots, DataRange* r) {
  double xmax = -kLargestDouble, ymax = -kLargestDouble;
  double xmin = kLargestDouble, ymin = kLargestDouble;
  for (int i = 0; i < n; ++i) {
    if (!HasArrays(slots[i])) continue;
    const SpectrumSlot& s = SpectrumTable.slots[slots[i]];
    double sy_max, sy_min;
    SlotYExtent(s, &sy_max, &sy_min);
    if (s.maxX > xmax) xmax = s.maxX;
    if (s.minX < xmin) xmin = s.minX;
    if (sy_max > ymax) ymax = sy_max;
    if (sy_min < ymin) ymin = sy_min;
  }
  if (AppSettings.XAxisAutoScale == 0) {
    xmin = std::fmin(AppSettings.XAxisScaleFrom, AppSettings.XAxisScaleTo);
    xmax = std::fmax(AppSettings.XAxisScaleFrom, AppSettings.XAxisScaleTo);
  }
  if (xmax == -kLargestDouble || xmin == kLargestDouble || ymax == -kLargestDouble || ymin == kLargestDouble)
    return false;
  if (PlotZoomState.active) {
    xmin = PlotZoomState.xmin;
    xmax = PlotZoomState.xmax;
    ymin = PlotZoomState.ymin;
    ymax = PlotZoomState.ymax;
  }
  if (PlotYFollowsCurves) FitYToVisiblePoints(n, slots, xmin, xmax, &ymin, &ymax);
  double xr = xmax - xmin, yr = ymax - ymin;
  if (xr == 0) {
    xmin = 180;
    xr = 80;
  }
  if (yr == 0) {
    ymax = 1;
    ymin = -1;
    yr = 2;
  }
  *r = {xmin, xmax, ymin, ymax, xr, yr};
  return true;
}

// The HT channel's own scale on the right, present only when the user asked
// for it and a listed slot carries HT values.
struct HtAxis {
  bool shown;
  double vmin, vmax, vr;  // the range of the HT values, widened like the Y range
  TickSteps t;
  double v0;
  int labelWidth;  // the widest tick label or the caption, whichever is wider
};

bool HasHt(int slot) {
  return HasArrays(slot) && SpectrumTable.slots[slot].ht && SpectrumTable.slots[slot].pointCount > 0;
}

HtAxis ComputeHtAxis(Canvas* canvas, int n, const int* slots) {
  HtAxis a{};
  if (!PlotShowHt) return a;
  double vmax = -kLargestDouble, vmin = kLargestDouble;
  for (int i = 0; i < n; ++i) {
    if (!HasHt(slots[i])) continue;
    const SpectrumSlot& s = SpectrumTable.slots[slots[i]];
    int count = s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
    for (int j = 0; j < count; ++j) {
      double v = s.ht[j];
      if (!std::isfinite(v)) continue;
      if (v > vmax) vmax = v;
      if (v < vmin) vmin = v;
    }
  }
  if (vmax == -kLargestDouble) return a;
  if (vmax - vmin == 0) {
    vmax += 1;
    vmin -= 1;
  }
  a.vr = vmax - vmin;
  if (!std::isfinite(a.vr)) return a;
  a.shown = true;
  a.vmin = vmin;
  a.vmax = vmax;
  a.t = ComputeTickSteps(a.vr);
  a.v0 = a.t.count > 0 ? std::ceil(vmin / a.t.step) * a.t.step : 0;
  a.labelWidth = CanvasTextExtent(canvas, kHtAxisCaption).width;
  char label[kLabelSize];
  for (int k = 0; k < a.t.count; ++k) {
    FormatText(label, sizeof label, "%.6g", TickValue(a.v0, k, a.t.step));
    int w = CanvasTextExtent(canvas, label).width;
    if (w > a.labelWidth) a.labelWidth = w;
  }
  return a;
}

// The measured layout of one drawing (step 6).
struct Layout {
  int width, height;
  int half, th, cw, ch;
  int axisLeft, axisRight, plotWidth, axisBottom;
  int yTop;  // device y of ymax: below the data notation, so the top label clears it
  TickSteps xt, yt;
  double x0, y0;
  HtAxis ht;
  int htTop;  // device y (from the rectangle's top) of the HT range's upper end
};

void FormatXLabel(char* out, size_t size, double u);

// Where tick k lies along the X axis, as a fraction of its length from the left.
double XTickFraction(const Layout& l, const DataRange& r, int k) {
  double f = (TickValue(l.x0, k, l.xt.step) - r.xmin) / r.xr;
  return AppSettings.XAxisDirection == 0 ? 1 - f : f;
}

// The outermost X labels are centred on their ticks and would stick out of the
// frame at the ends of the axis: the axis gives up as much length as they need,
// and no more, so a plot whose labels fit keeps its usual axis.
void FitXLabels(Canvas* canvas, const DataRange& r, Layout* l) {
  char label[kLabelSize];
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < l->xt.count; ++k) {
      double f = XTickFraction(*l, r, k);
      if (!(f >= 0 && f <= 1)) continue;
      FormatXLabel(label, sizeof label, TickValue(l->x0, k, l->xt.step));
      int reach = (CanvasTextExtent(canvas, label).width + 1) / 2 + 1;
      double leftEdge = l->axisLeft + f * l->plotWidth - reach;
      if (leftEdge < 0) l->axisLeft += static_cast<int>(std::ceil(-leftEdge));
      if (f > 0) {
        double room = (l->width - reach - l->axisLeft) / f;
        if (l->axisLeft + room < l->axisRight) l->axisRight = l->axisLeft + static_cast<int>(room);
      }
      l->plotWidth = l->axisRight - l->axisLeft;
    }
  }
  if (l->plotWidth < 1) {
    l->axisRight = l->axisLeft + 1;
    l->plotWidth = 1;
  }
}

Layout MeasureLayout(Canvas* canvas, int width, int height, const DataRange& r, const HtAxis& ht) {
  Layout l{};
  l.width = width;
  l.height = height;
  l.xt = ComputeTickSteps(r.xr);
  l.yt = ComputeTickSteps(r.yr);
  l.x0 = l.xt.count > 0 ? std::ceil(r.xmin / l.xt.step) * l.xt.step : 0;
  l.y0 = l.yt.count > 0 ? std::ceil(r.ymin / l.yt.step) * l.yt.step : 0;
  int lw = 0;
  char label[kLabelSize];
  for (int k = 0; k < l.yt.count; ++k) {
    FormatText(label, sizeof label, "%.6g", TickValue(l.y0, k, l.yt.step));
    CanvasTextSize size = CanvasTextExtent(canvas, label);
    if (size.width > lw) lw = size.width;
    l.th = size.height;
  }
  CanvasTextSize zero = CanvasTextExtent(canvas, "0");
  l.cw = zero.width;
  l.ch = zero.height;
  l.half = l.ch / 2;
  l.axisLeft = lw + 2 * l.cw;
  l.axisRight = width - l.half;
  // The HT axis takes a column on the right for its labels; its scale starts
  // lower than the plot's, under its caption.
  l.ht = ht;
  if (ht.shown) l.axisRight = width - l.half - ht.labelWidth - 2 * l.cw;
  l.plotWidth = l.axisRight - l.axisLeft;
  l.axisBottom = height - l.half - (2 * l.th + 2);
  l.yTop = l.half + l.ch + (l.th + 1) / 2;
  if (l.yTop >= l.axisBottom) l.yTop = 0;
  l.htTop = l.half + 3 * l.ch;
  FitXLabels(canvas, r, &l);
  return l;
}

// Where a value lands on the X axis: its distance from the axis's low end, and
// the device x, counted from the right when the axis runs from high to low.
double DeltaX(const Layout& l, const DataRange& r, double u) { return (u - r.xmin) * l.plotWidth / r.xr; }
double DeviceX(const Layout& l, double dx) {
  return AppSettings.XAxisDirection == 0 ? l.axisLeft + l.plotWidth - dx : l.axisLeft + dx;
}
double DeltaY(const Layout& l, const DataRange& r, double v) {
  return (v - r.ymin) * (l.axisBottom - l.yTop) / r.yr;
}

void DrawYTicks(Canvas* canvas, const Layout& l, const DataRange& r, int top) {
  int lastLabel = 0;
  char label[kLabelSize];
  for (int k = 0; k < l.yt.count; ++k) {
    double v = TickValue(l.y0, k, l.yt.step);
    double dy = DeltaY(l, r, v);
    double y = l.axisBottom - dy;
    if (y < l.yTop) continue;
    int yi = top + ToDevice(y);
    FormatText(label, sizeof label, "%.6g", v);
    if (dy > lastLabel) {
      CanvasTextOut(canvas, l.half, yi - l.th / 2, label);
      CanvasLine(canvas, l.axisLeft - l.half / 2, yi, l.axisLeft + l.half / 2, yi);
      lastLabel = ToDevice(dy) + l.th;
    } else {
      CanvasLine(canvas, l.axisLeft - l.half / 3, yi, l.axisLeft + l.half / 3, yi);
    }
  }
}

// " %.1f " labels longer than 19 characters (a fixed scale of 1e14 and more)
// are shortened to three significant digits.
void FormatXLabel(char* out, size_t size, double u) {
  char wide[64];
  snprintf(wide, sizeof wide, " %.1f ", u);
  if (strlen(wide) <= kLabelSize - 1) {
    CopyText(out, size, wide);
    return;
  }
  FormatText(out, size, " %.3g ", u);
}

// The last tick can lie up to a step beyond the range: it would be drawn past
// the end of the axis, outside the frame.
bool TickInside(double dx, int plotWidth) { return dx >= -1e-6 * plotWidth && dx <= plotWidth * (1 + 1e-6); }

void DrawXTicks(Canvas* canvas, const Layout& l, const DataRange& r, int top) {
  int lastRight = 0;
  int axisY = top + l.axisBottom;
  char label[kLabelSize];
  for (int k = 0; k < l.xt.count; ++k) {
    double u = TickValue(l.x0, k, l.xt.step);
    double dx = DeltaX(l, r, u);
    int x = ToDevice(DeviceX(l, dx));
    if (!TickInside(dx, l.plotWidth)) continue;
    FormatXLabel(label, sizeof label, u);
    int lw2 = CanvasTextExtent(canvas, label).width;
    CanvasSetTextAlign(canvas, TextAlign::Center);
    if (l.axisLeft + dx > lastRight) {
      lastRight = ToDevice(dx) + lw2 + l.axisLeft;
      CanvasTextOut(canvas, x, axisY + l.half / 2 + 1, label);
      CanvasLine(canvas, x, axisY - l.half / 2, x, axisY + l.half / 2);
    } else {
      CanvasLine(canvas, x, axisY - l.half / 3, x, axisY + l.half / 3);
    }
  }
}

// Joined segments are gathered into one polyline: a segment whose start is the
// end of the previous one extends it. The buffer is kept between calls, so a
// drawing allocates nothing per point.
struct PolylineRun {
  std::vector<CanvasPoint> points;
  void Add(Canvas* canvas, CanvasPoint a, CanvasPoint b) {
    if (a == b) return;  // a zero-length segment draws nothing
    if (points.empty() || !(points.back() == a)) {
      Flush(canvas);
      points.push_back(a);
    }
    points.push_back(b);
  }
  void Flush(Canvas* canvas) {
    if (points.size() >= 2) CanvasPolyline(canvas, points.data(), static_cast<int>(points.size()));
    points.clear();
  }
};

// Moves an end of the segment (ax, ay)-(bx, by) along its line to height t.
double XAtHeight(double ax, double ay, double bx, double by, double t) {
  return ax + (t - ay) * (bx - ax) / (by - ay);
}

// Cuts the segment (ax, ay)-(bx, by) to the X range, so that a fixed X scale
// narrower than the data keeps the curves inside the frame; false when nothing
// of it lies in the range.
bool ClipToXRange(const DataRange& r, double* ax, double* ay, double* bx, double* by) {
  if ((*ax < r.xmin && *bx < r.xmin) || (*ax > r.xmax && *bx > r.xmax)) return false;
  if (*ax == *bx) return true;
  double x0 = *ax, y0 = *ay, x1 = *bx, y1 = *by;
  if (x0 < r.xmin) *ay = XAtHeight(y0, x0, y1, x1, r.xmin), *ax = r.xmin;
  if (x1 < r.xmin) *by = XAtHeight(y0, x0, y1, x1, r.xmin), *bx = r.xmin;
  if (x0 > r.xmax) *ay = XAtHeight(y0, x0, y1, x1, r.xmax), *ax = r.xmax;
  if (x1 > r.xmax) *by = XAtHeight(y0, x0, y1, x1, r.xmax), *bx = r.xmax;
  return true;
}

// The curve through (x[j], m x y[j]).
void DrawCurve(Canvas* canvas, const Layout& l, const DataRange& r, int top, const double* x, const double* y,
               int pointCount, double m, PolylineRun& run) {
  int count = pointCount < 0 ? 0 : (pointCount > kMaxPoints ? kMaxPoints : pointCount);
  double ax = 0, ay = 0;
  for (int j = 0; j < count; ++j) {
    double bx = x[j], by = m * y[j];
    if (j == 0) {
      ax = bx;
      ay = by;
    }
    bool skip = (ay > r.ymax && by > r.ymax) || (ay < r.ymin && by < r.ymin);
    if (!skip) {
      double cax = ax, cay = ay, cbx = bx, cby = by;
      if (ay != by) {
        if (ay < r.ymin) cax = XAtHeight(ax, ay, bx, by, r.ymin), cay = r.ymin;
        if (by < r.ymin) cbx = XAtHeight(ax, ay, bx, by, r.ymin), cby = r.ymin;
        if (ay > r.ymax) cax = XAtHeight(ax, ay, bx, by, r.ymax), cay = r.ymax;
        if (by > r.ymax) cbx = XAtHeight(ax, ay, bx, by, r.ymax), cby = r.ymax;
      }
      if (!ClipToXRange(r, &cax, &cay, &cbx, &cby)) skip = true;
      double dax = DeviceX(l, DeltaX(l, r, cax)), dbx = DeviceX(l, DeltaX(l, r, cbx));
      double day = l.axisBottom - DeltaY(l, r, cay), dby = l.axisBottom - DeltaY(l, r, cby);
      if (std::isnan(dax) || std::isnan(dbx) || std::isnan(day) || std::isnan(dby)) skip = true;
      CanvasPoint a{ToDevice(dax), top + ToDevice(day)};
      CanvasPoint b{ToDevice(dbx), top + ToDevice(dby)};
      long gap = static_cast<long>(a.x) - static_cast<long>(b.x);
      if (gap < 0) gap = -gap;
      if (gap >= 200) skip = true;
      if (!skip) run.Add(canvas, a, b);
    }
    ax = bx;
    ay = by;
  }
  run.Flush(canvas);
}

CanvasColor CurveColour(const int* colours, int i) {
  int index = colours ? colours[i] : i;
  return CurvePalette[(index < 0 ? 0 : index) % kCurvePaletteSize];
}

// The HT axis on the right: its line, ticks and labels as on the Y axis, the
// caption above it (a line below the top, where the cursor read-out goes), and
// each listed slot's HT as a dotted curve in the colour of the slot's own
// curve, scaled from the axis's lower end to htTop.
void DrawHtChannel(Canvas* canvas, const Layout& l, const DataRange& r, int top, int n, const int* slots,
                   const int* colours, PolylineRun& run) {
  const HtAxis& a = l.ht;
  int span = l.axisBottom - l.htTop;
  if (span <= 0) return;
  CanvasSetPen(canvas, PenStyle::Solid, 1, kBlack);
  CanvasLine(canvas, l.axisRight, top + l.htTop, l.axisRight, top + l.axisBottom);
  CanvasSetTextAlign(canvas, TextAlign::Left);
  int lastLabel = 0;
  char label[kLabelSize];
  for (int k = 0; k < a.t.count; ++k) {
    double v = TickValue(a.v0, k, a.t.step);
    double dy = (v - a.vmin) * span / a.vr;
    if (dy > span) continue;
    int yi = top + ToDevice(l.axisBottom - dy);
    FormatText(label, sizeof label, "%.6g", v);
    if (dy > lastLabel) {
      CanvasTextOut(canvas, l.axisRight + l.cw, yi - l.th / 2, label);
      CanvasLine(canvas, l.axisRight - l.half / 2, yi, l.axisRight + l.half / 2, yi);
      lastLabel = ToDevice(dy) + l.th;
    } else {
      CanvasLine(canvas, l.axisRight - l.half / 3, yi, l.axisRight + l.half / 3, yi);
    }
  }
  CanvasSetTransparentBackground(canvas, true);
  CanvasTextOut(canvas, l.width - l.half - CanvasTextExtent(canvas, kHtAxisCaption).width, top + l.half + l.ch,
                kHtAxisCaption);
  CanvasSetTransparentBackground(canvas, false);

  // The HT curves reuse the curve drawing with the HT range as the Y range
  // over the shorter span.
  Layout hl = l;
  hl.axisBottom = span;
  hl.yTop = 0;
  DataRange hr = r;
  hr.ymin = a.vmin;
  hr.ymax = a.vmax;
  hr.yr = a.vr;
  for (int i = 0; i < n; ++i) {
    if (!HasHt(slots[i])) continue;
    const SpectrumSlot& s = SpectrumTable.slots[slots[i]];
    CanvasSetPen(canvas, PenStyle::Dot, 2, CurveColour(colours, i));
    DrawCurve(canvas, hl, hr, top + l.htTop, s.x, s.ht, s.pointCount, 1.0, run);
  }
}

// Smoothed curves cost about four times as much to paint: above this many points
// in one drawing they are drawn plain, so a full repaint stays well under a
// fifth of a second.
constexpr long kSmoothedPointBudget = 40000;

long CountPoints(int n, const int* slots) {
  long total = 0;
  for (int i = 0; i < n; ++i)
    if (HasArrays(slots[i])) total += SpectrumTable.slots[slots[i]].pointCount;
  return total;
}

}  // namespace

TickSteps ComputeTickSteps(double range) {
  if (!(range > 0) || !std::isfinite(range)) return {0, 0};
  double step = std::pow(10.0, std::floor(std::log10(range)));
  double count = std::ceil(range / step);
  if (!(step > 0) || !std::isfinite(step) || !(count >= 1 && count <= 10)) return {0, 0};
  if (count < 3) {
    step = step / 5;
    count = count * 5;
  }
  if (count < 6) {
    step = step / 2;
    count = count * 2;
  }
  return {step, static_cast<int>(count)};
}

void DrawPlot(Canvas* canvas, PlotRect rect, int n, const int* slots, const int* colours) {
  DataRange r;
  if (!ComputeDataRange(n, slots, &r)) return;
  int top = rect.top;
  Layout l = MeasureLayout(canvas, rect.right - rect.left, rect.bottom - rect.top, r, ComputeHtAxis(canvas, n, slots));

  CanvasSetPen(canvas, PenStyle::Solid, 1, kBlack);
  CanvasSetBrush(canvas, kWhite);
  CanvasRectangle(canvas, rect.left, rect.top, rect.right, rect.bottom);
  CanvasLine(canvas, l.axisLeft, top + l.half, l.axisLeft, top + l.axisBottom);
  CanvasLine(canvas, l.axisLeft, top + l.axisBottom, l.axisRight, top + l.axisBottom);

  CanvasSetTextAlign(canvas, TextAlign::Left);
  DrawYTicks(canvas, l, r, top);

  CanvasTextSize unit = CanvasTextExtent(canvas, AppSettings.XAxisUnit);
  CanvasTextOut(canvas, l.axisRight - unit.width, top + l.axisBottom + l.half / 2 + unit.height + 2,
                AppSettings.XAxisUnit);

  DrawXTicks(canvas, l, r, top);

  static PolylineRun run;
  if (run.points.capacity() == 0) run.points.reserve(kMaxPoints + 1);
  CanvasSetSmoothing(canvas, CountPoints(n, slots) <= kSmoothedPointBudget);
  for (int i = 0; i < n; ++i) {
    if (!HasArrays(slots[i])) continue;
    CanvasSetPen(canvas, PenStyle::Solid, 2, CurveColour(colours, i));
    const SpectrumSlot& s = SpectrumTable.slots[slots[i]];
    DrawCurve(canvas, l, r, top, s.x, s.y, s.pointCount, s.multiplier, run);
  }
  if (l.ht.shown) DrawHtChannel(canvas, l, r, top, n, slots, colours, run);

  if (r.ymin < 0 && 0 < r.ymax) {
    CanvasSetPen(canvas, PenStyle::Dot, 1, kBlack);
    int y = top + ToDevice(l.axisBottom - DeltaY(l, r, 0));
    CanvasLine(canvas, l.axisLeft, y, l.ht.shown ? l.axisRight : l.width - 5, y);
  }

  CanvasSetTransparentBackground(canvas, true);
  CanvasSetTextAlign(canvas, TextAlign::Left);
  CanvasTextOut(canvas, l.half, top + l.half, SpectrumTable.header.dataNotation);
  CanvasSetTransparentBackground(canvas, false);
  CanvasSetPen(canvas, PenStyle::Solid, 1, kBlack);
  CanvasSetSmoothing(canvas, true);
}

PlotCurves TickedPlotCurves() {
  PlotCurves curves;
  int colour = DrawListLead;
  for (int s = 0; s < SpectrumTable.slotCount && s < kMaxSlots; ++s) {
    if (!SpectrumTable.slots[s].shown) continue;
    curves.slots.push_back(s);
    curves.colours.push_back(colour++ % kCurvePaletteSize);
  }
  return curves;
}

PlotCurves ShownPlotCurves() {
  PlotCurves ticked = TickedPlotCurves();
  int row = ListCurrentRow();
  if (DrawListLead != 1 || row < 0 || row >= SpectrumTable.slotCount || row >= kMaxSlots ||
      SpectrumTable.slots[row].shown)
    return ticked;
  PlotCurves curves;
  curves.slots.push_back(row);
  curves.colours.push_back(0);
  curves.slots.insert(curves.slots.end(), ticked.slots.begin(), ticked.slots.end());
  curves.colours.insert(curves.colours.end(), ticked.colours.begin(), ticked.colours.end());
  return curves;
}

namespace {

// The scaling of the pane as the last drawing had it.
bool MeasurePane(Canvas* pane, PlotRect client, int n, const int* slots, DataRange* r, Layout* l) {
  if (!ComputeDataRange(n, slots, r)) return false;
  *l = MeasureLayout(pane, client.right - client.left, client.bottom - client.top, *r, ComputeHtAxis(pane, n, slots));
  return l->plotWidth > 0 && l->axisBottom > l->yTop;
}

// Data coordinates of a pane position.
double PaneToX(const Layout& l, const DataRange& r, int x) {
  double d = AppSettings.XAxisDirection == 0 ? l.plotWidth - (x - l.axisLeft) : x - l.axisLeft;
  return r.xmin + d * r.xr / l.plotWidth;
}
double PaneToY(const Layout& l, const DataRange& r, int y) {
  return r.ymin + (l.axisBottom - y) * r.yr / (l.axisBottom - l.yTop);
}

// A range narrower than this fraction of its magnitude has no digits left to
// tell its ends apart; wider than kLargestZoom it has left every curve behind.
bool UsableRange(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) return false;
  double magnitude = std::fmax(std::fabs(low), std::fabs(high));
  return high - low > magnitude * 1e-9 && high - low < 1e200;
}

bool SetZoom(double xmin, double xmax, double ymin, double ymax) {
  if (!UsableRange(xmin, xmax) || !UsableRange(ymin, ymax)) return false;
  PlotZoomState = {true, xmin, xmax, ymin, ymax};
  return true;
}

}  // namespace

void ResetPlotZoom() { PlotZoomState = {false, 0, 0, 0, 0}; }

bool ZoomPlotToRectangle(Canvas* pane, PlotRect client, int n, const int* slots, int x0, int y0, int x1, int y1) {
  // A few pixels are a click that shook, not a range.
  constexpr int kSmallestDrag = 4;
  DataRange r;
  Layout l;
  if (!MeasurePane(pane, client, n, slots, &r, &l)) return false;
  if (std::abs(x1 - x0) < kSmallestDrag) return false;
  bool yFromDrag = !PlotYFollowsCurves;
  if (yFromDrag && std::abs(y1 - y0) < kSmallestDrag) return false;
  double ua = PaneToX(l, r, x0), ub = PaneToX(l, r, x1);
  double va = yFromDrag ? PaneToY(l, r, y0) : r.ymin, vb = yFromDrag ? PaneToY(l, r, y1) : r.ymax;
  return SetZoom(std::fmin(ua, ub), std::fmax(ua, ub), std::fmin(va, vb), std::fmax(va, vb));
}

bool ZoomPlotAbout(Canvas* pane, PlotRect client, int n, const int* slots, int x, int y, double factor) {
  DataRange r;
  Layout l;
  if (!MeasurePane(pane, client, n, slots, &r, &l) || !(factor > 0)) return false;
  // The widened default ranges keep their stored upper end: go by the width.
  double xmax = r.xmin + r.xr, ymax = r.ymin + r.yr;
  double u = PaneToX(l, r, x), v = PaneToY(l, r, y);
  return SetZoom(u - (u - r.xmin) * factor, u + (xmax - u) * factor, v - (v - r.ymin) * factor,
                 v + (ymax - v) * factor);
}

bool PanPlot(Canvas* pane, PlotRect client, int n, const int* slots, int dx, int dy) {
  DataRange r;
  Layout l;
  if (!MeasurePane(pane, client, n, slots, &r, &l)) return false;
  double du = dx * r.xr / l.plotWidth;
  if (AppSettings.XAxisDirection != 0) du = -du;
  double dv = dy * r.yr / (l.axisBottom - l.yTop);
  return SetZoom(r.xmin + du, r.xmin + r.xr + du, r.ymin + dv, r.ymin + r.yr + dv);
}

void FormatReadoutValue(char* out, size_t size, double value) {
  double magnitude = std::log10(std::fabs(value));
  if (magnitude >= 0 && magnitude < 6)
    FormatText(out, size, "%.1lf", value);
  else
    FormatText(out, size, "%.1E", value);
}

namespace {

// The value of `values` (times m) at xd between the two points around it, the
// last such pair in the order of increasing abscissa; false beyond the points.
bool CurveValueAt(const SpectrumSlot& s, const double* values, double m, double xd, double* value) {
  int count = s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
  if (count < 1 || !values) return false;
  bool descending = s.x[0] > s.x[count - 1];
  bool found = false;
  for (int k = 0; k + 1 < count; ++k) {
    int j = descending ? count - 2 - k : k;
    int p = descending ? j + 1 : j;
    int q = descending ? j : j + 1;
    if (s.x[p] <= xd && xd < s.x[q]) {
      *value = m * (values[p] + (xd - s.x[p]) / (s.x[q] - s.x[p]) * (values[q] - values[p]));
      found = true;
    }
  }
  return found;
}

// " HT=... V", or nothing when the HT axis is not shown.
void FormatHtPart(char* out, size_t size, bool shown, double volts) {
  out[0] = '\0';
  if (!shown) return;
  char value[64];
  FormatReadoutValue(value, sizeof value, volts);
  FormatText(out, size, " HT=%s V", value);
}

// "value unit", or the value alone when the axis names no unit.
void FormatWithUnit(char* out, size_t size, double value, const std::string& unit) {
  char number[64];
  FormatReadoutValue(number, sizeof number, value);
  if (unit.empty())
    FormatText(out, size, "%s", number);
  else
    FormatText(out, size, "%s %s", number, unit.c_str());
}

}  // namespace

static std::string lastReadout;

const char* LastCursorReadout() { return lastReadout.c_str(); }

PlotRect DrawCursorReadout(Canvas* pane, PlotRect client, int n, const int* slots, int currentRow) {
  DataRange r;
  if (!ComputeDataRange(n, slots, &r)) return {0, 0, 0, 0};
  Layout l = MeasureLayout(pane, client.right - client.left, client.bottom - client.top, r, ComputeHtAxis(pane, n, slots));
  double offset = AppSettings.XAxisDirection == 0 ? static_cast<double>(l.plotWidth - CursorPosition.x + l.axisLeft)
                                                  : static_cast<double>(CursorPosition.x - l.axisLeft);
  double xv = offset / (l.plotWidth / r.xr) + r.xmin;

  // In Data mode the read-out follows the drawn curve nearest to the pointer at
  // its X and shows that curve's own value, not that of the pixel row the
  // cursor is moved to; the current row wins a tie. Beyond every curve there is
  // no value to show.
  bool dataMode = AppSettings.CursorDisplayMode == 126;
  int followed = -1;
  double curveY = 0, nearest = 0, curveDevice = 0;
  auto consider = [&](int slot) {
    if (slot < 0 || slot >= kMaxSlots || !HasArrays(slot)) return;
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    double yc = 0;
    if (!CurveValueAt(s, s.y, s.multiplier, xv, &yc)) return;
    double device = l.axisBottom - DeltaY(l, r, yc);
    if (std::isnan(device)) return;
    double distance = std::fabs(device - CursorPosition.y);
    if (followed >= 0 && !(distance < nearest)) return;
    followed = slot;
    nearest = distance;
    curveY = yc;
    curveDevice = device;
  };
  if (dataMode) {
    for (int i = 0; i < n; ++i)
      if (slots[i] == currentRow) consider(currentRow);
    for (int i = 0; i < n; ++i) consider(slots[i]);
    if (followed >= 0) CursorPosition.y = ToDevice(curveDevice);
  }

  double yv = followed >= 0 ? curveY : (l.axisBottom - CursorPosition.y) / (static_cast<double>(l.axisBottom - l.yTop) / r.yr) + r.ymin;
  // The HT of the curve followed, or the HT axis's value at the pointer.
  bool htShown = false;
  double volts = 0;
  if (l.ht.shown && followed >= 0) {
    const SpectrumSlot& s = SpectrumTable.slots[followed];
    htShown = s.ht && CurveValueAt(s, s.ht, 1.0, xv, &volts);
  } else if (l.ht.shown && !dataMode && l.axisBottom > l.htTop) {
    htShown = true;
    volts = l.ht.vmin + (l.axisBottom - CursorPosition.y) * l.ht.vr / (l.axisBottom - l.htTop);
  }
  char xs[160], ys[160], hs[96], text[480];
  FormatWithUnit(xs, sizeof xs, xv, ReadoutUnit(AppSettings.XAxisUnit));
  FormatWithUnit(ys, sizeof ys, yv, ReadoutUnit(SpectrumTable.header.dataNotation));
  FormatHtPart(hs, sizeof hs, htShown, volts);
  if (dataMode && followed < 0)
    FormatText(text, sizeof text, "X=%s", xs);
  else
    FormatText(text, sizeof text, "X=%s Y=%s%s", xs, ys, hs);
  lastReadout = text;
  CanvasTextSize size = CanvasTextExtent(pane, text);
  PlotRect area{client.right - size.height - size.width, client.top + size.height / 2, 0, 0};
  area.right = area.left + size.width;
  area.bottom = area.top + size.height;
  CanvasSetTransparentBackground(pane, true);
  CanvasSetTextAlign(pane, TextAlign::Left);
  CanvasTextOut(pane, area.left, area.top, text);
  CanvasSetTransparentBackground(pane, false);
  return area;
}
