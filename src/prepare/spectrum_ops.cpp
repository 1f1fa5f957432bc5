// The preparation steps over the spectrum table. Each step computes its result
// into local arrays first and only then takes a slot, so a refusal leaves the
// table as it was. Sums run in point order and slot order.
#include "prepare/spectrum_ops.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "document/spectrum_table.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "prepare/savitzky_golay.h"

namespace {

// Abscissae closer than this (nm) are one grid point: instruments store their
// abscissae as floats, so the same grid can differ in the last digits.
constexpr double kGridTolerance = 1e-6;

// Its -1 is the failure result of the steps, so a check can show its message and leave with one
// "return Refuse(...)".
int Refuse(const char* text) {
  ShowMessageBox(text, "Process", MessageButtons::Ok, MessageIcon::Error);
  return -1;
}

// The index is checked before the slot is read, and x and y must be present, so a caller may use
// s.x[0] to s.x[atLeast - 1] once this returns true.
bool HasPoints(int slot, int atLeast) {
  if (slot < 0 || slot >= SpectrumTable.slotCount) return false;
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  return (s.kind == SlotKind::Spectrum || s.kind == SlotKind::OutputCurve) && s.x && s.y &&
         s.pointCount >= atLeast;
}

// Follows a failed HasPoints. The index is tested again because ProcessSlotTitle reads the slot
// without checking it.
int RefuseSlot(int slot, int atLeast) {
  char text[kTextSize];
  if (slot < 0 || slot >= SpectrumTable.slotCount)
    FormatText(text, sizeof text, "There is no spectrum to process.");
  else
    FormatText(text, sizeof text, "\"%s\" has fewer than %d points.", ProcessSlotTitle(slot), atLeast);
  return Refuse(text);
}

// Steps read ordinates through this and append results with multiplier 1.0, so a slot's scaling is
// applied once: a multiplier of 2 and a stored 1.5 give 3.0 in the result.
double Value(const SpectrumSlot& s, int i) { return s.multiplier * s.y[i]; }

// Whether s holds its points in the opposite order to first.
bool StoredReversed(const SpectrumSlot& s, const SpectrumSlot& first) {
  int n = s.pointCount;
  // One point has no direction, so it counts as not reversed. Otherwise only the end points are
  // compared: 260 down to 190 against 190 up to 260 gives true != false, hence reversed.
  if (n < 2 || first.pointCount < 2) return false;
  return (s.x[0] > s.x[n - 1]) != (first.x[0] > first.x[first.pointCount - 1]);
}

// Maps point i of the first scan to the matching point of scan k. With n = 71 and scan k reversed,
// point 0 maps to 70 and point 70 to 0.
int PointOf(const std::vector<char>& reversed, int k, int i, int n) {
  return reversed[static_cast<size_t>(k)] ? n - 1 - i : i;
}

bool TitleInUse(const char* title) {
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (strcmp(SpectrumTable.slots[i].columnTitle, title) == 0) return true;
  return false;
}

// Result titles stay unique, since a saved spectrum file finds each inline
// block by its title; and they hold no '.', '/' or '\', which the writers take
// for an extension or a folder.
void ResultTitle(char* dest, const char* format, const char* a, const char* b = "") {
  // The cleaned text stays in base while dest is retried, so each number is added to the original:
  // "A zeroed 2" is followed by "A zeroed 3", not "A zeroed 2 3".
  char base[kTextSize];
  FormatText(base, sizeof base, format, a, b);
  for (char* c = base; *c; ++c)
    if (*c == '.' || *c == '/' || *c == '\\') *c = '_';
  CopyText(dest, kTextSize, base);
  for (int k = 2; TitleInUse(dest) && k < kMaxSlots + 2; ++k) {
    char suffix[32];
    FormatText(suffix, sizeof suffix, " %d", k);
    // The base is shortened to make room for the number. If the end were cut off instead, a very
    // long title would lose its suffix and each retry would give the same text again.
    size_t room = kMaxTextLength - strlen(suffix);
    FormatText(dest, kTextSize, "%.*s%s", static_cast<int>(room), base, suffix);
  }
}

// Appends a Spectrum slot holding the points; -1 after a message when the table is full.
// ht, when not empty, becomes the result's HT channel.
int AppendResultSlot(const char* title, const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& ht) {
  // The new slot lies just past the slots in use. slotCount is raised only further down, so a
  // return before that leaves the slots in use as they were.
  int index = SpectrumTable.slotCount;
  if (index >= kMaxSlots) {
    char text[kTextSize];
    FormatText(text, sizeof text, "The table holds %d spectra already.\nNothing was added.", kMaxSlots);
    return Refuse(text);
  }
  if (AllocateSlot(index) != 1) return Refuse("Not enough memory for the result.");
  SpectrumSlot& s = SpectrumTable.slots[index];
  // The count comes from x alone, capped at kMaxPoints, so y must hold at least as many values as
  // x. Points beyond the cap are not copied.
  int n = static_cast<int>(x.size() < static_cast<size_t>(kMaxPoints) ? x.size() : static_cast<size_t>(kMaxPoints));
  if (n > 0) {
    memcpy(s.x, x.data(), sizeof(double) * static_cast<size_t>(n));
    memcpy(s.y, y.data(), sizeof(double) * static_cast<size_t>(n));
  }
  s.pointCount = n;
  // The HT values are copied only when they cover all n points and their storage could be
  // allocated; otherwise the result is still appended, without them and without a message.
  if (!ht.empty() && ht.size() >= static_cast<size_t>(n) && AllocateSlotHt(index) == 1 && n > 0)
    memcpy(s.ht, ht.data(), sizeof(double) * static_cast<size_t>(n));
  s.kind = SlotKind::Spectrum;
  s.shown = 1;
  s.multiplier = 1.0;
  CopyText(s.name, kTextSize, title);
  CopyText(s.columnTitle, kTextSize, title);
  FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %.2f.", s.columnTitle, 1.0);
  // From here on the slot counts as in use, and TitleInUse sees its title when the next result is
  // named.
  SpectrumTable.slotCount = index + 1;
  ListAddEntry(s.label);
  // The extremes as a load computes them.
  s.maxX = s.maxY = -kLargestDouble;
  // The starting values are reversed on purpose so that the first point replaces them. With no
  // points they stay, leaving each minimum above its maximum.
  s.minX = s.minY = kLargestDouble;
  for (int i = 0; i < n; ++i) {
    if (s.x[i] > s.maxX) s.maxX = s.x[i];
    if (s.x[i] < s.minX) s.minX = s.x[i];
    if (s.y[i] > s.maxY) s.maxY = s.y[i];
    if (s.y[i] < s.minY) s.minY = s.y[i];
  }
  return index;
}

// Scans all points instead of reading the two ends, so it holds for ascending, descending or
// unordered abscissae. An empty slot gives lo above hi.
void SlotRange(const SpectrumSlot& s, double* lo, double* hi) {
  *lo = kLargestDouble;
  *hi = -kLargestDouble;
  for (int i = 0; i < s.pointCount; ++i) {
    if (s.x[i] < *lo) *lo = s.x[i];
    if (s.x[i] > *hi) *hi = s.x[i];
  }
}

std::vector<double> Abscissae(const SpectrumSlot& s) { return std::vector<double>(s.x, s.x + s.pointCount); }

// The slot's HT channel, empty when it has none: every step but the cut-off
// passes it on unchanged, point for point.
std::vector<double> HtOf(const SpectrumSlot& s) {
  return s.ht ? std::vector<double>(s.ht, s.ht + s.pointCount) : std::vector<double>();
}

}  // namespace

