// Sits above both readers so that neither the document nor the importer has to
// know of the other.
#include "files/load_document.h"

#include "document/native_reader.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_dispatch.h"

ImportResult LoadDocumentFile(const char* path, bool preview) {
  SectionedText saved;
  if (!LoadTextFile(path, preview, &saved)) return ImportResult::Refused;
  ImportResult result;
  if (SpectrumTable.appendMode && SpectrumTable.slotCount > 0) {
    result = AppendDataRows(path);
  } else {
    result = ImportInstrumentFile(path, preview);
    // Not an instrument file: the native reader takes it, and refuses what it
    // cannot identify either.
    if (result == ImportResult::NotMine) result = LoadNativeDocument(path, preview);
  }
  RestoreText(&saved);
  // Also for a file of an unknown kind, so that no slot in use keeps stale extremes.
  UpdateExtremes();
  return result;
}
