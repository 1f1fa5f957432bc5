// Template of IDD_NEW_DIALOG, the New command's choice between a spectrum file
// and a data matrix.
#include "resources/dialog_templates.h"

static const ControlTemplate kNewDialogControls[] = {
    {-1, ControlKind::Static, "Type of the new file:", 0, 7, 9, 90, 8},
    {kNewDialogKindCombo, ControlKind::ComboBox, "", kControlVScroll, 7, 20, 110, 60},
    {kNewDialogOk, ControlKind::DefaultButton, "OK", 0, 129, 7, 50, 14},
    {kNewDialogCancel, ControlKind::Button, "Cancel", 0, 129, 24, 50, 14},
    {kDialogHelpButton, ControlKind::Button, "Help", 0, 129, 41, 50, 14},
};

const DialogTemplate kNewDialogTemplate = {
    "IDD_NEW_DIALOG", "New file", 186, 62, kNewDialogControls,
    static_cast<int>(sizeof kNewDialogControls / sizeof kNewDialogControls[0])};
