// Script and record the headless dialogs, file choosers and main window: a test
// queues a script per dialog (by resource name) or an answer per file chooser (by
// title) before a run, then reads back what was shown. A dialog without a script
// is closed by its close box; a chooser without an answer is cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/file_chooser.h"
#include "platform/main_window.h"

namespace headless {

// Runs once the procedure has handled Open. When the script leaves the dialog
// open, the close box is pressed (and the dialog ends with kDialogClosed if the
// procedure ignores that too).
using DialogScript = std::function<void(Dialog*)>;
void QueueDialogScript(const char* resourceName, DialogScript script);

// User actions inside a script: each changes the control as the user would and
// sends the procedure the command it causes. Actions on an ended dialog, or on a
// disabled or hidden control, do nothing (as for a user).
void PressButton(Dialog* dialog, int id);  // a check box toggles first; a radio button checks
void TypeText(Dialog* dialog, int id, const char* text);
void ChooseItem(Dialog* dialog, int id, int index);       // selection (and combo text), SelectionChanged
void ToggleItem(Dialog* dialog, int id, int index);       // multi-select list
void DoubleClickItem(Dialog* dialog, int id, int index);  // selects, then DoubleClicked
void LeaveControl(Dialog* dialog, int id);                // FocusLost
void PressHelp(Dialog* dialog);
void PressCloseBox(Dialog* dialog);
bool DialogEnded(Dialog* dialog);

// A drawing pane's last painting (null before its first), how often it was
// painted, and a multi-line edit's tab stops (0: none set).
const Canvas* ControlCanvas(Dialog* dialog, int id);
int ControlPaintCount(Dialog* dialog, int id);
int ControlTabStops(Dialog* dialog, int id);

struct ControlSnapshot {
  int id;
  ControlKind kind;
  std::string text;
  bool checked, enabled, visible;
  std::vector<std::string> items;
  std::vector<bool> selected;
  int selection;
  ControlRect rect;
};

struct RecordedDialog {
  std::string resourceName;
  std::string caption;
  std::vector<ControlSnapshot> opened;  // after the procedure handled Open
  std::vector<ControlSnapshot> ended;   // when it ended
  int result;
  bool helpRequested;
};
std::vector<RecordedDialog>& RecordedDialogs();
// The control of a snapshot list by id; null when absent.
const ControlSnapshot* FindSnapshot(const std::vector<ControlSnapshot>& controls, int id);

struct FileChoice {
  FileChooserResult result;
  bool confirmOverwrite = true;  // answer to the overwrite question, when asked
};
// Answers in order for the chooser with this title ("" answers any title).
void QueueFileChoice(const char* title, FileChoice choice);
// Shorthands: the user picks path (filter 1) / cancels / the chooser fails.
void QueueChosenFile(const char* title, const std::string& path);
void QueueCancelledChooser(const char* title);
void QueueFailedChooser(const char* title, int errorNumber);

struct RecordedFileChooser {
  FileChooserMode mode;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;
  int filterIndex;
  std::string defaultExtension, initialFolder, initialFileName;
  bool askBeforeOverwrite, fileMustExist, showHidden;
  bool overwriteAsked;
  FileChooserResult result;
};
std::vector<RecordedFileChooser>& RecordedFileChoosers();

int RepaintCount();
int WaitCursorCount();  // times the wait cursor was shown

// Forgets scripts, answers, records, the caption, repaint count and cursor.
void ResetDialogsAndWindow();
// Forgets only the dialog scripts and records.
void ResetDialogScripts();

}  // namespace headless
