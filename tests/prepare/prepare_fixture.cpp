/*
 * Puts spectra straight into the global SpectrumTable and the spectrum list, without a file or
 * dialog, and copies their points back out for comparison. A new row takes the index slotCount has
 * at that moment, and the list gets its entry in the same call, so both stay in step. Since the
 * readers return copies, values taken before a step can be compared afterwards.
 */
#include "prepare_fixture.h"

#include <cstring>

#include "document/spectrum_table.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

// Needs y to be at least as long as x, whose length sets the point count.
int PrepareTest::AddSlot(const char* title, const std::vector<double>& x, const std::vector<double>& y,
                         double multiplier) {
  SpectrumTable.documentKind = DocumentKind::Data;
  int index = SpectrumTable.slotCount;
  EXPECT_EQ(AllocateSlot(index), 1);
  SpectrumSlot& s = SpectrumTable.slots[index];
  s.kind = SlotKind::Spectrum;
  s.pointCount = static_cast<int>(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    s.x[i] = x[i];
    s.y[i] = y[i];
  }
  s.multiplier = multiplier;
  CopyText(s.name, kTextSize, title);
  CopyText(s.columnTitle, kTextSize, title);
  CopyText(s.label, kTextSize, title);
  ListAddEntry(s.label);
  SpectrumTable.slotCount = index + 1;
  return index;
}

std::vector<double> PrepareTest::Ys(int slot) const {
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  return std::vector<double>(s.y, s.y + s.pointCount);
}

std::vector<double> PrepareTest::Xs(int slot) const {
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  return std::vector<double>(s.x, s.x + s.pointCount);
}

std::string PrepareTest::LastMessage() const {
  auto& m = headless::RecordedMessages();
  return m.empty() ? std::string() : m.back().text;
}

std::vector<double> Grid(double start, double step, int count) {
  std::vector<double> v;
  // Computed from the index, so rounding errors do not add up along the grid.
  for (int i = 0; i < count; ++i) v.push_back(start + i * step);
  return v;
}
