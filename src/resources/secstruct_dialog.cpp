// Template of IDD_SECSTRUCT_DIALOG, the secondary-structure job's parameters.
#include "resources/dialog_templates.h"

// Describes one dialog as constant data: an array of controls, each with id, kind, text, style, x,
// y, width and height, and a template that adds the name, caption, size and length. Inputs keep to
// the column from x 7 to 232 and the buttons to the one from 240 to 290. The reference set is a
// ComboBox because a folder may be typed there as well as a name picked, while method and unit are
// DropDownLists with a fixed choice. Labels share the id -1.
static const ControlTemplate kSecstructDialogControls[] = {
    {-1, ControlKind::Static, "&Reference set (a built-in name or a folder):", 0, 7, 9, 170, 8},
    {kSecstructReferenceCombo, ControlKind::ComboBox, "", kControlVScroll, 7, 20, 168, 60},
    {kSecstructFolderButton, ControlKind::Button, "Fol&der...", 0, 182, 19, 50, 14},
    {-1, ControlKind::Static, "&Method:", 0, 7, 40, 170, 8},
    {kSecstructMethodList, ControlKind::DropDownList, "", kControlVScroll, 7, 51, 225, 60},
    {-1, ControlKind::Static, "Range in nm (empty: all the spectrum shares with the set):", 0, 7, 71, 225, 8},
    {-1, ControlKind::Static, "&From", 0, 7, 84, 22, 8},
    {kSecstructFromEdit, ControlKind::Edit, "", 0, 30, 82, 50, 12},
    {-1, ControlKind::Static, "&to", 0, 90, 84, 12, 8},
    {kSecstructToEdit, ControlKind::Edit, "", 0, 104, 82, 50, 12},
    {-1, ControlKind::Static, "&Output file:", 0, 7, 102, 170, 8},
    {kSecstructOutputEdit, ControlKind::Edit, "", 0, 7, 113, 225, 12},
    {-1, ControlKind::Static, "Spectrum &unit:", 0, 7, 134, 60, 8},
    {kSecstructUnitList, ControlKind::DropDownList, "", kControlVScroll, 70, 132, 162, 80},
    {-1, ControlKind::Static, "Con&centration (mg/ml; mol/l: a trailing M):", 0, 7, 152, 160, 8},
    {kSecstructConcentrationEdit, ControlKind::Edit, "", 0, 170, 150, 62, 12},
    {-1, ControlKind::Static, "&Path length (cm):", 0, 7, 168, 160, 8},
    {kSecstructPathEdit, ControlKind::Edit, "", 0, 170, 166, 62, 12},
    {-1, ControlKind::Static, "Mean residue &weight (g/mol):", 0, 7, 184, 160, 8},
    {kSecstructMrwEdit, ControlKind::Edit, "", 0, 170, 182, 62, 12},
    {-1, ControlKind::Static, "or mo&lecular weight and residues:", 0, 7, 200, 140, 8},
    {kSecstructMwEdit, ControlKind::Edit, "", 0, 150, 198, 46, 12},
    {kSecstructResiduesEdit, ControlKind::Edit, "", 0, 200, 198, 32, 12},
    {-1, ControlKind::Static, "Leave out &references (names):", 0, 7, 218, 110, 8},
    {kSecstructExcludeEdit, ControlKind::Edit, "", 0, 120, 216, 112, 12},
    {kSecstructStart, ControlKind::DefaultButton, "Start", 0, 240, 7, 50, 14},
    {kSecstructCancel, ControlKind::Button, "Cancel", 0, 240, 24, 50, 14},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 240, 41, 50, 14},
};

// The length is computed from the array, so a control added above is counted without a change
// here. The width of 297 is the buttons' right edge, 240 + 50, plus a margin of 7.
const DialogTemplate kSecstructDialogTemplate = {
    "IDD_SECSTRUCT_DIALOG", "Secondary structure", 297, 238, kSecstructDialogControls,
    static_cast<int>(sizeof kSecstructDialogControls / sizeof kSecstructDialogControls[0])};
