// Templates of the editing dialogs. A static label gives its mnemonic to the
// control that follows it.
#include "resources/editor_dialogs.h"

// Divides the byte size of the whole array by that of its first record, so the count follows the
// table: the viewer's three records below give 3. The argument has to be the array itself. A
// pointer would also compile in most settings but divide the pointer's size instead, giving a
// wrong count.
#define VELMORA_COUNT(controls) static_cast<int>(sizeof controls / sizeof controls[0])

// Each record holds id, kind, text, flags, then x, y, width and height in dialog units. Rows step
// by 16, and a label starts 2 units below its edit, so its 8 units sit in the middle of the edit's
// 12. The labels share the id -1 and therefore cannot be told apart by id. A combo's 80 units
// overlap the rows below because they include the dropped list. Keep each label directly before
// its control when adding a row, or its mnemonic goes to the wrong one.
static const ControlTemplate kSpectrumDialogControls[] = {
    {-1, ControlKind::Static, "&File name:", 0, 7, 10, 60, 8},
    {kSpectrumFileName, ControlKind::Edit, "", 0, 70, 8, 160, 12},
    {-1, ControlKind::Static, "&Substance:", 0, 7, 26, 60, 8},
    {kSpectrumSubstance, ControlKind::Edit, "", 0, 70, 24, 160, 12},
    {-1, ControlKind::Static, "&Owner:", 0, 7, 42, 60, 8},
    {kSpectrumOwner, ControlKind::Edit, "", 0, 70, 40, 160, 12},
    {-1, ControlKind::Static, "S&olvent:", 0, 7, 58, 60, 8},
    {kSpectrumSolvent, ControlKind::ComboBox, "", kControlSorted | kControlVScroll, 70, 56, 160, 80},
    {-1, ControlKind::Static, "&Concentration:", 0, 7, 74, 60, 8},
    {kSpectrumConcentration, ControlKind::Edit, "", 0, 70, 72, 160, 12},
    {-1, ControlKind::Static, "Cell &lenght:", 0, 7, 90, 60, 8},
    {kSpectrumCellLength, ControlKind::Edit, "", 0, 70, 88, 160, 12},
    {-1, ControlKind::Static, "Data notation:", 0, 7, 106, 60, 8},
    {kSpectrumDataNotation, ControlKind::ComboBox, "", kControlVScroll, 70, 104, 160, 80},
    {-1, ControlKind::Static, "&Annotation:", 0, 7, 122, 60, 8},
    {kSpectrumAnnotation, ControlKind::MultiLineEdit, "", kControlVScroll, 70, 120, 160, 50},
    // The protein's weights, which the unit conversions need beside the
    // concentration and the cell length.
    {-1, ControlKind::Static, "Residue &weight:", 0, 7, 178, 60, 8},
    {kSpectrumResidueWeight, ControlKind::Edit, "", 0, 70, 176, 50, 12},
    {-1, ControlKind::Static, "&Mol. weight:", 0, 7, 194, 60, 8},
    {kSpectrumMolecularWeight, ControlKind::Edit, "", 0, 70, 192, 50, 12},
    {-1, ControlKind::Static, "&Residues:", 0, 136, 194, 40, 8},
    {kSpectrumResidues, ControlKind::Edit, "", 0, 180, 192, 50, 12},
    {kSpectrumOk, ControlKind::DefaultButton, "OK", 0, 240, 8, 50, 14},
    {kSpectrumCancel, ControlKind::Button, "Cancel", 0, 240, 26, 50, 14},
    {kEditorHelpButton, ControlKind::Button, "Help", 0, 240, 44, 50, 14},
};
// The size follows from the outermost controls: the buttons end at 240 + 50 = 290, plus 8 makes
// 298, and the last edit ends at 192 + 12 = 204, plus 8 makes 212. A new row needs a larger height
// here. The header's extern declaration gives this const external linkage, so the include must
// stay.
const DialogTemplate kSpectrumDialogTemplate = {"IDD_SPECTRUM_DIALOG", "Spectrum Data", 298, 212,
                                                kSpectrumDialogControls, VELMORA_COUNT(kSpectrumDialogControls)};

