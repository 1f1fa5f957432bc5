// Templates of the Process menu's dialogs.
#include "resources/process_templates.h"

namespace {

// Lays out six dialogs as constant data: each has an array of controls, which Make wraps with a
// name, caption, size and length into an exported template. A control gives its id, kind, text,
// style, x, y, width and height; labels share the id -1, while inputs and buttons have ids of
// their own. The three button helpers offset themselves from one common corner, 50 wide and 56
// apart, so a dialog must pass all three the same x and y.
constexpr ControlTemplate OkButton(int x, int y) {
  return {kProcessOk, ControlKind::DefaultButton, "&OK", 0, x, y, 50, 14};
}
constexpr ControlTemplate CancelButton(int x, int y) {
  return {kProcessCancel, ControlKind::Button, "&Cancel", 0, x + 56, y, 50, 14};
}
constexpr ControlTemplate HelpButton(int x, int y) {
  return {kDialogHelpButton, ControlKind::Button, "&Help", 0, x + 112, y, 50, 14};
}

// The button row is 50 + 6 + 50 + 6 + 50 = 162 wide, so from x 25 it ends at 187, level with the
// 180-wide controls that start at 7. The list's height of 80 runs past the rows below it, as
// dialog templates count the opened list in it.
const ControlTemplate kBlankControls[] = {
    {-1, ControlKind::Static, "Subtract the &blank:", 0, 7, 7, 180, 8},
    {kProcessBlankList, ControlKind::DropDownList, "", kControlVScroll, 7, 18, 180, 80},
    {-1, ControlKind::Static, "It is resampled onto each spectrum's wavelengths.", 0, 7, 36, 180, 8},
    OkButton(25, 52),
    CancelButton(25, 52),
    HelpButton(25, 52),
};

const ControlTemplate kAverageControls[] = {
    {-1, ControlKind::Static, "Average the ticked spectra (one grid).", 0, 7, 7, 180, 8},
    {kProcessKeepDeviation, ControlKind::CheckBox, "&Keep the standard deviation as a spectrum", 0, 7, 20, 180, 10},
    OkButton(25, 38),
    CancelButton(25, 38),
    HelpButton(25, 38),
};

// Labels beside an edit field sit 2 lower than it, which centres 8-high text on a 12-high box: (12
// - 8) / 2 = 2.
const ControlTemplate kZeroControls[] = {
    {kProcessZeroHighest, ControlKind::CheckBox, "The &highest 10 nm of each spectrum", 0, 7, 7, 180, 10},
    {-1, ControlKind::Static, "&From (nm):", 0, 7, 24, 50, 8},
    {kProcessZeroFrom, ControlKind::Edit, "", 0, 60, 22, 40, 12},
    {-1, ControlKind::Static, "&To (nm):", 0, 107, 24, 36, 8},
    {kProcessZeroTo, ControlKind::Edit, "", 0, 147, 22, 40, 12},
    OkButton(25, 42),
    CancelButton(25, 42),
    HelpButton(25, 42),
};

const ControlTemplate kSmoothControls[] = {
    {-1, ControlKind::Static, "&Window (odd number of points):", 0, 7, 9, 120, 8},
    {kProcessSmoothWindow, ControlKind::Edit, "", 0, 137, 7, 50, 12},
    {-1, ControlKind::Static, "Polynomial &order:", 0, 7, 27, 120, 8},
    {kProcessSmoothOrder, ControlKind::Edit, "", 0, 137, 25, 50, 12},
    OkButton(25, 45),
    CancelButton(25, 45),
    HelpButton(25, 45),
};

const ControlTemplate kHtControls[] = {
    {-1, ControlKind::Static, "Drop the points whose &HT exceeds (V):", 0, 7, 9, 150, 8},
    {kProcessHtLimit, ControlKind::Edit, "", 0, 160, 7, 40, 12},
    OkButton(22, 27),
    CancelButton(22, 27),
    HelpButton(22, 27),
};

// The check box reaches furthest right, 160 + 92 = 252; a margin of 7 makes the template's width
// of 259.
const ControlTemplate kUnitsControls[] = {
    {-1, ControlKind::Static, "&From:", 0, 7, 9, 84, 8},
    {kProcessUnitsFrom, ControlKind::DropDownList, "", kControlVScroll, 94, 7, 147, 80},
    {-1, ControlKind::Static, "&To:", 0, 7, 27, 84, 8},
    {kProcessUnitsTo, ControlKind::DropDownList, "", kControlVScroll, 94, 25, 147, 80},
    {-1, ControlKind::Static, "&Concentration:", 0, 7, 47, 84, 8},
    {kProcessUnitsConcentration, ControlKind::Edit, "", 0, 94, 45, 60, 12},
    {kProcessUnitsMolar, ControlKind::CheckBox, "in &mol/l (else mg/ml)", 0, 160, 46, 92, 10},
    {-1, ControlKind::Static, "&Path length (cm):", 0, 7, 65, 84, 8},
    {kProcessUnitsPath, ControlKind::Edit, "", 0, 94, 63, 60, 12},
    {-1, ControlKind::Static, "Mean residue &weight:", 0, 7, 83, 84, 8},
    {kProcessUnitsMrw, ControlKind::Edit, "", 0, 94, 81, 60, 12},
    {-1, ControlKind::Static, "or molecular w&eight:", 0, 7, 101, 84, 8},
    {kProcessUnitsMw, ControlKind::Edit, "", 0, 94, 99, 60, 12},
    {-1, ControlKind::Static, "and &residues:", 0, 160, 101, 52, 8},
    {kProcessUnitsResidues, ControlKind::Edit, "", 0, 214, 99, 35, 12},
    OkButton(48, 121),
    CancelButton(48, 121),
    HelpButton(48, 121),
};

// Taking the array by reference keeps its length in the type, so N is deduced, 6 for
// kBlankControls, and can't drift from the list. A pointer parameter would lose it.
template <int N>
constexpr DialogTemplate Make(const char* name, const char* caption, int width, int height,
                              const ControlTemplate (&controls)[N]) {
  return {name, caption, width, height, controls, N};
}

}  // namespace

// A const object at namespace scope is local to its file unless declared extern; the included
// header's declarations give these external linkage. The height is the button row's bottom plus a
// margin: 52 + 14 + 7 = 73.
const DialogTemplate kProcessBlankTemplate = Make("IDD_PROCESS_BLANK", "Subtract blank", 194, 73, kBlankControls);
const DialogTemplate kProcessAverageTemplate = Make("IDD_PROCESS_AVERAGE", "Average", 194, 59, kAverageControls);
const DialogTemplate kProcessZeroTemplate = Make("IDD_PROCESS_ZERO", "Zero", 194, 63, kZeroControls);
const DialogTemplate kProcessSmoothTemplate = Make("IDD_PROCESS_SMOOTH", "Smooth (Savitzky-Golay)", 194, 66, kSmoothControls);
const DialogTemplate kProcessHtTemplate = Make("IDD_PROCESS_HT", "HT cut-off", 207, 48, kHtControls);
const DialogTemplate kProcessUnitsTemplate = Make("IDD_PROCESS_UNITS", "Convert units", 259, 142, kUnitsControls);
