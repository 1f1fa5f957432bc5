#include "document/spectrum_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/document_source.h"
#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "platform/page_memory.h"
#include "platform/spectrum_list.h"

SpectrumTableState SpectrumTable;
DocumentSourceState DocumentSource;

// Every point array is sized for the limit, but its pages are committed (and
// zero-filled) only as points are written: a slot of 71 points costs two pages,
// not 80 kB, and releasing it returns only what was used.
constexpr size_t kPointArrayBytes = sizeof(double) * kMaxPoints;

static double* AllocatePointArray() { return static_cast<double*>(AllocatePages(kPointArrayBytes)); }

static void FreePointArray(double* points) { FreePages(points, kPointArrayBytes); }

// Stores value unless the field holds it already: the table is large and
// mostly never used, and a page that is only read costs no memory, so a reset
// of the whole table touches only the slots that were used.
namespace {
template <typename T>
void ClearField(T& field, T value) {
  if (field != value) field = value;
}
}  // namespace

// What releasing a slot clears besides freeing its arrays: everything but the
// extremes.
static void ClearSlotFields(SpectrumSlot& s) {
  ClearField(s.label[0], '\0');
  ClearField(s.name[0], '\0');
  ClearField(s.columnTitle[0], '\0');
  ClearField(s.kind, SlotKind::Empty);
  ClearField(s.pointCount, 0);
  ClearField(s.shown, 0);
  ClearField(s.multiplier, 0.0);
  ClearField(s.peakPosition, 0.0);
  ClearField(s.halfWidth, 0.0);
}

int AllocateSlot(int index) {
  if (index < 0 || index >= kMaxSlots) return 0;
  ReleaseSlot(index);
  SpectrumSlot& s = SpectrumTable.slots[index];
  s.x = AllocatePointArray();
  if (!s.x) return 0;
  s.y = AllocatePointArray();
  if (!s.y) return 0;
  return 1;
}

void ReleaseSlot(int index) {
  if (index < 0 || index >= kMaxSlots) return;
  SpectrumSlot& s = SpectrumTable.slots[index];
  ClearSlotFields(s);
  FreePointArray(s.x);
  FreePointArray(s.y);
  FreePointArray(s.ht);
  ClearField(s.x, static_cast<double*>(nullptr));
  ClearField(s.y, static_cast<double*>(nullptr));
  ClearField(s.ht, static_cast<double*>(nullptr));
}

int AllocateSlotHt(int index) {
  if (index < 0 || index >= kMaxSlots) return 0;
  SpectrumSlot& s = SpectrumTable.slots[index];
  // Only the slots of files that carry HT have one, so it is allocated on its own.
  if (!s.ht) s.ht = AllocatePointArray();
  return s.ht ? 1 : 0;
}

void ReleaseSlotHt(int index) {
  if (index < 0 || index >= kMaxSlots) return;
  FreePointArray(SpectrumTable.slots[index].ht);
  ClearField(SpectrumTable.slots[index].ht, static_cast<double*>(nullptr));
}

void ClearSpectrumTable() {
  for (SpectrumSlot& s : SpectrumTable.slots) {
    ClearSlotFields(s);
    ClearField(s.x, static_cast<double*>(nullptr));
    ClearField(s.y, static_cast<double*>(nullptr));
    ClearField(s.ht, static_cast<double*>(nullptr));
  }
  SpectrumTable.slotCount = 0;
  SpectrumTable.documentKind = DocumentKind::None;
  SpectrumTable.appendMode = 0;
  SpectrumTable.modified = 0;
}

void CloseDocument(bool withMainWindow) {
  for (int i = 0; i < SpectrumTable.slotCount; ++i) ReleaseSlot(i);
  ListReset();
  SpectrumTable.slotCount = 0;
  SpectrumTable.documentKind = DocumentKind::None;
  if (withMainWindow) ApplyMenuSet(DocumentKind::None);
  SpectrumTable.header = DocumentHeader{};
  ResetTarskParameters();
  ResetMixfitParameters();
  ResetSummarizedSpectrumNotice();
  DocumentSource = DocumentSourceState{};
  UndoHistoryDocumentClosed();
}

void UpdateExtremes() {
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind == SlotKind::Gaussian || !s.x || !s.y) continue;
    double maxX = -kLargestDouble, maxY = -kLargestDouble;
    double minX = kLargestDouble, minY = kLargestDouble;
    int n = s.pointCount < 0 ? 0 : (s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount);
    for (int k = 0; k < n; ++k) {
      double candidate = s.multiplier * s.y[k];
      if (s.x[k] > maxX) maxX = s.x[k];
      if (s.x[k] < minX) minX = s.x[k];
      if (candidate > maxY) maxY = candidate;
      if (candidate < minY) minY = candidate;
    }
    s.maxX = maxX;
    s.maxY = maxY;
    s.minX = minX;
    s.minY = minY;
  }
}

namespace {

int UsablePointCount(const SpectrumSlot& s) {
  int n = s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
  return (n < 2 || !s.x || !s.y) ? 0 : n;
}

// Abscissa number i in the order the intervals are walked: from the low end.
double WalkAbscissa(const SpectrumSlot& s, int n, bool descending, int i) { return s.x[descending ? n - 1 - i : i]; }

void Interpolate(const SpectrumSlot& s, int lo, int hi, double X, double* value, double* testOrdinate) {
  double m = s.multiplier;
  *value = m * s.y[lo] + (X - s.x[lo]) / (s.x[hi] - s.x[lo]) * m * (s.y[hi] - s.y[lo]);
  if (testOrdinate) *testOrdinate = s.y[lo];
}

}  // namespace

