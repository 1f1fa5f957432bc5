// The X-axis settings dialog. The range edits act at once on the range in memory
// (so the plot behind the dialog follows them); the stored values change only on
// OK, and the "X-axis unit" list only through Add and Remove.
#include "options/xaxis_settings.h"

#include <cstdio>

#include "settings/help_topics.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"
#include "resources/options_dialogs.h"
#include "settings/app_settings.h"

namespace {

bool ScanNumber(Dialog* dialog, int id, double* value, char* text, int textSize) {
  GetControlText(dialog, id, text, textSize);
  return sscanf(text, "%lf", value) == 1;
}

void UpdateRangeEditsState(Dialog* dialog) {
  bool fixed = !IsControlChecked(dialog, kXAxisAutoScaleBox);
  EnableControl(dialog, kXAxisFromEdit, fixed);
  EnableControl(dialog, kXAxisToEdit, fixed);
}

// An edit of "From:" or "To:": the range in memory follows the texts that scan,
// and the direction box says whether the range runs upwards.
void RangeEdited(Dialog* dialog) {
  char text[kTextSize];
  double from, to;
  if (ScanNumber(dialog, kXAxisFromEdit, &from, text, sizeof text)) {
    AppSettings.XAxisScaleFrom = from;
    if (ScanNumber(dialog, kXAxisToEdit, &to, text, sizeof text)) AppSettings.XAxisScaleTo = to;
  }
  SetControlChecked(dialog, kXAxisIncreasing, AppSettings.XAxisScaleTo > AppSettings.XAxisScaleFrom);
}

void FillUnits(Dialog* dialog) {
  for (const SettingsValue& value : SettingsValues(kXAxisUnitKey)) {
    int index = AddControlItem(dialog, kXAxisUnitCombo, value.name.c_str());
    SetControlItemData(dialog, kXAxisUnitCombo, index, value.kind == SettingKind::Dword ? value.number : 0);
  }
}

void OpenXAxisDialog(Dialog* dialog) {
  FillUnits(dialog);
  SetControlText(dialog, kXAxisUnitCombo, AppSettings.XAxisUnit);
  SetControlChecked(dialog, kXAxisIncreasing, AppSettings.XAxisDirection != 0);
  SetControlChecked(dialog, kXAxisAutoUnitBox, AppSettings.XAxisAutoUnit != 0);
  SetControlChecked(dialog, kXAxisAutoScaleBox, AppSettings.XAxisAutoScale != 0);
  char text[64];
  FormatText(text, sizeof text, "%.0lf", AppSettings.XAxisScaleFrom);
  SetControlText(dialog, kXAxisFromEdit, text);
  FormatText(text, sizeof text, "%.0lf", AppSettings.XAxisScaleTo);
  SetControlText(dialog, kXAxisToEdit, text);
  // Filling the range edits counts as editing them: the direction box shows
  // whether the range runs upwards, not the stored direction.
  RangeEdited(dialog);
  UpdateRangeEditsState(dialog);
}

void AddUnit(Dialog* dialog) {
  char unit[kTextSize];
  GetControlText(dialog, kXAxisUnitCombo, unit, sizeof unit);
  if (unit[0] == '\0' || FindControlItem(dialog, kXAxisUnitCombo, unit) >= 0) return;
  int direction = IsControlChecked(dialog, kXAxisIncreasing) ? 1 : 0;
  int index = AddControlItem(dialog, kXAxisUnitCombo, unit);
  // The new item carries its direction at once, so choosing it shows the stored one.
  SetControlItemData(dialog, kXAxisUnitCombo, index, direction);
  SettingsWriteDword(kXAxisUnitKey, unit, static_cast<uint32_t>(direction));
}

void RemoveUnit(Dialog* dialog) {
  int selected = GetControlSelection(dialog, kXAxisUnitCombo);
  if (selected < 0) return;
  char unit[kTextSize];
  GetControlItemText(dialog, kXAxisUnitCombo, selected, unit, sizeof unit);
  SettingsDeleteValue(kXAxisUnitKey, unit);
  DeleteControlItem(dialog, kXAxisUnitCombo, selected);
}

void WriteRangeEnd(Dialog* dialog, int id, const char* name, double* field) {
  char text[kTextSize];
  double value;
  if (!ScanNumber(dialog, id, &value, text, sizeof text)) return;
  *field = value;
  SettingsWriteString(kSettingsKey, name, text);
}

void AcceptXAxisDialog(Dialog* dialog) {
  int selected = GetControlSelection(dialog, kXAxisUnitCombo);
  if (selected >= 0)
    GetControlItemText(dialog, kXAxisUnitCombo, selected, AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit);
  else
    GetControlText(dialog, kXAxisUnitCombo, AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit);
  AppSettings.XAxisDirection = IsControlChecked(dialog, kXAxisIncreasing) ? 1 : 0;
  AppSettings.XAxisAutoUnit = IsControlChecked(dialog, kXAxisAutoUnitBox) ? 1 : 0;
  SettingsWriteString(kSettingsKey, "XAxisUnit", AppSettings.XAxisUnit);
  SettingsWriteDword(kSettingsKey, "XAxisDirection", static_cast<uint32_t>(AppSettings.XAxisDirection));
  SettingsWriteDword(kSettingsKey, "XAxisAutoUnit", static_cast<uint32_t>(AppSettings.XAxisAutoUnit));
  AppSettings.XAxisAutoScale = IsControlChecked(dialog, kXAxisAutoScaleBox) ? 1 : 0;
  SettingsWriteDword(kSettingsKey, "XAxisAutoScale", static_cast<uint32_t>(AppSettings.XAxisAutoScale));
  WriteRangeEnd(dialog, kXAxisFromEdit, "XAxisScaleFrom", &AppSettings.XAxisScaleFrom);
  WriteRangeEnd(dialog, kXAxisToEdit, "XAxisScaleTo", &AppSettings.XAxisScaleTo);
  EndDialog(dialog, 1);
}

void ShowXAxisHelp() { OpenHelpTopic("Options_xaxis_settings", HelpCommand::DisplayTopic, kPathSize); }

bool XAxisCommand(Dialog* dialog, const DialogEvent& event) {
  switch (event.controlId) {
    case kXAxisUnitCombo:
      if (event.notification == ControlNotification::SelectionChanged) {
        int selected = GetControlSelection(dialog, kXAxisUnitCombo);
        if (selected >= 0)
          SetControlChecked(dialog, kXAxisIncreasing, GetControlItemData(dialog, kXAxisUnitCombo, selected) != 0);
      } else if (event.notification == ControlNotification::TextChanged) {
        // A typed unit replaces the picked one: OK takes the text then.
        SetControlSelection(dialog, kXAxisUnitCombo, -1);
      }
      return true;
    case kXAxisFromEdit:
    case kXAxisToEdit:
      if (event.notification == ControlNotification::TextChanged) RangeEdited(dialog);
      return true;
    case kXAxisIncreasing:
    case kXAxisAutoUnitBox:
    case kXAxisAutoScaleBox:
      UpdateRangeEditsState(dialog);
      return true;
    case kXAxisAdd: AddUnit(dialog); return true;
    case kXAxisRemove: RemoveUnit(dialog); return true;
    case kOptionsOk: AcceptXAxisDialog(dialog); return true;
    // Cancel closes as OK does, with result 1, but writes nothing.
    case kOptionsCancel: EndDialog(dialog, 1); return true;
    case kOptionsHelp: ShowXAxisHelp(); return true;
    default: return false;
  }
}

}  // namespace

bool XAxisSettingsDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      OpenXAxisDialog(dialog);
      return true;
    case DialogEventKind::Command:
      return XAxisCommand(dialog, event);
    case DialogEventKind::Help:
      ShowXAxisHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

void XAxisSettingsCommand() { RunDialog(kXAxisDialogTemplate, XAxisSettingsDialog, nullptr); }
