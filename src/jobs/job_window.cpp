// What the job dialogs share: the run behind the progress dialog with the
// document put back after a cancel, the joining of directories and names, the
// file lists of the directory rows and the directory chooser.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/job_dialogs.h"
#include "platform/directory.h"
#include "platform/main_window.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace {

// A job replaces the document (by its output, or by its input reloaded when it
// refused to run): the caption names whatever is open now.
void CaptionTheShownDocument() {
  SetMainWindowCaption(SpectrumTable.documentKind == DocumentKind::None ? kProgramCaption
                                                                         : SpectrumTable.header.fileName);
}

}  // namespace

int ShowJobDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure) {
  return RunDialog(dialogTemplate, procedure, nullptr);
}

JobOutcome RunJobFromWindow(const char* caption, const std::function<void()>& job) {
  char document[kPathSize];
  CopyText(document, sizeof document, SpectrumTable.header.fileName);
  JobOutcome outcome = RunJobWithProgress(caption, job);
  if (outcome == JobOutcome::Cancelled) {
    // The job may have closed or reloaded the document: open it again from the
    // file the dialog had it saved to.
    CloseDocument(true);
    if (document[0]) OpenDocumentPath(document);
    ShowMessageBox("The run was cancelled.\nNo output file was written.", caption, MessageButtons::Ok,
                   MessageIcon::Information);
  }
  CaptionTheShownDocument();
  RepaintMainWindow();
  return outcome;
}

bool ConfirmOverwrite(const char* path, const char* caption) {
  struct stat st;
  if (stat(path, &st) != 0) return true;
  char question[kPathSize + 64];
  FormatText(question, sizeof question, "Overwrite existing file\n%s", path);
  return ShowMessageBox(question, caption, MessageButtons::YesNo, MessageIcon::Question) == MessageResult::Yes;
}

std::string JoinDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string DirectoryOf(const char* path) {
  const char* slash = path ? strrchr(path, '/') : nullptr;
  return slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

std::vector<std::string> ListDirectoryFiles(const std::string& directory, bool dataOnly) {
  std::vector<std::string> names;
  if (directory.empty()) return names;
  for (const std::string& name : ListFolderFiles(directory.c_str())) {
    if (dataOnly && (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".dat") != 0)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool PickDirectory(std::string* path) {
  char folder[kPathSize];
  CopyText(folder, sizeof folder, path->c_str());
  if (!SelectDirectory(folder, sizeof folder)) return false;
  *path = folder;
  return true;
}
