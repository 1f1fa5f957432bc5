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

// How much of a file is read before it is known that some reader may take it:
// far more than the start of any format the program reads, and little enough
// that a large file of another kind is refused at once.
constexpr size_t kRecognitionBytes = 1024 * 1024;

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
  TextFileRest rest;
  if (!LoadTextFilePrefix(path, true, kRecognitionBytes, &saved, &rest)) return false;
  // Only a start that is blank or cut short can be either: then the rest decides.
  bool decides = rest.fd < 0 || !EmptyOrCutShortMessage(CurrentText.data, CurrentText.size);
  if (!decides && !ReadTextFileRest(&rest, true)) {
    RestoreText(&saved);
    return false;
  }
  CloseTextFileRest(&rest);
  const char* format = EmptyOrCutShortMessage(CurrentText.data, CurrentText.size);
  RestoreText(&saved);
  if (!format) return false;
  ShowOpenRefusal(format, path);
  return true;
}

// What the file loaded last said its data are, whatever the open document kept.
static char loadedNotation[kTextSize];

const char* LastLoadedFileNotation() { return loadedNotation; }

static DocumentKind loadedKind = DocumentKind::None;

DocumentKind LastLoadedFileKind() { return loadedKind; }

// The native reader finds its [Parameters] heading anywhere, in any case; every
// native file has it in its first lines.
static bool HasParametersHeading() {
  static const char kHeading[] = "[parameters]";
  const int n = static_cast<int>(sizeof kHeading - 1);
  for (int p = 0; p + n <= CurrentText.size; ++p) {
    int k = 0;
    while (k < n && tolower(static_cast<unsigned char>(CurrentText.data[p + k])) == kHeading[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

// Of the first bytes of a longer file. An empty or cut-short start is read
// whole, so that its message is the one the whole file gets.
static bool SomeReaderMayTake() {
  return EmptyOrCutShortMessage(CurrentText.data, CurrentText.size) || HasParametersHeading() ||
         MayBeInstrumentFile();
}

// Makes the file current, whole unless its first bytes show that no reader can
// take it; *recognised tells which.
static bool LoadRecognisedText(const char* path, bool preview, SectionedText* saved, bool* recognised) {
  TextFileRest rest;
  if (!LoadTextFilePrefix(path, preview, kRecognitionBytes, saved, &rest)) return false;
  *recognised = rest.fd < 0 || SomeReaderMayTake();
  if (!*recognised) {
    CloseTextFileRest(&rest);
    return true;
  }
  if (ReadTextFileRest(&rest, preview)) return true;
  RestoreText(saved);
  return false;
}

ImportResult LoadDocumentFile(const char* path, bool preview) {
  SectionedText saved;
  bool recognised = true;
  if (!LoadRecognisedText(path, preview, &saved, &recognised)) return ImportResult::Refused;
  if (const char* format = EmptyOrCutShortMessage(CurrentText.data, CurrentText.size)) {
    RestoreText(&saved);
    if (!preview) ShowOpenRefusal(format, path);
    return ImportResult::Refused;
  }
  ImportResult result;
  ForgetStoredNotation();
  loadedNotation[0] = '\0';
  loadedKind = DocumentKind::None;
  const bool starts = SpectrumTable.documentKind == DocumentKind::None;
  const int slotsBefore = SpectrumTable.slotCount;
  if (SpectrumTable.appendMode && SpectrumTable.slotCount > 0) {
    result = AppendDataRows(path);
    GetSectionValue("Parameters", "Data notation", "", loadedNotation, kTextSize);
    if (result == ImportResult::Loaded) loadedKind = NativeFileKind();
  } else {
    // Unrecognised, only the first bytes are current: the native reader refuses
    // them as it would the whole file, for want of its heading.
    result = recognised ? ImportInstrumentFile(path, preview) : ImportResult::NotMine;
    if (result == ImportResult::Loaded) {
      loadedKind = starts                                     ? SpectrumTable.documentKind
                   : SpectrumTable.slotCount - slotsBefore > 1 ? DocumentKind::Data
                                                               : DocumentKind::Spectrum;
    }
    CopyText(loadedNotation, kTextSize, LastStoredNotation());
    // Not an instrument file: the native reader takes it, and refuses what it
    // cannot identify either.
    if (result == ImportResult::NotMine) {
      result = LoadNativeDocument(path, preview);
      GetSectionValue("Parameters", "Data notation", "", loadedNotation, kTextSize);
      if (result == ImportResult::Loaded) loadedKind = NativeFileKind();
    }
  }
  RestoreText(&saved);
  // Also for a file of an unknown kind, so that no slot in use keeps stale extremes.
  UpdateExtremes();
  return result;
}
