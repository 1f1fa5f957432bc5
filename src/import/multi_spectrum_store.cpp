// The store step of the readers that decode several spectra. Every spectrum is
// decoded before this runs, so a refusal leaves the table as it was.
#include "import/multi_spectrum_store.h"

#include <cstring>

#include "document/spectrum_table.h"
#include "import/import_dispatch.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

int StoreImportedSpectra(const char* path, bool preview, const std::vector<ImportedSpectrum>& spectra) {
  if (spectra.empty()) return -1;
  if (spectra.size() == 1) return StoreImportedSpectrum(path, preview, spectra[0]);
  if (preview) return 1;
  int count = static_cast<int>(spectra.size());
  bool noDocument = SpectrumTable.documentKind == DocumentKind::None;
  int first = noDocument ? 0 : SpectrumTable.slotCount;
  if (count > kMaxSlots - first) return RefuseNoRoom(path, preview);
  for (int c = 0; c < count; ++c)
    if (AllocateSlot(first + c) != 1) return -1;
  DocumentKind kind = SpectrumTable.documentKind;
  if (noDocument) SpectrumTable.documentKind = DocumentKind::Data;
  long long mostPoints = 0;
  for (int c = 0; c < count; ++c) {
    const ImportedSpectrum& in = spectra[static_cast<size_t>(c)];
    SpectrumSlot& s = SpectrumTable.slots[first + c];
    s.kind = SlotKind::Spectrum;
    s.pointCount = in.pointCount;
    if (in.pointCount > 0) {
      memcpy(s.x, in.x.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
      memcpy(s.y, in.y.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
    }
    StoreSlotHt(first + c, in);
    s.multiplier = 1.0;
    CopyText(s.name, kTextSize, in.name);
    ImportBaseName(s.name, s.columnTitle, kTextSize);
    FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %.2f.", s.columnTitle, 1.0);
    ListAddEntry(s.label);
    if (in.pointsInFile > mostPoints) mostPoints = in.pointsInFile;
  }
  SpectrumTable.slotCount = first + count;
  // A new data matrix takes the file's description, as a spectrum document would.
  if (kind == DocumentKind::None || kind == DocumentKind::Spectrum) CopyHeaderFields(spectra[0].header);
  WarnPointsLeftOut(path, preview, mostPoints, mostPoints < kMaxPoints ? mostPoints : kMaxPoints, 1);
  return 1;
}

void StoreSlotHt(int slot, const ImportedSpectrum& in) {
  if (in.ht.empty() || in.pointCount <= 0 || in.ht.size() < static_cast<size_t>(in.pointCount)) return;
  if (AllocateSlotHt(slot) != 1) return;  // the points stay; only the HT channel is missing
  memcpy(SpectrumTable.slots[slot].ht, in.ht.data(), sizeof(double) * static_cast<size_t>(in.pointCount));
}
