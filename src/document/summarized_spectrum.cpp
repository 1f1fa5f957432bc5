// Slot 0 of a spectrum document as the sum of every other slot (inline spectra and
// Gaussians, shown or hidden) resampled on the grid ceil(least minX) + k * step up
// to floor(greatest maxX). The grid stops at kMaxPoints values; slot 0's maxX is
// then its last grid value, so that its range never claims points it lacks, and
// the user is told once which part of the components' range the sum covers.
#include "document/summarized_spectrum.h"

#include <cmath>
#include <vector>

#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

bool cutNoticeShown = false;

void AnnounceCutGrid(double step, double from, double to, double lo, double hi) {
  if (cutNoticeShown) return;
  cutNoticeShown = true;
  char text[kTextSize];
  FormatText(text, sizeof text,
             "The summarized spectrum holds at most %d points.\nAt the step %g it covers %g to %g\n"
             "of the components' range %g to %g.",
             kMaxPoints, step, from, to, lo, hi);
  ShowMessageBox(text, "Summarized spectrum", MessageButtons::Ok, MessageIcon::Information);
}

}  // namespace

void ResetSummarizedSpectrumNotice() { cutNoticeShown = false; }

void ComputeSummarizedSpectrum() {
  if (SpectrumTable.slotCount < 2) return;
  SpectrumSlot& s0 = SpectrumTable.slots[0];
  if (!s0.x || !s0.y) return;
  double hi = -kLargestDouble;
  double lo = kLargestDouble;
  for (int i = 1; i < SpectrumTable.slotCount; ++i) {
    if (SpectrumTable.slots[i].maxX > hi) hi = SpectrumTable.slots[i].maxX;
    if (SpectrumTable.slots[i].minX < lo) lo = SpectrumTable.slots[i].minX;
  }
  s0.maxX = floor(hi);
  s0.minX = ceil(lo);
  s0.maxY = -kLargestDouble;
  s0.minY = kLargestDouble;
  double step = AppSettings.DataFileThreshold;
  int n = CountGridValues(s0.minX, s0.maxX, step);
  std::vector<SlotResampler> components;
  for (int i = 1; i < SpectrumTable.slotCount; ++i) components.push_back(PrepareResample(i));
  for (int k = 0; k < n; ++k) {
    double X = GridValue(s0.minX, k, step);
    s0.x[k] = X;
    double sum = 0;
    for (SlotResampler& r : components) {
      double value;
      if (X >= SpectrumTable.slots[r.slot].minX && ResampleWith(r, X, &value, nullptr)) sum += value;
    }
    s0.y[k] = sum;
    if (sum > s0.maxY) s0.maxY = sum;
    if (sum < s0.minY) s0.minY = sum;
  }
  s0.pointCount = n;
  if (n == kMaxPoints && GridValue(s0.minX, n, step) <= s0.maxX) {
    double wholeMax = s0.maxX;
    s0.maxX = s0.x[n - 1];
    AnnounceCutGrid(step, s0.minX, s0.maxX, s0.minX, wholeMax);
  }
}