// The first non-empty of column title, label and name wins. The pointer leads into the slot itself
// and the index is not checked, so callers validate the slot first.
const char* ProcessSlotTitle(int slot) {
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  if (s.columnTitle[0]) return s.columnTitle;
  if (s.label[0]) return s.label;
  return s.name;
}

void AppendProcessingLog(const char* entry) {
  char* annotation = SpectrumTable.header.annotation;
  if (AnnotationSaysNothing(annotation)) {
    CopyText(annotation, kTextSize, entry);
  } else {
    // The joined text is built in a separate buffer because the annotation is both the source and
    // the destination; formatting straight into it would read text already being overwritten.
    char joined[kTextSize];
    FormatText(joined, sizeof joined, "%s; %s", annotation, entry);
    CopyText(annotation, kTextSize, joined);
  }
  SpectrumTable.modified = 1;
}

// The result keeps the sample's grid: the blank is resampled at each sample abscissa, so the two
// may have different steps. Resampling needs an interval, hence at least two blank points.
int SubtractBlank(int sample, int blank) {
  if (!HasPoints(sample, 1)) return RefuseSlot(sample, 1);
  if (!HasPoints(blank, 2)) return RefuseSlot(blank, 2);
  const SpectrumSlot& s = SpectrumTable.slots[sample];
  const SpectrumSlot& b = SpectrumTable.slots[blank];
  double sLo, sHi, bLo, bHi;
  SlotRange(s, &sLo, &sHi);
  SlotRange(b, &bLo, &bHi);
  char text[kTextSize];
  // Both ends may fall short by kGridTolerance. For a sample from 190 to 260 nm, a blank starting
  // at 190.0000005 passes, while one starting at 195 is refused.
  if (bLo > sLo + kGridTolerance || bHi < sHi - kGridTolerance) {
    FormatText(text, sizeof text,
               "The blank \"%s\" covers %g to %g nm;\nthe sample \"%s\" runs from %g to %g nm.\n"
               "The blank must cover the whole sample.",
               ProcessSlotTitle(blank), bLo, bHi, ProcessSlotTitle(sample), sLo, sHi);
    return Refuse(text);
  }
  std::vector<double> x = Abscissae(s), y(x.size());
  for (int i = 0; i < s.pointCount; ++i) {
    // A sample point at the blank's very end may lie a rounding error outside it.
    double X = x[static_cast<size_t>(i)];
    // Only the lookup position is moved, for instance from 190 to 190.0000005; x keeps the
    // sample's own abscissa for the result.
    if (X < bLo) X = bLo;
    if (X > bHi) X = bHi;
    double blankValue = 0, test = 0;
    if (!ResampleOnGrid(blank, X, &blankValue, &test)) {
      FormatText(text, sizeof text, "The blank \"%s\" has no value at %g nm.", ProcessSlotTitle(blank), X);
      // Leaving in the middle of the loop is harmless to the table, since the values so far are
      // only in the local y.
      return Refuse(text);
    }
    y[static_cast<size_t>(i)] = Value(s, i) - blankValue;
  }
  char title[kTextSize];
  ResultTitle(title, "%s minus %s", ProcessSlotTitle(sample), ProcessSlotTitle(blank));
  int index = AppendResultSlot(title, x, y, HtOf(s));
  // The log entry is written only after the slot exists, so a refused append leaves no trace in
  // the annotation.
  if (index < 0) return -1;
  FormatText(text, sizeof text, "blank \"%s\" subtracted from \"%s\"", ProcessSlotTitle(blank),
             ProcessSlotTitle(sample));
  AppendProcessingLog(text);
  return index;
}