bool ResampleOnGrid(int slot, double X, double* value, double* testOrdinate) {
  if (slot < 0 || slot >= kMaxSlots) return false;
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  int n = UsablePointCount(s);
  if (n == 0) return false;
  bool descending = s.x[0] > s.x[n - 1];
  for (int k = 0; k < n - 1; ++k) {
    int lo = descending ? n - 1 - k : k;
    int hi = descending ? n - 2 - k : k + 1;
    // The member with the smaller abscissa is lo, whatever the storage order.
    if (s.x[hi] < s.x[lo]) {
      int t = lo;
      lo = hi;
      hi = t;
    }
    if (s.x[lo] <= X && X <= s.x[hi]) {
      Interpolate(s, lo, hi, X, value, testOrdinate);
      return true;
    }
  }
  return false;
}

SlotResampler PrepareResample(int slot) {
  SlotResampler r;
  r.slot = slot;
  if (slot < 0 || slot >= kMaxSlots) return r;
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  int n = UsablePointCount(s);
  if (n == 0) return r;
  r.descending = s.x[0] > s.x[n - 1];
  // Non-decreasing in walk order and free of NaN: the first interval holding X
  // is then the one a bisection finds.
  r.ordered = 1;
  for (int i = 0; i + 1 < n && r.ordered; ++i) {
    if (!(WalkAbscissa(s, n, r.descending, i) <= WalkAbscissa(s, n, r.descending, i + 1))) r.ordered = 0;
  }
  return r;
}

namespace {

// The first walk position j >= 1 whose abscissa is X or more (n when there is
// none), for points in order. Every position below the previous answer whose
// abscissa lies under X can be skipped; from there the search gallops forward
// and then bisects, so it finds the very position a bisection of the whole
// range finds.
int FirstPositionAtOrAbove(SlotResampler& r, const SpectrumSlot& s, int n, double X) {
  int low = 1;
  if (r.next > 1 && r.next <= n && WalkAbscissa(s, n, r.descending, r.next - 1) < X) low = r.next;
  int high = low;
  int stride = 1;
  while (high < n && WalkAbscissa(s, n, r.descending, high) < X) {
    low = high + 1;
    high = low + stride;
    stride *= 2;
  }
  if (high > n) high = n;
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (WalkAbscissa(s, n, r.descending, mid) >= X)
      high = mid;
    else
      low = mid + 1;
  }
  r.next = low;
  return low;
}

}  // namespace

bool ResampleWith(SlotResampler& r, double X, double* value, double* testOrdinate) {
  if (!r.ordered) return ResampleOnGrid(r.slot, X, value, testOrdinate);
  const SpectrumSlot& s = SpectrumTable.slots[r.slot];
  int n = UsablePointCount(s);
  // The first interval that can hold X ends at the first position whose abscissa
  // is X or more; it holds X when its start is X or less.
  int first = FirstPositionAtOrAbove(r, s, n, X);
  if (first == n || !(WalkAbscissa(s, n, r.descending, first - 1) <= X)) return false;
  int lo = r.descending ? n - first : first - 1;
  int hi = r.descending ? n - 1 - first : first;
  Interpolate(s, lo, hi, X, value, testOrdinate);
  return true;
}

bool ResampleHasValue(SlotResampler& r, double X) {
  if (!r.ordered) {
    double value, test;
    return ResampleOnGrid(r.slot, X, &value, &test);
  }
  // Points in order hold X in some interval exactly when their range does.
  const SpectrumSlot& s = SpectrumTable.slots[r.slot];
  int n = UsablePointCount(s);
  return WalkAbscissa(s, n, r.descending, 0) <= X && X <= WalkAbscissa(s, n, r.descending, n - 1);
}

void ComputeGaussianCurve(int slot) {
  if (slot < 0 || slot >= kMaxSlots) return;
  SpectrumSlot& s = SpectrumTable.slots[slot];
  if (!s.x || !s.y) return;
  double sigma = s.halfWidth * 0.4246609;
  for (int k = 0; k <= 150; ++k) {
    s.x[k] = 150 + k;
    double t = (s.x[k] - s.peakPosition) / sigma;
    s.y[k] = exp(-0.5 * (t * t));
  }
  s.pointCount = 151;
  s.minX = 150;
  s.maxX = 300;
  if (s.multiplier > 0) {
    s.maxY = 1;
    s.minY = 0;
  } else {
    s.maxY = 0;
    s.minY = 1;
  }
}

void DeleteSlot(int index) {
  int count = SpectrumTable.slotCount;
  if (index < 0 || index >= count) return;
  ReleaseSlot(index);
  // The released record's (now empty) pointers go to the end; the records behind
  // it move down with their arrays, so nothing is freed twice.
  SpectrumSlot released = SpectrumTable.slots[index];
  memmove(&SpectrumTable.slots[index], &SpectrumTable.slots[index + 1],
          sizeof(SpectrumSlot) * static_cast<size_t>(count - 1 - index));
  SpectrumTable.slots[count - 1] = released;
  SpectrumTable.slots[count - 1].x = nullptr;
  SpectrumTable.slots[count - 1].y = nullptr;
  SpectrumTable.slots[count - 1].ht = nullptr;
  SpectrumTable.slotCount = count - 1;
  ListDeleteEntry(index);
}

bool AnnotationSaysNothing(const char* annotation) {
  return annotation[0] == '\0' || strcmp(annotation, "-") == 0 || strcmp(annotation, "Unknown") == 0;
}
