/*
 * Lets the user edit the spectrum, data and output folders in one dialog. A table ties each edit
 * field and its select button to a stored value name and a buffer in AppSettings, and filling,
 * browsing and storing all go through it. A picked folder changes only the edit field; OK copies
 * the fields to AppSettings and the settings store, while Cancel leaves both alone.
 */
#include "options/program_directories.h"

#include <string>

#include "jobs/dialog_memory.h"
#include "platform/directory.h"
#include "settings/help_topics.h"
#include "platform/limits.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"
#include "resources/options_dialogs.h"
#include "settings/app_settings.h"

namespace {

// setting points at the live buffer, so writing through a row changes AppSettings at once.
struct DirectoryRow {
  int edit;
  int select;
  const char* valueName;
  char* setting;  // the copy in AppSettings
};

// The order in which OK stores them: spectrum, data matrix, output.
DirectoryRow DirectoryRows[] = {
    {kDirSpectrumEdit, kDirSpectrumSelect, "SpectrumDirectory", AppSettings.SpectrumDirectory},
    {kDirDataEdit, kDirDataSelect, "DataDirectory", AppSettings.DataDirectory},
    {kDirOutputEdit, kDirOutputSelect, "OutputDirectory", AppSettings.OutputDirectory},
};

void FillDirectoryEdits(Dialog* dialog) {
  for (const DirectoryRow& row : DirectoryRows) SetControlText(dialog, row.edit, row.setting);
}

// The field's current text is passed in as the starting folder, and the field changes only when
// the selection succeeds.
void SelectIntoEdit(Dialog* dialog, const DirectoryRow& row) {
  char folder[kTextSize];
  GetControlText(dialog, row.edit, folder, sizeof folder);
  if (SelectDirectory(folder, sizeof folder)) SetControlText(dialog, row.edit, folder);
}

void StoreDirectories(Dialog* dialog) {
  // Copies are taken first because the loop overwrites the buffers; comparing afterwards shows
  // which folders changed, and an unchanged one is passed as null.
  const std::string output = AppSettings.OutputDirectory, data = AppSettings.DataDirectory;
  for (const DirectoryRow& row : DirectoryRows) {
    GetControlText(dialog, row.edit, row.setting, kTextSize);
    SettingsWriteString(kSettingsKey, row.valueName, row.setting);
  }
  // A folder changed here is where the next runs go, whatever a job dialog used last.
  RememberChosenProgramFolders(output != AppSettings.OutputDirectory ? AppSettings.OutputDirectory : nullptr,
                               data != AppSettings.DataDirectory ? AppSettings.DataDirectory : nullptr);
}

void ShowDirectoryHelp() { OpenHelpTopic("Options_directory", HelpCommand::DisplayTopic, kPathSize); }

}  // namespace

bool DirectoryOptionsDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      FillDirectoryEdits(dialog);
      return true;
    case DialogEventKind::Command:
      // Select buttons are matched through the table, so a new row needs no extra case in the
      // switch below.
      for (const DirectoryRow& row : DirectoryRows) {
        if (event.controlId == row.select) {
          SelectIntoEdit(dialog, row);
          return true;
        }
      }
      switch (event.controlId) {
        case kOptionsOk:
          StoreDirectories(dialog);
          EndDialog(dialog, 1);
          return true;
        case kOptionsCancel: EndDialog(dialog, 0); return true;
        case kOptionsHelp: ShowDirectoryHelp(); return true;
        default: return false;
      }
    case DialogEventKind::Help:
      ShowDirectoryHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

void DirectoryOptionsCommand() { RunDialog(kDirectoryDialogTemplate, DirectoryOptionsDialog, nullptr); }