// Checks slots and grids first, then computes the mean and deviation locally, and appends last.
// The minimum of two spectra also keeps the divisor count - 1 above zero.
int AverageSlots(const int* slots, int count, int* sdSlot) {
  if (count < 2) return Refuse("Averaging needs at least two spectra.");
  for (int k = 0; k < count; ++k)
    if (!HasPoints(slots[k], 1)) return RefuseSlot(slots[k], 1);
  const SpectrumSlot& first = SpectrumTable.slots[slots[0]];
  char text[kTextSize];
  // Scans of one grid may be stored in either order (a file read ascending, a
  // scan added as the instrument wrote it): point i of the result is point i of
  // the first scan and the matching point of each other one.
  std::vector<char> reversed(static_cast<size_t>(count), 0);
  for (int k = 1; k < count; ++k) {
    const SpectrumSlot& s = SpectrumTable.slots[slots[k]];
    bool same = s.pointCount == first.pointCount;
    // Mirroring is only considered for equal point counts, because n - 1 - i would otherwise pair
    // the wrong points or leave the array.
    reversed[static_cast<size_t>(k)] = same && StoredReversed(s, first);
    // Stops at the first abscissa that is off. Each scan is compared with the first one, not with
    // its neighbours, so two later scans may differ by up to twice the tolerance.
    for (int i = 0; same && i < s.pointCount; ++i)
      same = fabs(s.x[PointOf(reversed, k, i, s.pointCount)] - first.x[i]) <= kGridTolerance;
    if (!same) {
      FormatText(text, sizeof text,
                 "\"%s\" and \"%s\" are not on the same grid.\nAveraging needs the same abscissae in every spectrum.",
                 ProcessSlotTitle(slots[0]), ProcessSlotTitle(slots[k]));
      return Refuse(text);
    }
  }
  int n = first.pointCount;
  std::vector<double> x = Abscissae(first), mean(static_cast<size_t>(n)), sd(static_cast<size_t>(n));
  // The mean HT, when every scan has one.
  std::vector<double> ht;
  bool allHt = true;
  // One scan without HT is enough to leave ht empty, and the mean then gets no HT channel; a mean
  // over only some of the scans would not describe the average.
  for (int k = 0; k < count; ++k) allHt = allHt && SpectrumTable.slots[slots[k]].ht;
  if (allHt) {
    ht.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      // HT is summed as stored, because the multiplier scales ordinates only. PointOf is needed
      // here too, or a reversed scan would contribute the voltage of another wavelength.
      for (int k = 0; k < count; ++k) sum += SpectrumTable.slots[slots[k]].ht[PointOf(reversed, k, i, n)];
      ht[static_cast<size_t>(i)] = sum / count;
    }
  }
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = 0; k < count; ++k) sum += Value(SpectrumTable.slots[slots[k]], PointOf(reversed, k, i, n));
    double m = sum / count;
    double squares = 0;
    // A second pass, since the deviations need the finished mean. Values 1, 2 and 6 give m = 3,
    // squares = 4 + 1 + 9 = 14 and a deviation of sqrt(14 / 2), about 2.65.
    for (int k = 0; k < count; ++k) {
      double d = Value(SpectrumTable.slots[slots[k]], PointOf(reversed, k, i, n)) - m;
      squares += d * d;
    }
    mean[static_cast<size_t>(i)] = m;
    sd[static_cast<size_t>(i)] = sqrt(squares / (count - 1));
  }
  // Room for both slots is checked before the first is appended; otherwise a table with one free
  // slot would take the mean and then have no place for its deviation.
  if (sdSlot && SpectrumTable.slotCount + 2 > kMaxSlots) {
    FormatText(text, sizeof text, "The table has no room for two more spectra.\nNothing was added.");
    return Refuse(text);
  }
  char countText[16];
  FormatText(countText, sizeof countText, "%d", count);
  char title[kTextSize];
  ResultTitle(title, "%s average of %s", ProcessSlotTitle(slots[0]), countText);
  int index = AppendResultSlot(title, x, mean, ht);
  if (index < 0) return -1;
  if (sdSlot) {
    // Named after the title the mean really received, including any number added to keep it
    // unique, so the pair can be recognised in the list.
    ResultTitle(title, "%s SD", SpectrumTable.slots[index].columnTitle);
    // The deviation carries the same HT, so that a cut-off drops the same points.
    *sdSlot = AppendResultSlot(title, x, sd, ht);
  }
  FormatText(text, sizeof text, "%d spectra averaged from \"%s\"", count, ProcessSlotTitle(slots[0]));
  AppendProcessingLog(text);
  return index;
}

