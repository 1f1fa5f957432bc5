// Templates of IDD_OPTIONS_SOLVENT, IDD_OPTIONS_DIR and IDD_XAXIS_DIALOG.
#include "resources/options_dialogs.h"

#include <cstddef>

namespace {

// Takes the control array by reference so that N comes from its type, and a table can grow without
// a count to edit.
template <size_t N>
constexpr DialogTemplate Make(const char* name, const char* caption, int width, int height,
                              const ControlTemplate (&controls)[N]) {
  // The template keeps a pointer to the controls, not a copy, so the array must live as long as
  // the template. The arrays here have static storage and do.
  return {name, caption, width, height, controls, static_cast<int>(N)};
}

// The solvent list is an editable combo: type a name and Add it, or pick one to Remove.
const ControlTemplate kSolventControls[] = {
    {-1, ControlKind::Static, "&Solvent:", 0, 7, 7, 110, 8},
    {kSolventCombo, ControlKind::ComboBox, "", kControlSorted | kControlVScroll, 7, 18, 120, 80},
    {kSolventAdd, ControlKind::Button, "Add", 0, 7, 38, 50, 14},
    {kSolventRemove, ControlKind::Button, "Remove", 0, 77, 38, 50, 14},
    {kOptionsOk, ControlKind::DefaultButton, "OK", 0, 139, 7, 50, 14},
    {kOptionsCancel, ControlKind::Button, "Cancel", 0, 139, 24, 50, 14},
    {kOptionsHelp, ControlKind::Button, "&Help", 0, 139, 41, 50, 14},
};

// Three equal groups 28 units apart, with edits at 17, 45 and 73. The paths are read-only, each
// with its own Select button. A button starts one unit above its edit because it is 14 high
// against 12, which centres the two on each other.
const ControlTemplate kDirectoryControls[] = {
    {-1, ControlKind::Static, "Spectrum directory:", 0, 7, 7, 200, 8},
    {kDirSpectrumEdit, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 17, 200, 12},
    {kDirSpectrumSelect, ControlKind::Button, "Select", 0, 212, 16, 44, 14},
    {-1, ControlKind::Static, "Data matrix directory:", 0, 7, 35, 200, 8},
    {kDirDataEdit, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 45, 200, 12},
    {kDirDataSelect, ControlKind::Button, "Select", 0, 212, 44, 44, 14},
    {-1, ControlKind::Static, "Output directory:", 0, 7, 63, 200, 8},
    {kDirOutputEdit, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 73, 200, 12},
    {kDirOutputSelect, ControlKind::Button, "Select", 0, 212, 72, 44, 14},
    {kOptionsOk, ControlKind::DefaultButton, "OK", 0, 92, 95, 50, 14},
    {kOptionsCancel, ControlKind::Button, "Cancel", 0, 149, 95, 50, 14},
    {kOptionsHelp, ControlKind::Button, "&Help", 0, 206, 95, 50, 14},
};

// The group box is a frame with the id -1, spanning y 66 to 116, and the scaling controls from 78
// to 106 lie inside it. Their positions are still relative to the dialog, so moving the box means
// moving them too. From and To are marked numeric. The unit combo is sorted, so an added unit may
// land anywhere in the list and shift the index of others.
const ControlTemplate kXAxisControls[] = {
    {-1, ControlKind::Static, "X-Axis &Unit:", 0, 7, 7, 120, 8},
    {kXAxisUnitCombo, ControlKind::ComboBox, "", kControlSorted | kControlVScroll, 7, 18, 150, 80},
    {kXAxisAdd, ControlKind::Button, "Add", 0, 163, 17, 44, 14},
    {kXAxisRemove, ControlKind::Button, "Remove", 0, 211, 17, 44, 14},
    {kXAxisIncreasing, ControlKind::CheckBox, "X-Axis value increasing", 0, 7, 36, 200, 10},
    {kXAxisAutoUnitBox, ControlKind::CheckBox, "Automatically determine unit (only for built in units)", 0, 7, 50,
     240, 10},
    {-1, ControlKind::GroupBox, "X-axis scaling", 0, 4, 66, 252, 50},
    {kXAxisAutoScaleBox, ControlKind::CheckBox, "Automatically determine X-axis scaling", 0, 11, 78, 200, 10},
    {-1, ControlKind::Static, "&From:", 0, 11, 96, 24, 8},
    {kXAxisFromEdit, ControlKind::Edit, "", kControlNumber, 37, 94, 50, 12},
    {-1, ControlKind::Static, "&To:", 0, 101, 96, 18, 8},
    {kXAxisToEdit, ControlKind::Edit, "", kControlNumber, 121, 94, 50, 12},
    {kOptionsOk, ControlKind::DefaultButton, "OK", 0, 92, 124, 50, 14},
    {kOptionsCancel, ControlKind::Button, "Cancel", 0, 149, 124, 50, 14},
    {kOptionsHelp, ControlKind::Button, "Help", 0, 206, 124, 50, 14},
};

}  // namespace

// The buttons end at 189 and 55, and 7 more each way give 196 by 62.
const DialogTemplate kSolventDialogTemplate =
    Make("IDD_OPTIONS_SOLVENT", "Solvent library", 196, 62, kSolventControls);
// The Select buttons and Help share the right edge 256, which with 7 more gives 263; the bottom
// row ends at 109, giving 116.
const DialogTemplate kDirectoryDialogTemplate =
    Make("IDD_OPTIONS_DIR", "Program directories", 263, 116, kDirectoryControls);
// As wide as the directory dialog, with the bottom row ending at 124 + 14 = 138 and 7 units below
// it. Another row above the buttons needs them moved down and this height raised by the same
// amount.
const DialogTemplate kXAxisDialogTemplate = Make("IDD_XAXIS_DIALOG", "X-axis unit dialog", 263, 145, kXAxisControls);
