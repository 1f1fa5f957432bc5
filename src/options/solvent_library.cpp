// The solvent library dialog. The list is the store: every Add and Remove is
// written at once, so Cancel does not undo them.
#include "options/solvent_library.h"

#include "settings/help_topics.h"
#include "platform/limits.h"
#include "platform/settings_store.h"
#include "resources/options_dialogs.h"

const char* const kSolventsKey = "SOFTWARE\\Orvane\\TarskPlus\\Solvents";

namespace {

void FillSolventList(Dialog* dialog) {
  for (const SettingsValue& value : SettingsValues(kSolventsKey))
    AddControlItem(dialog, kSolventCombo, value.name.c_str());
}

void AddSolvent(Dialog* dialog) {
  char name[kTextSize];
  GetControlText(dialog, kSolventCombo, name, sizeof name);
  // A value without a name would be the key's default value, not a solvent.
  if (name[0] == '\0') return;
  if (FindControlItem(dialog, kSolventCombo, name) >= 0) return;
  AddControlItem(dialog, kSolventCombo, name);
  SettingsWriteDword(kSolventsKey, name, 1);
}

void RemoveSolvent(Dialog* dialog) {
  int selected = GetControlSelection(dialog, kSolventCombo);
  if (selected < 0) return;
  char name[kTextSize];
  GetControlItemText(dialog, kSolventCombo, selected, name, sizeof name);
  SettingsDeleteValue(kSolventsKey, name);
  DeleteControlItem(dialog, kSolventCombo, selected);
}

void ShowSolventHelp() { OpenHelpTopic("Options_solvents", HelpCommand::DisplayTopic, kPathSize); }

}  // namespace

bool SolventLibraryDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      FillSolventList(dialog);
      return true;
    case DialogEventKind::Command:
      switch (event.controlId) {
        case kSolventCombo:
          // A typed name is not the picked item any more: Remove then does nothing.
          if (event.notification == ControlNotification::TextChanged) SetControlSelection(dialog, kSolventCombo, -1);
          return true;
        case kSolventAdd: AddSolvent(dialog); return true;
        case kSolventRemove: RemoveSolvent(dialog); return true;
        case kOptionsOk: EndDialog(dialog, 1); return true;
        case kOptionsCancel: EndDialog(dialog, 0); return true;
        case kOptionsHelp: ShowSolventHelp(); return true;
        default: return false;
      }
    case DialogEventKind::Help:
      ShowSolventHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

void SolventLibraryCommand() { RunDialog(kSolventDialogTemplate, SolventLibraryDialog, nullptr); }
