// Headless file choosers and main window: answers come from a test's queue by
// chooser title; the caption, repaints and the cursor are only recorded.
#include <sys/stat.h>

#include <deque>
#include <map>

#include "platform/file_chooser.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/main_window.h"

namespace {
// Answers file choosers from queues and keeps the main window's caption, repaint count and cursor
// as plain variables. ShowFileChooser copies the request into a record, takes an answer through
// TakeChoice, checks it against the disk and the request's options, and stores the final result.
// The queue functions must run before the chooser is shown, since it returns at once and does not
// wait. All state is global and lasts until ResetDialogsAndWindow.
std::map<std::string, std::deque<headless::FileChoice>> choices;
std::vector<headless::RecordedFileChooser> recordedChoosers;
std::string caption = kProgramCaption;
int repaints = 0;
int waitCursors = 0;
CursorShape cursor = CursorShape::Arrow;

// The queue for the exact title goes first, then the one for the empty title: with "a" queued for
// "Open" and "b" for "", two "Open" choosers get "a", then "b". When both are empty it returns
// false and leaves *choice alone.
bool TakeChoice(const std::string& title, headless::FileChoice* choice) {
  for (const std::string& key : {title, std::string()}) {
    auto it = choices.find(key);
    if (it != choices.end() && !it->second.empty()) {
      *choice = it->second.front();
      it->second.pop_front();
      return true;
    }
  }
  return false;
}

// True for folders too, as stat succeeds on anything that exists; FolderExists narrows this down.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

FileChooserResult ShowFileChooser(const FileChooserRequest& request) {
  // Null strings in the request are stored as empty ones, because a std::string must not be built
  // from a null pointer.
  headless::RecordedFileChooser r;
  r.mode = request.mode;
  r.title = request.title ? request.title : "";
  for (int i = 0; i < request.filterCount; ++i)
    r.filters.emplace_back(request.filters[i].description ? request.filters[i].description : "",
                           request.filters[i].pattern ? request.filters[i].pattern : "");
  r.filterIndex = request.filterIndex;
  r.defaultExtension = request.defaultExtension ? request.defaultExtension : "";
  r.initialFolder = request.initialFolder ? request.initialFolder : "";
  r.initialFileName = request.initialFileName ? request.initialFileName : "";
  r.askBeforeOverwrite = request.askBeforeOverwrite;
  r.fileMustExist = request.fileMustExist;
  r.showHidden = request.showHidden;
  r.overwriteAsked = false;

  // The default when nothing is queued; TakeChoice then leaves it untouched.
  headless::FileChoice choice{{FileChooserOutcome::Cancelled, std::string(), 0, 0}, true};
  TakeChoice(r.title, &choice);
  FileChooserResult result = choice.result;
  // Only a chosen path is checked; cancelled and failed answers pass straight through. An answer
  // turned into a cancel here has still been used up.
  if (result.outcome == FileChooserOutcome::Chosen) {
    if (request.mode == FileChooserMode::Open && request.fileMustExist && !FileExists(result.path))
      result = {FileChooserOutcome::Cancelled, std::string(), 0, 0};
    else if (request.mode == FileChooserMode::Directory && !FolderExists(result.path))
      result = {FileChooserOutcome::Cancelled, std::string(), 0, 0};  // a real chooser offers only folders
    else if (request.mode == FileChooserMode::Save && request.askBeforeOverwrite && FileExists(result.path)) {
      // Set only when the question would really come up: saving over an existing file with
      // askBeforeOverwrite. A new path leaves it false, whatever confirmOverwrite says.
      r.overwriteAsked = true;
      if (!choice.confirmOverwrite) result = {FileChooserOutcome::Cancelled, std::string(), 0, 0};
    }
  }
  // Stored after the checks, so the record holds what the caller received, which may differ from
  // the queued answer.
  r.result = result;
  recordedChoosers.push_back(r);
  return result;
}

void SetMainWindowCaption(const char* text) { caption = text ? text : ""; }
std::string MainWindowCaption() { return caption; }
void RepaintMainWindow() { ++repaints; }

// Pass the returned shape to RestoreCursor to let calls nest: Arrow, then two calls, return Arrow
// and Wait, and restoring them in reverse order ends at Arrow. The count is then 2, since
// restoring does not lower it.
CursorShape ShowWaitCursor() {
  CursorShape previous = cursor;
  cursor = CursorShape::Wait;
  ++waitCursors;
  return previous;
}
void RestoreCursor(CursorShape previous) { cursor = previous; }
CursorShape CurrentCursor() { return cursor; }

namespace headless {

void QueueFileChoice(const char* title, FileChoice choice) { choices[title ? title : ""].push_back(choice); }
void QueueChosenFile(const char* title, const std::string& path) {
  QueueFileChoice(title, {{FileChooserOutcome::Chosen, path, 1, 0}, true});
}
void QueueCancelledChooser(const char* title) {
  QueueFileChoice(title, {{FileChooserOutcome::Cancelled, std::string(), 0, 0}, true});
}
void QueueFailedChooser(const char* title, int errorNumber) {
  QueueFileChoice(title, {{FileChooserOutcome::Failed, std::string(), 0, errorNumber}, true});
}
std::vector<RecordedFileChooser>& RecordedFileChoosers() { return recordedChoosers; }
int RepaintCount() { return repaints; }
int WaitCursorCount() { return waitCursors; }

// The values here repeat the initialisers at the top of the file; change both together so that a
// reset equals a fresh start.
void ResetDialogsAndWindow() {
  ResetDialogScripts();
  choices.clear();
  recordedChoosers.clear();
  caption = kProgramCaption;
  repaints = 0;
  waitCursors = 0;
  cursor = CursorShape::Arrow;
}

}  // namespace headless
