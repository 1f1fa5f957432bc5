// Sits above both readers so that neither the document nor the importer has to
// know of the other.
#include "files/load_document.h"

#include "document/native_reader.h"
#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_dispatch.h"
#include "import/spectrum_store.h"

#include <cctype>
#include <cstdio>

#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

const char* EmptyOrCutShortMessage(const char* data, int size) {
  // What every native file begins with; an instrument file that stops within it
  // is no more readable than one that stops there.
  static const char kStart[] = "[parameters]\nidentifier=";
  int k = 0;
  bool blank = true;
  for (int i = 0; i < size; ++i) {
    char c = static_cast<char>(tolower(static_cast<unsigned char>(data[i])));
    if (!isspace(static_cast<unsigned char>(c))) blank = false;
    if (c == '\r') continue;
    if (k < 0 || kStart[k] == '\0' || kStart[k] != c) {
      k = -1;
    } else {
      ++k;
    }
  }
  if (blank) return "File %s is empty.\nLoading aborted.";
  if (k > 0 && kStart[k] != '\0') return "File %s is cut short:\nit ends within its first lines.\nLoading aborted.";
  return nullptr;
}

static void ShowOpenRefusal(const char* format, const char* path) {
  char text[kTextSize];
  FormatText(text, sizeof text, format, path);
  ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
}

bool RefuseEmptyOrCutShortFile(const char* path) {
  SectionedText saved;
  if (!LoadTextFile(path, true, &saved)) return false;
  const char* format = EmptyOrCutShortMessage(CurrentText.data, CurrentText.size);
  RestoreText(&saved);
  if (!format) return false;
  ShowOpenRefusal(format, path);
  return true;
}

// What the file loaded last said its data are, whatever the open document kept.
static char loadedNotation[kTextSize];

const char* LastLoadedFileNotation() { return loadedNotation; }

ImportResult LoadDocumentFile(const char* path, bool preview) {
  SectionedText saved;
  if (!LoadTextFile(path, preview, &saved)) return ImportResult::Refused;
  if (const char* format = EmptyOrCutShortMessage(CurrentText.data, CurrentText.size)) {
    RestoreText(&saved);
    if (!preview) ShowOpenRefusal(format, path);
    return ImportResult::Refused;
  }
  ImportResult result;
  ForgetStoredNotation();
  loadedNotation[0] = '\0';
  if (SpectrumTable.appendMode && SpectrumTable.slotCount > 0) {
    result = AppendDataRows(path);
  } else {
    result = ImportInstrumentFile(path, preview);
    CopyText(loadedNotation, kTextSize, LastStoredNotation());
    // Not an instrument file: the native reader takes it, and refuses what it
    // cannot identify either.
    if (result == ImportResult::NotMine) {
      result = LoadNativeDocument(path, preview);
      GetSectionValue("Parameters", "Data notation", "", loadedNotation, kTextSize);
    }
  }
  RestoreText(&saved);
  // Also for a file of an unknown kind, so that no slot in use keeps stale extremes.
  UpdateExtremes();
  return result;
}