// For a slot from 190 to 260 nm this gives 250 to 260, whichever way the points are stored. The
// slot is not checked here, so it must be valid and hold points.
void DefaultZeroWindow(int slot, double* from, double* to) {
  double lo, hi;
  SlotRange(SpectrumTable.slots[slot], &lo, &hi);
  *from = hi - 10.0;
  *to = hi;
}

int ZeroSlot(int slot, double from, double to) {
  if (!HasPoints(slot, 1)) return RefuseSlot(slot, 1);
  if (from > to) {
    double t = from;
    from = to;
    to = t;
  }
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  double sum = 0;
  int used = 0;
  for (int i = 0; i < s.pointCount; ++i) {
    // Both limits are inclusive and widened by the tolerance, so a point stored as 250.0000004
    // still counts for a window ending at 250.
    if (s.x[i] >= from - kGridTolerance && s.x[i] <= to + kGridTolerance) {
      sum += Value(s, i);
      ++used;
    }
  }
  char text[kTextSize];
  // Also guards the division below, which would be 0 / 0 without a point in the window.
  if (used == 0) {
    FormatText(text, sizeof text, "No point of \"%s\" lies between %g and %g nm.", ProcessSlotTitle(slot), from, to);
    return Refuse(text);
  }
  // Taken from values with the multiplier applied, and subtracted from every point, not just those
  // in the window: 0.2, 0.4 and 0.6 in the window lower the whole curve by 0.4.
  double offset = sum / used;
  std::vector<double> x = Abscissae(s), y(x.size());
  for (int i = 0; i < s.pointCount; ++i) y[static_cast<size_t>(i)] = Value(s, i) - offset;
  char title[kTextSize];
  ResultTitle(title, "%s zeroed", ProcessSlotTitle(slot));
  int index = AppendResultSlot(title, x, y, HtOf(s));
  if (index < 0) return -1;
  FormatText(text, sizeof text, "\"%s\" zeroed at %g-%g nm (mean %g of %d points subtracted)", ProcessSlotTitle(slot),
             from, to, offset, used);
  AppendProcessingLog(text);
  return index;
}

