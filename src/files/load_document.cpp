// Sits above both readers so that neither the document nor the importer has to
// know of the other.
#include "files/load_document.h"

#include "document/native_reader.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_dispatch.h"

int LoadDocumentFile(const char* path, bool preview) {
  SectionedText saved;
  if (!LoadTextFile(path, preview, &saved)) return -1;
  int result;
  if (SpectrumTable.appendMode && SpectrumTable.slotCount > 0) {
    result = AppendDataRows(path);
  } else {
    result = ImportInstrumentFile(path, preview);
    // -1: not an instrument file, the native reader takes it. Below -1: the
    // importer recognised the file and refused it with its own message.
    if (result == -1) {
      result = LoadNativeDocument(path, preview);
    } else if (result < -1) {
      result = -1;
    }
  }
  RestoreText(&saved);
  // Also for a file of an unknown kind, so that no slot in use keeps stale extremes.
  UpdateExtremes();
  return result;
}
