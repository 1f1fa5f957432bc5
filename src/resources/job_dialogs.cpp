// Templates of the job dialogs: the deconvolution's input parameters and control
// constants, the fit's parameters and the test data generator.
#include "resources/dialog_templates.h"

namespace {

// The input file and output directory are read-only edits, so the user cannot type into them;
// Select stands beside the directory. kTarskSuggestion is a static with an id of its own and no
// text, so that code can find it and fill it in. It sits after the component edit, not between
// that edit and its label, because a label's mnemonic goes to the control that follows.
const ControlTemplate kTarskControls[] = {
    {-1, ControlKind::Static, "&Input file:", 0, 7, 7, 160, 8},
    {kTarskInputFile, ControlKind::Edit, "", kControlReadOnly, 7, 16, 160, 12},
    {-1, ControlKind::Static, "Output directory:", 0, 7, 32, 128, 8},
    {kTarskOutputDirectory, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 41, 128, 12},
    {kTarskSelectDirectory, ControlKind::Button, "Select", 0, 139, 40, 28, 14},
    {-1, ControlKind::Static, "&Output file name:", 0, 7, 57, 160, 8},
    {kTarskOutputName, ControlKind::Edit, "", 0, 7, 66, 160, 12},
    {-1, ControlKind::Static, "&Number of components:", 0, 7, 85, 120, 8},
    {kTarskComponents, ControlKind::Edit, "", 0, 130, 83, 37, 12},
    {kTarskSuggestion, ControlKind::Static, "", 0, 174, 85, 78, 8},
    {-1, ControlKind::Static, "&Number of &maximal large circles:", 0, 7, 101, 120, 8},
    {kTarskLargeCircles, ControlKind::Edit, "", 0, 130, 99, 37, 12},
    {kTarskStart, ControlKind::DefaultButton, "&Start", 0, 174, 7, 78, 14},
    {kTarskCancel, ControlKind::Button, "&Cancel", 0, 174, 24, 78, 14},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 174, 41, 78, 14},
    {kTarskControlButton, ControlKind::Button, "Control &parameters", 0, 174, 98, 78, 14},
};

// The seven edits use literal ids that must stay in step with kTarskControlEdits: index 3 is 1004
// and index 4 is 1006, as 1005 is skipped. Changing the order or an id here without changing that
// array would put a constant beside the wrong label. 1001 and 1002 also occur in the input dialog,
// which is harmless because ids are looked up within one dialog. Rows step by 18 units, from 7 to
// 7 + 6 * 18 = 115.
const ControlTemplate kTarskControlConstants[] = {
    {-1, ControlKind::Static, "Permitted error term in outer calculations:", 0, 7, 9, 164, 8},
    {1001, ControlKind::Edit, "", 0, 174, 7, 52, 12},
    {-1, ControlKind::Static, "Minimal eigenvalue:", 0, 7, 27, 164, 8},
    {1002, ControlKind::Edit, "", 0, 174, 25, 52, 12},
    {-1, ControlKind::Static, "Permitted error term in Newton iteration:", 0, 7, 45, 164, 8},
    {1003, ControlKind::Edit, "", 0, 174, 43, 52, 12},
    {-1, ControlKind::Static, "Maximal number of the inner circles:", 0, 7, 63, 164, 8},
    {1004, ControlKind::Edit, "", 0, 174, 61, 52, 12},
    {-1, ControlKind::Static, "Permitted error term in calculations:", 0, 7, 81, 164, 8},
    {1006, ControlKind::Edit, "", 0, 174, 79, 52, 12},
    {-1, ControlKind::Static, "Minimal deviation in one Bregman step:", 0, 7, 99, 164, 8},
    {1007, ControlKind::Edit, "", 0, 174, 97, 52, 12},
    {-1, ControlKind::Static, "Minimal inner product in one Bregman step:", 0, 7, 117, 164, 8},
    {1008, ControlKind::Edit, "", 0, 174, 115, 52, 12},
    {kTarskControlOk, ControlKind::DefaultButton, "&OK", 0, 7, 141, 50, 14},
    {kTarskControlCancel, ControlKind::Button, "&Cancel", 0, 91, 141, 50, 14},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 176, 141, 50, 14},
};

