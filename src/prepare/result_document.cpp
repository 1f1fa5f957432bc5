// The kept slots are copied out first, then the document is rebuilt as New
// builds one, so the result is the same document a user would save after
// deleting every other row.
#include "prepare/result_document.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "files/file_commands.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

namespace {

struct KeptSlot {
  std::string name, columnTitle, label;
  std::vector<double> x, y;
  double multiplier;
};

}  // namespace

bool KeepOnlySlots(const int* slots, int count) {
  if (count < 1 || count > kMaxSlots - 1) return false;
  std::vector<KeptSlot> kept;
  for (int k = 0; k < count; ++k) {
    if (slots[k] < 0 || slots[k] >= SpectrumTable.slotCount) return false;
    const SpectrumSlot& s = SpectrumTable.slots[slots[k]];
    KeptSlot c;
    c.name = s.name;
    c.columnTitle = s.columnTitle;
    c.label = s.label;
    if (s.x && s.y) {
      c.x.assign(s.x, s.x + s.pointCount);
      c.y.assign(s.y, s.y + s.pointCount);
    }
    c.multiplier = s.multiplier;
    kept.push_back(std::move(c));
  }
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
    int index = SpectrumTable.slotCount;
    if (AllocateSlot(index) != 1) return false;
    SpectrumSlot& s = SpectrumTable.slots[index];
    s.kind = SlotKind::Spectrum;
    s.shown = 1;
    s.pointCount = static_cast<int>(c.x.size());
    if (!c.x.empty()) {
      memcpy(s.x, c.x.data(), sizeof(double) * c.x.size());
      memcpy(s.y, c.y.data(), sizeof(double) * c.y.size());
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