int SmoothSlot(int slot, int window, int order) {
  char text[kTextSize];
  // Comes first because the window is then used as the least number of points. An accepted window
  // is at least 3, which also keeps n - 1 above zero in the step.
  if (!ValidSavitzkyGolay(window, order)) {
    FormatText(text, sizeof text,
               "The smoothing window must be an odd number of points from 3 to %d,\n"
               "and the order at least 0, less than the window and at most %d.",
               kMaxSgWindow, kMaxSgOrder);
    return Refuse(text);
  }
  if (!HasPoints(slot, window)) return RefuseSlot(slot, window);
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  int n = s.pointCount;
  // The weights assume one step between all points.
  double step = (s.x[n - 1] - s.x[0]) / (n - 1);
  for (int i = 1; i < n; ++i) {
    // The step keeps its sign, so descending data pass. At 200, 201, 202, 204 the step is 4/3 and
    // the first gap is off by 0.33, hence refused. Equal abscissae would show no deviation at all,
    // so a zero step is tested separately.
    if (fabs((s.x[i] - s.x[i - 1]) - step) > 1e-6 * fabs(step) + kGridTolerance || step == 0) {
      FormatText(text, sizeof text, "The points of \"%s\" are not equally spaced;\nsmoothing needs one step throughout.",
                 ProcessSlotTitle(slot));
      return Refuse(text);
    }
  }
  std::vector<double> x = Abscissae(s), in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) in[static_cast<size_t>(i)] = Value(s, i);
  // The output is a vector of its own because the smoother must not write over its input. The
  // window, the order and n >= window were all settled above.
  SavitzkyGolaySmooth(in.data(), n, window, order, out.data());
  char title[kTextSize];
  ResultTitle(title, "%s smoothed", ProcessSlotTitle(slot));
  int index = AppendResultSlot(title, x, out, HtOf(s));
  if (index < 0) return -1;
  FormatText(text, sizeof text, "\"%s\" smoothed (Savitzky-Golay, %d points, order %d)", ProcessSlotTitle(slot), window,
             order);
  AppendProcessingLog(text);
  return index;
}

// The caller states the source unit; it is not compared with the document's notation. One factor
// serves all points: from mdeg to absorbance difference it is 1 / 32982, so 32.982 becomes 0.001.
int ConvertSlotUnits(int slot, CdUnit from, CdUnit to, const SampleParameters& sample) {
  if (!HasPoints(slot, 1)) return RefuseSlot(slot, 1);
  char text[kTextSize];
  double factor = 1;
  if (!UnitConversionFactor(from, to, sample, &factor, text, sizeof text)) return Refuse(text);
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  std::vector<double> x = Abscissae(s), y(x.size());
  for (int i = 0; i < s.pointCount; ++i) y[static_cast<size_t>(i)] = Value(s, i) * factor;
  char title[kTextSize];
  ResultTitle(title, "%s in %s", ProcessSlotTitle(slot), CdUnitName(to));
  int index = AppendResultSlot(title, x, y, HtOf(s));
  if (index < 0) return -1;
  // The notation belongs to the document header, not to the slot, and is changed only once the
  // converted slot exists.
  CopyText(SpectrumTable.header.dataNotation, kTextSize, CdUnitNotation(to));
  FormatText(text, sizeof text, "\"%s\" converted from %s to %s (factor %.9g)", ProcessSlotTitle(slot),
             CdUnitName(from), CdUnitName(to), factor);
  AppendProcessingLog(text);
  return index;
}

int CutSlotAtHt(int slot, double limit) {
  if (!HasPoints(slot, 1)) return RefuseSlot(slot, 1);
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  char text[kTextSize];
  if (!s.ht) {
    FormatText(text, sizeof text, "\"%s\" has no HT channel;\nits file does not record the detector voltage.",
               ProcessSlotTitle(slot));
    return Refuse(text);
  }
  std::vector<double> x, y, ht;
  for (int i = 0; i < s.pointCount; ++i) {
    // Each point is judged alone, so this is no cut at one wavelength: HT 400, 650, 600 with limit
    // 600 keeps the first and third. The gap left can make SmoothSlot refuse the result as
    // unequally spaced.
    if (s.ht[i] <= limit) {
      x.push_back(s.x[i]);
      y.push_back(Value(s, i));
      ht.push_back(s.ht[i]);
    }
  }
  // A slot without points is never appended; the other steps would refuse it through HasPoints
  // anyway.
  if (x.empty()) {
    FormatText(text, sizeof text, "Every point of \"%s\" has an HT above %g V.\nNothing would be left.",
               ProcessSlotTitle(slot), limit);
    return Refuse(text);
  }
  int dropped = s.pointCount - static_cast<int>(x.size());
  char title[kTextSize];
  ResultTitle(title, "%s HT cut", ProcessSlotTitle(slot));
  int index = AppendResultSlot(title, x, y, ht);
  if (index < 0) return -1;
  FormatText(text, sizeof text, "\"%s\" cut at HT %g V (%d points dropped)", ProcessSlotTitle(slot), limit, dropped);
  AppendProcessingLog(text);
  return index;
}
