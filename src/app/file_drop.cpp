// Opening files that did not come from the Open chooser: dropped on the window or
// picked from the recent-files list.
#include "app/file_drop.h"

#include <sys/stat.h>

#include "app/main_window.h"
#include "document/recent_files.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "files/added_file_header.h"
#include "files/file_commands.h"
#include "files/load_document.h"
#include "platform/main_window.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"

namespace {

bool IsReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Open without the chooser: the save question, then the Open command's steps.
bool OpenPath(const std::string& path) {
  // Nothing here closes the open document for a file that cannot be read.
  if (RefuseEmptyOrCutShortFile(path.c_str())) return false;
  if (SpectrumTable.documentKind != DocumentKind::None && AskToSaveChanges("Open file") == 2) return false;
  bool opened = OpenDocumentPath(path.c_str()) == ImportResult::Loaded;
  ShowFirstRowOfOpenedDocument();
  return opened;
}

}  // namespace

void AddFilesToDocument(const std::vector<std::string>& paths) {
  RecordUndoStep("Add files");
  AddedFileNotes notes;
  for (const std::string& path : paths) {
    if (!AddFileToDocument(path.c_str(), &notes)) continue;
    DrawListLead = 1;
    if (SpectrumTable.slotCount == 1) {
      ListSetCurrentRow(0);
      DrawList[0] = 0;
    }
  }
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
  ShowAddedFileNotes(notes);
}

void DropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  BeginCommand();
  if (SpectrumTable.documentKind == DocumentKind::Data) {
    AddFilesToDocument(paths);
  } else if (OpenPath(paths[0]) && paths.size() > 1 &&
             (SpectrumTable.documentKind == DocumentKind::Spectrum || SpectrumTable.documentKind == DocumentKind::Data)) {
    AddFilesToDocument(std::vector<std::string>(paths.begin() + 1, paths.end()));
  }
  EndCommand();
}

void OpenRecentFile(int index) {
  std::vector<std::string> files = RecentFiles();
  if (index < 0 || index >= static_cast<int>(files.size())) return;
  const std::string path = files[static_cast<size_t>(index)];
  // Checked first, so that a file that is gone does not cost the open document.
  if (!IsReadableFile(path)) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't open file: %s.", path.c_str());
    ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
    RemoveRecentFile(path.c_str());
    return;
  }
  OpenPath(path);
  RepaintMainWindow();
}
