// The instrument importer alone on a memory buffer, the way LoadDocumentFile
// hands it the current text. The first byte chooses the situation (preview, an
// open data matrix or spectrum document, a nearly full table); the rest is the
// file. Each run starts from the start-up state. The recognition of a longer
// file's first bytes is checked against the recognition of the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/program_state.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_dispatch.h"
#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t mode = data[0];
  ResetProgramState();
  headless::ResetMessages();
  if (mode & 2) {
    SpectrumTable.documentKind = (mode & 16) ? DocumentKind::Spectrum : DocumentKind::Data;
    SpectrumTable.slotCount = (mode & 4) ? kMaxSlots - 1 : 1;
    if (AllocateSlot(SpectrumTable.slotCount - 1) != 1) abort();
    SpectrumTable.slots[SpectrumTable.slotCount - 1].kind = SlotKind::Spectrum;
  }
  DocumentKind openKind = SpectrumTable.documentKind;
  // A copy of exactly the file's bytes, so any read past them is caught.
  std::vector<char> bytes(data + 1, data + size);
  SectionedText saved = UseText(bytes.data(), static_cast<int32_t>(bytes.size()));
  // The first bytes of a longer file are read on whenever the whole of them
  // would be recognised: the bounded look never refuses what the full one takes.
  ColumnSeparator separator = ColumnSeparator::Blanks;
  ColumnLayout layout{0, 0};
  if (RecognizeImportFormat(&separator, &layout) != ImportFormat::None && !MayBeInstrumentFile()) abort();
  ImportResult result = ImportInstrumentFile("/fuzz/input.dat", (mode & 1) != 0);
  UseText(saved.data, saved.size);
  // A file the importer turns down leaves the document what it was.
  if (result == ImportResult::NotMine && SpectrumTable.documentKind != openKind) abort();
  if (SpectrumTable.slotCount < 0 || SpectrumTable.slotCount > kMaxSlots) abort();
  for (int i = 0; i < kMaxSlots; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.pointCount < 0 || s.pointCount > kMaxPoints) abort();
    if (s.pointCount > 0 && (!s.x || !s.y)) abort();
  }
  UpdateExtremes();
  return 0;
}