// Both file fields are drop-down lists, so a name can be picked but not typed, and the directories
// above them are read-only. The 2..9 in the label is text: the record has no field for limits, so
// the template does not enforce the range. The output directory and file share one row, 7 to 103
// for the directory, 106 to 134 for its button and 138 to 228 for the file name. The lists' 80
// units include the dropped part, which is why they overlap the rows below.
const ControlTemplate kMixfitControls[] = {
    {-1, ControlKind::Static, "Spectrum directory:", 0, 7, 5, 170, 8},
    {kMixfitSpectrumDirectory, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 14, 170, 12},
    {kMixfitSelectSpectrumDirectory, ControlKind::Button, "Select", 0, 181, 13, 47, 14},
    {-1, ControlKind::Static, "&Spectrum file:", 0, 7, 29, 170, 8},
    {kMixfitSpectrumFile, ControlKind::DropDownList, "", kControlSorted | kControlVScroll, 7, 38, 170, 80},
    {-1, ControlKind::Static, "Data directory:", 0, 7, 54, 170, 8},
    {kMixfitDataDirectory, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 63, 170, 12},
    {kMixfitSelectDataDirectory, ControlKind::Button, "Select", 0, 181, 62, 47, 14},
    {-1, ControlKind::Static, "&Data file:", 0, 7, 78, 170, 8},
    {kMixfitDataFile, ControlKind::DropDownList, "", kControlSorted | kControlVScroll, 7, 87, 170, 80},
    {-1, ControlKind::Static, "Maximal number of spectra involved (2..9):", 0, 7, 105, 170, 8},
    {kMixfitMaxSpectra, ControlKind::Edit, "", 0, 181, 103, 47, 12},
    {-1, ControlKind::Static, "Maximal number of outputted combinations:", 0, 7, 120, 170, 8},
    {kMixfitMaxCombinations, ControlKind::Edit, "", 0, 181, 118, 47, 12},
    {-1, ControlKind::Static, "Output directory:", 0, 7, 133, 96, 8},
    {kMixfitOutputDirectory, ControlKind::Edit, "", kControlReadOnly | kControlFolder, 7, 142, 96, 12},
    {kMixfitSelectOutputDirectory, ControlKind::Button, "Select", 0, 106, 141, 28, 14},
    {-1, ControlKind::Static, "&Output file:", 0, 138, 133, 90, 8},
    {kMixfitOutputFile, ControlKind::Edit, "", 0, 138, 142, 90, 12},
    {kMixfitStart, ControlKind::DefaultButton, "Start", 0, 7, 157, 50, 13},
    {kMixfitCancel, ControlKind::Button, "Cancel", 0, 92, 157, 50, 13},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 178, 157, 50, 13},
};

// Unlike the other job directories, this one lacks kControlReadOnly, so a path can also be typed.
// The distribution combo is sorted: an entry's index follows the alphabet, not the order of
// insertion, so code should not take the index for the insertion number. Its 60 units from y 85
// reach 145, past the dialog's height of 122, because they include the dropped list.
const ControlTemplate kTestgenControls[] = {
    {-1, ControlKind::Static, "Test data matrix directory:", 0, 7, 7, 130, 8},
    {kTestgenDirectory, ControlKind::Edit, "", kControlFolder, 7, 16, 130, 12},
    {kTestgenSelectDirectory, ControlKind::Button, "Select", 0, 143, 15, 50, 14},
    {-1, ControlKind::Static, "Test data matrix filename:", 0, 7, 32, 130, 8},
    {kTestgenFileName, ControlKind::Edit, "", 0, 7, 41, 130, 12},
    {-1, ControlKind::Static, "Number of virtual spectrum:", 0, 7, 60, 100, 8},
    {kTestgenCount, ControlKind::Edit, "", 0, 108, 58, 29, 12},
    {-1, ControlKind::Static, "Random distribution:", 0, 7, 76, 130, 8},
    {kTestgenDistribution, ControlKind::ComboBox, "", kControlSorted | kControlVScroll, 7, 85, 130, 60},
    {kTestgenLoadAfter, ControlKind::CheckBox, "Load it after creation", 0, 7, 104, 130, 10},
    {kTestgenOk, ControlKind::DefaultButton, "OK", 0, 143, 40, 50, 14},
    {kTestgenCancel, ControlKind::Button, "Cancel", 0, 143, 57, 50, 14},
    {kDialogHelpButton, ControlKind::Button, "&Help", 0, 143, 74, 50, 14},
};

}  // namespace

// The templates stand outside the unnamed namespace because other files link to them, while the
// control arrays stay private. The sizeof quotient keeps the count right when a row is added, here
// 16. The width is 174 + 78 + 7 = 259.
const DialogTemplate kTarskDialogTemplate = {"IDD_TARSK_DIALOG", "Tarsk+ input parameters", 259, 121, kTarskControls,
                                             static_cast<int>(sizeof kTarskControls / sizeof kTarskControls[0])};
// Seven labels, seven edits and three buttons give a count of 17. The buttons' lower edge, 141 +
// 14 = 155, plus 7 gives the height of 162.
const DialogTemplate kTarskControlDialogTemplate = {
    "IDD_TARSK_CONTROL_DIALOG", "Tarsk+ control constants", 233, 162, kTarskControlConstants,
    static_cast<int>(sizeof kTarskControlConstants / sizeof kTarskControlConstants[0])};
// The widest rows end at 228, and 7 more give 235. The buttons end at 170, so a further row would
// need a greater height and the buttons moved down.
const DialogTemplate kMixfitDialogTemplate = {"IDD_MIXFIT_DIALOG", "Mixfit job parameters", 235, 172, kMixfitControls,
                                              static_cast<int>(sizeof kMixfitControls / sizeof kMixfitControls[0])};
// The button column ends at 143 + 50 = 193, and 7 more give the width of 200.
const DialogTemplate kTestgenDialogTemplate = {"IDD_TESTGEN_DIALOG", "Test file generator", 200, 122, kTestgenControls,
                                               static_cast<int>(sizeof kTestgenControls / sizeof kTestgenControls[0])};