// OK and Cancel use the ids 1 and 2 that the intensity dialog shares, while the three edits have
// ids of their own. The edits carry no kControlNumber flag, so the template does not mark them as
// numeric.
static const ControlTemplate kGaussianDialogControls[] = {
    {-1, ControlKind::Static, "Peak position:", 0, 7, 10, 60, 8},
    {kGaussianPeakPosition, ControlKind::Edit, "", 0, 70, 8, 70, 12},
    {-1, ControlKind::Static, "Intensity:", 0, 7, 26, 60, 8},
    {kGaussianIntensity, ControlKind::Edit, "", 0, 70, 24, 70, 12},
    {-1, ControlKind::Static, "Half width:", 0, 7, 42, 60, 8},
    {kGaussianHalfWidth, ControlKind::Edit, "", 0, 70, 40, 70, 12},
    {kParameterOk, ControlKind::DefaultButton, "&OK", 0, 152, 7, 50, 14},
    {kParameterCancel, ControlKind::Button, "&Cancel", 0, 152, 24, 50, 14},
    {kEditorHelpButton, ControlKind::Button, "&Help", 0, 152, 41, 50, 14},
};
// 210 is the buttons' right edge, 202, plus 8; 62 is the bottom of Help, 55, plus 7.
const DialogTemplate kGaussianDialogTemplate = {"IDD_GAUSSIAN_PARAMETER", "Gaussian Component Parameters:", 210, 62,
                                                kGaussianDialogControls, VELMORA_COUNT(kGaussianDialogControls)};

// The label stands above its edit rather than beside it, as its text needs the full 110 units: it
// ends at 18 and the edit starts at 22.
static const ControlTemplate kSpectrumParameterControls[] = {
    {-1, ControlKind::Static, "Spectrum intensity multiplier:", 0, 7, 10, 110, 8},
    {kSpectrumMultiplier, ControlKind::Edit, "", 0, 7, 22, 110, 12},
    {kParameterOk, ControlKind::DefaultButton, "OK", 0, 130, 7, 50, 14},
    {kParameterCancel, ControlKind::Button, "Cancel", 0, 130, 24, 50, 14},
    {kEditorHelpButton, ControlKind::Button, "&Help", 0, 130, 41, 50, 14},
};
// The button column sets both sizes: 130 + 50 + 8 = 188 and 41 + 14 + 7 = 62.
const DialogTemplate kSpectrumParameterTemplate = {"IDD_SPECTRUM_PARAMETER", "Spectrum parameters", 188, 62,
                                                   kSpectrumParameterControls,
                                                   VELMORA_COUNT(kSpectrumParameterControls)};

// Ids are unique within one dialog, not between dialogs: 1003 is the annotation here but the owner
// in the spectrum dialog, so use the kData constants with this template. The solvent combo is
// sorted, while the notation combo keeps its entries in the order they are added.
static const ControlTemplate kDataDialogControls[] = {
    {-1, ControlKind::Static, "File name:", 0, 7, 10, 60, 8},
    {kDataFileName, ControlKind::Edit, "", 0, 70, 8, 160, 12},
    {-1, ControlKind::Static, "Owner:", 0, 7, 26, 60, 8},
    {kDataOwner, ControlKind::Edit, "", 0, 70, 24, 160, 12},
    {-1, ControlKind::Static, "Solvent:", 0, 7, 42, 60, 8},
    {kDataSolvent, ControlKind::ComboBox, "", kControlSorted | kControlVScroll, 70, 40, 160, 80},
    {-1, ControlKind::Static, "Data notation:", 0, 7, 58, 60, 8},
    {kDataDataNotation, ControlKind::ComboBox, "", kControlVScroll, 70, 56, 160, 80},
    {-1, ControlKind::Static, "Annotation:", 0, 7, 74, 60, 8},
    {kDataAnnotation, ControlKind::MultiLineEdit, "", kControlVScroll, 70, 72, 160, 50},
    {kDataOk, ControlKind::DefaultButton, "OK", 0, 240, 8, 50, 14},
    {kDataCancel, ControlKind::Button, "Cancel", 0, 240, 26, 50, 14},
    {kEditorHelpButton, ControlKind::Button, "&Help", 0, 240, 44, 50, 14},
};
// The width matches the spectrum dialog's 298; the height leaves 10 units below the annotation,
// which ends at 72 + 50 = 122.
const DialogTemplate kDataDialogTemplate = {"IDD_DATA_DIALOG", "Data Matrix Patameters", 298, 132,
                                            kDataDialogControls, VELMORA_COUNT(kDataDialogControls)};

