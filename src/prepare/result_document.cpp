// The kept slots are copied out first, then the document is rebuilt as New
// builds one, so the result is the same document a user would save after
// deleting every other row.
#include "prepare/result_document.h"

#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "files/file_commands.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "prepare/spectrum_ops.h"

namespace {

// An owning copy of one row, needed because KeepOnlySlots closes the document before it rebuilds
// the rows. Empty x and y stand for a slot that lacked either array, an empty ht for a row without
// that channel.
struct KeptSlot {
  std::string name, columnTitle, label;
  std::vector<double> x, y, ht;
  double multiplier;
};

}  // namespace

bool KeepOnlySlots(const int* slots, int count) {
  if (count < 1 || count > kMaxSlots - 1) return false;
  std::vector<KeptSlot> kept;
  for (int k = 0; k < count; ++k) {
    // Each index is checked before anything is closed, so a bad one, even in last place, leaves
    // the document as it was. Duplicates pass: slots 2, 2 give two equal rows.
    if (slots[k] < 0 || slots[k] >= SpectrumTable.slotCount) return false;
    const SpectrumSlot& s = SpectrumTable.slots[slots[k]];
    KeptSlot c;
    c.name = s.name;
    c.columnTitle = s.columnTitle;
    c.label = s.label;
    if (s.x && s.y) {
      c.x.assign(s.x, s.x + s.pointCount);
      c.y.assign(s.y, s.y + s.pointCount);
      if (s.ht) c.ht.assign(s.ht, s.ht + s.pointCount);
    }
    c.multiplier = s.multiplier;
    kept.push_back(std::move(c));
  }
  // Held by value across the close and the restart. The file name is the exception: the new
  // document's own name is saved below and put back over the old header's.
  DocumentHeader header = SpectrumTable.header;
  CloseDocument(false);
  ListReset();
  if (count == 1)
    StartSpectrumDocument();
  else
    StartDataMatrix();
  char fileName[kTextSize];
  CopyText(fileName, sizeof fileName, SpectrumTable.header.fileName);
  SpectrumTable.header = header;
  CopyText(SpectrumTable.header.fileName, kTextSize, fileName);
  for (const KeptSlot& c : kept) {
    // Rows are appended behind whatever the start call left in the table, and slotCount grows only
    // once the row is filled.
    int index = SpectrumTable.slotCount;
    if (AllocateSlot(index) != 1) return false;
    SpectrumSlot& s = SpectrumTable.slots[index];
    s.kind = SlotKind::Spectrum;
    s.shown = 1;
    s.pointCount = static_cast<int>(c.x.size());
    if (!c.x.empty()) {
      memcpy(s.x, c.x.data(), sizeof(double) * c.x.size());
      memcpy(s.y, c.y.data(), sizeof(double) * c.y.size());
      // The HT channel is optional: when its allocation fails, the row stays, just without it.
      if (!c.ht.empty() && AllocateSlotHt(index) == 1) memcpy(s.ht, c.ht.data(), sizeof(double) * c.ht.size());
    }
    s.multiplier = c.multiplier;
    CopyText(s.name, kTextSize, c.name.c_str());
    CopyText(s.columnTitle, kTextSize, c.columnTitle.c_str());
    CopyText(s.label, kTextSize, c.label.c_str());
    ListAddEntry(s.label);
    SpectrumTable.slotCount = index + 1;
  }
  UpdateExtremes();
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
  SpectrumTable.modified = 1;
  return true;
}

void RefreshSlotLabel(int slot) {
  SpectrumSlot& s = SpectrumTable.slots[slot];
  // The summarized row, slot 0 of a spectrum document, matches neither case and returns with its
  // text and list entry untouched.
  if (s.kind == SlotKind::Gaussian)
    FormatText(s.label, kTextSize, "Gaussian peak at: %.1lf nm , Intensity: %.2lf, Half width: %.2lf", s.peakPosition,
               s.multiplier, s.halfWidth);
  else if (s.kind == SlotKind::Spectrum && !(slot == 0 && SpectrumTable.documentKind == DocumentKind::Spectrum))
    FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %.2f.", ProcessSlotTitle(slot), s.multiplier);
  else
    return;
  ListSetEntryText(slot, s.label);
}

void UpdateSlotExtremes(int slot) {
  SpectrumSlot& s = SpectrumTable.slots[slot];
  if (s.kind == SlotKind::Gaussian || !s.x || !s.y) return;
  // Inverted start values let the first point set both ends; with no points they stay inverted.
  s.maxX = s.maxY = -kLargestDouble;
  s.minX = s.minY = kLargestDouble;
  for (int k = 0; k < s.pointCount; ++k) {
    // Scaling comes before comparing because a negative intensity swaps the ends: y of -4 and 2 at
    // -0.5 become 2 and -1, so maxY is 2.
    double candidate = s.multiplier * s.y[k];
    if (s.x[k] > s.maxX) s.maxX = s.x[k];
    if (s.x[k] < s.minX) s.minX = s.x[k];
    if (candidate > s.maxY) s.maxY = candidate;
    if (candidate < s.minY) s.minY = candidate;
  }
}

void TakeResultInPlace(int target, int result, double multiplier) {
  SpectrumSlot& t = SpectrumTable.slots[target];
  SpectrumSlot& r = SpectrumTable.slots[result];
  // The arrays change hands, so that deleting the result's row frees the input's.
  std::swap(t.x, r.x);
  std::swap(t.y, r.y);
  std::swap(t.ht, r.ht);
  t.pointCount = r.pointCount;
  t.multiplier = multiplier;
  if (!(target == 0 && SpectrumTable.documentKind == DocumentKind::Spectrum)) {
    CopyText(t.name, kTextSize, r.name);
    CopyText(t.columnTitle, kTextSize, r.columnTitle);
  }
  // Titles must be copied before this call. The result has to lie behind the target, as appended
  // results do, or the target's index would shift.
  DeleteSlot(result);
  UpdateSlotExtremes(target);
  RefreshSlotLabel(target);
}
