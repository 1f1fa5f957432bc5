// Templates of IDD_UNFOLD_DIALOG and IDD_SVD_DIALOG, the unfolding fit's and the
// singular values' parameters.
#include "resources/dialog_templates.h"

namespace {

// Describes two parameter dialogs as constant data, each an array of controls and a template that
// carries its length. Both put the inputs left of x 232 and the same three buttons at 240, so they
// look alike. The unfolding form serves ramps and series at once, so several labels say which of
// the two a field is for. The degree sign is written as its UTF-8 bytes, and its literal is closed
// before the C: a hex escape takes in every hex digit that follows, so \xB0C would be read as one
// number too large for a char.
const ControlTemplate kUnfoldControls[] = {
    {-1, ControlKind::Static, "&Model:", 0, 7, 9, 60, 8},
    {kUnfoldModelList, ControlKind::DropDownList, "", kControlVScroll, 80, 7, 152, 60},
    {-1, ControlKind::Static, "&X unit of a ramp:", 0, 7, 27, 70, 8},
    {kUnfoldUnitList, ControlKind::DropDownList, "", kControlVScroll, 80, 25, 152, 60},
    {-1, ControlKind::Static, "&Wavelength of a series (nm):", 0, 7, 45, 120, 8},
    {kUnfoldWavelengthEdit, ControlKind::Edit, "", 0, 130, 43, 50, 12},
    {-1, ControlKind::Static, "Or a range (series: nm; ramp: its X unit):", 0, 7, 61, 225, 8},
    {-1, ControlKind::Static, "&From", 0, 7, 76, 22, 8},
    {kUnfoldFromEdit, ControlKind::Edit, "", 0, 30, 74, 50, 12},
    {-1, ControlKind::Static, "&to", 0, 90, 76, 12, 8},
    {kUnfoldToEdit, ControlKind::Edit, "", 0, 104, 74, 50, 12},
    {-1, ControlKind::Static, "d&Cp (kJ/mol/K):", 0, 7, 94, 70, 8},
    {kUnfoldHeatCapacityEdit, ControlKind::Edit, "", 0, 80, 92, 50, 12},
    {kUnfoldFitHeatCapacity, ControlKind::CheckBox, "&Fit dCp from this start", 0, 138, 93, 94, 10},
    {-1, ControlKind::Static, "T&emperature of a chemical fit (\xC2\xB0" "C):", 0, 7, 112, 140, 8},
    {kUnfoldTemperatureEdit, ControlKind::Edit, "", 0, 150, 110, 50, 12},
    {-1, ControlKind::Static, "&Values of a series (\xC2\xB0" "C or M, 20,25,...; empty: from the titles):", 0, 7,
     128, 225, 8},
    {kUnfoldValuesEdit, ControlKind::Edit, "", 0, 7, 139, 225, 12},
    {-1, ControlKind::Static, "&Output file:", 0, 7, 157, 170, 8},
    {kUnfoldOutputEdit, ControlKind::Edit, "", 0, 7, 168, 225, 12},
    {kUnfoldStart, ControlKind::DefaultButton, "Start", 0, 240, 7, 50, 14},
    {kUnfoldCancel, ControlKind::Button, "Cancel", 0, 240, 24, 50, 14},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 240, 41, 50, 14},
};

// The range "1 to 10" is only label text; the template itself sets no limit on what is typed, so
// whoever reads kSvdBasisEdit has to check the number.
const ControlTemplate kSvdControls[] = {
    {-1, ControlKind::Static, "Range in nm (empty: all the spectra share):", 0, 7, 9, 170, 8},
    {-1, ControlKind::Static, "&From", 0, 7, 24, 22, 8},
    {kSvdFromEdit, ControlKind::Edit, "", 0, 30, 22, 50, 12},
    {-1, ControlKind::Static, "&to", 0, 90, 24, 12, 8},
    {kSvdToEdit, ControlKind::Edit, "", 0, 104, 22, 50, 12},
    {-1, ControlKind::Static, "&Basis spectra to keep (1 to 10):", 0, 7, 42, 120, 8},
    {kSvdBasisEdit, ControlKind::Edit, "", 0, 130, 40, 24, 12},
    {-1, ControlKind::Static, "&Output file:", 0, 7, 60, 170, 8},
    {kSvdOutputEdit, ControlKind::Edit, "", 0, 7, 71, 225, 12},
    {kSvdStart, ControlKind::DefaultButton, "Start", 0, 240, 7, 50, 14},
    {kSvdCancel, ControlKind::Button, "Cancel", 0, 240, 24, 50, 14},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 240, 41, 50, 14},
};

}  // namespace

// Dividing the array's size by that of one element gives the number of controls, which works only
// while the array itself, not a pointer to it, is in view.
const DialogTemplate kUnfoldDialogTemplate = {"IDD_UNFOLD_DIALOG", "Unfolding fit", 297, 188, kUnfoldControls,
                                              static_cast<int>(sizeof kUnfoldControls / sizeof kUnfoldControls[0])};
const DialogTemplate kSvdDialogTemplate = {"IDD_SVD_DIALOG", "Singular values", 297, 92, kSvdControls,
                                           static_cast<int>(sizeof kSvdControls / sizeof kSvdControls[0])};