// The library list is 156 units high: the preview takes it to a third (52) and
// back to three times that, with the pane in the space below.
static const ControlTemplate kSelectDialogControls[] = {
    {-1, ControlKind::Static, "Current directory:", 0, 7, 7, 100, 8},
    {kSelectFolder, ControlKind::Edit, "", kControlReadOnly, 7, 17, 280, 12},
    {kSelectDirectory, ControlKind::Button, "D&irectory", 0, 293, 16, 60, 14},
    {-1, ControlKind::Static, "Library files:", 0, 7, 35, 100, 8},
    {kSelectLibrary, ControlKind::ListBox, "", kControlSorted | kControlMultiSelect | kControlVScroll, 7, 45, 160,
     156},
    {kSelectPreviewPane, ControlKind::Static, "", kControlHidden, 7, 101, 160, 100},
    {kSelectAdd, ControlKind::Button, "&Add >>", 0, 172, 70, 50, 14},
    {kSelectDelete, ControlKind::Button, "&Delete", 0, 172, 90, 50, 14},
    {-1, ControlKind::Static, "Selected spectra:", 0, 227, 35, 100, 8},
    {kSelectCollected, ControlKind::ListBox, "", kControlMultiSelect | kControlVScroll, 227, 45, 126, 156},
    {kSelectPaths, ControlKind::ListBox, "", kControlHidden, 227, 45, 126, 20},
    {kSelectPreviewCheck, ControlKind::CheckBox, "&Preview spectrum", 0, 7, 208, 100, 10},
    {kSelectOk, ControlKind::DefaultButton, "&OK", 0, 193, 206, 50, 14},
    {kSelectCancel, ControlKind::Button, "&Cancel", 0, 248, 206, 50, 14},
    {kEditorHelpButton, ControlKind::Button, "&Help", 0, 303, 206, 50, 14},
};
// The list heights above are tied together. A third of 156 is exactly 52, so shrinking and
// restoring loses nothing; a height not divisible by three would drift with integer division. The
// shrunken list ends at 45 + 52 = 97, and the pane runs from 101 to 201, where the full list also
// ends. kSelectCollected and kSelectPaths are both unsorted because equal indices must mean the
// same file; sorting one of them would break the pairing.
const DialogTemplate kSelectDialogTemplate = {"IDD_SELECT_DIALOG", "Spectrum selection", 360, 226,
                                              kSelectDialogControls, VELMORA_COUNT(kSelectDialogControls)};

// The fixed font and the missing line wrap keep columns of output text aligned. The text ends at 4
// + 185 = 189, just above the buttons at 191, and Close shares its right edge, 317. Close is the
// default button, so Enter dismisses the viewer.
static const ControlTemplate kViewerDialogControls[] = {
    {kViewerText, ControlKind::MultiLineEdit, "", kControlReadOnly | kControlFixedFont | kControlNoWrap | kControlVScroll,
     4, 4, 313, 185},
    {kViewerCopy, ControlKind::Button, "Copy", 0, 211, 191, 50, 13},
    {kViewerClose, ControlKind::DefaultButton, "Close", 0, 267, 191, 50, 13},
};
// The width of 321 repeats the 4 unit margin on the right of the text.
const DialogTemplate kViewerDialogTemplate = {"IDD_EDITOR_DIALOG", "Editor (Read Only)", 321, 206,
                                              kViewerDialogControls, VELMORA_COUNT(kViewerDialogControls)};
