#include "document/spectrum_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/document_source.h"
#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/summarized_spectrum.h"
#include "platform/spectrum_list.h"

SpectrumTableState SpectrumTable;
DocumentSourceState DocumentSource;

static double* AllocatePointArray() { return static_cast<double*>(calloc(kMaxPoints, sizeof(double))); }

// Steps 2 and 4 of ReleaseSlot: everything but the arrays and the extremes.
static void ClearSlotFields(SpectrumSlot& s) {
  s.label[0] = '\0';
  s.name[0] = '\0';
  s.columnTitle[0] = '\0';
  s.kind = SlotKind::Empty;
  s.pointCount = 0;
  s.shown = 0;
  s.multiplier = 0;
  s.peakPosition = 0;
  s.halfWidth = 0;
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
  free(s.x);
  free(s.y);
  s.x = nullptr;
  s.y = nullptr;
}

void ClearSpectrumTable() {
  for (SpectrumSlot& s : SpectrumTable.slots) {
    ClearSlotFields(s);
    s.x = nullptr;
    s.y = nullptr;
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

bool ResampleOnGrid(int slot, double X, double* value, double* testOrdinate) {
  if (slot < 0 || slot >= kMaxSlots) return false;
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  int n = s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
  if (n < 2 || !s.x || !s.y) return false;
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
      double m = s.multiplier;
      *value = m * s.y[lo] + (X - s.x[lo]) / (s.x[hi] - s.x[lo]) * m * (s.y[hi] - s.y[lo]);
      if (testOrdinate) *testOrdinate = s.y[lo];
      return true;
    }
  }
  return false;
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
  SpectrumTable.slotCount = count - 1;
  ListDeleteEntry(index);
}
