// The dialog templates: one record per dialog resource, with the control ids the
// dialog procedures use.
#pragma once

#include "platform/dialogs.h"

// IDD_NEW_DIALOG: choose the kind of a new document.
extern const DialogTemplate kNewDialogTemplate;
constexpr int kNewDialogKindCombo = 1024;
constexpr int kNewDialogOk = 1025;
constexpr int kNewDialogCancel = 1026;
constexpr int kDialogHelpButton = 9;

// IDD_TARSK_DIALOG: the deconvolution's input parameters.
extern const DialogTemplate kTarskDialogTemplate;
constexpr int kTarskComponents = 1001;
constexpr int kTarskLargeCircles = 1002;
constexpr int kTarskOutputName = 1049;
constexpr int kTarskOutputDirectory = 1093;
constexpr int kTarskSelectDirectory = 1094;
constexpr int kTarskInputFile = 1097;
constexpr int kTarskControlButton = 3;
constexpr int kTarskStart = 1036;
constexpr int kTarskCancel = 1037;
constexpr int kTarskSuggestion = 1095;  // "suggested: N" beside the component count
// IDD_TARSK_CONTROL_DIALOG: the seven control constants, edits in the order of
// the constants (1005 is not used).
extern const DialogTemplate kTarskControlDialogTemplate;
constexpr int kTarskControlEdits[7] = {1001, 1002, 1003, 1004, 1006, 1007, 1008};
constexpr int kTarskControlOk = 1039;
constexpr int kTarskControlCancel = 1038;
// IDD_MIXFIT_DIALOG: the fit's files, limits and output.
extern const DialogTemplate kMixfitDialogTemplate;
constexpr int kMixfitSpectrumDirectory = 1098;
constexpr int kMixfitSelectSpectrumDirectory = 1099;
constexpr int kMixfitSpectrumFile = 1009;
constexpr int kMixfitDataDirectory = 1101;
constexpr int kMixfitSelectDataDirectory = 1102;
constexpr int kMixfitDataFile = 1008;
constexpr int kMixfitMaxSpectra = 1053;
constexpr int kMixfitMaxCombinations = 1054;
constexpr int kMixfitOutputDirectory = 1104;
constexpr int kMixfitSelectOutputDirectory = 1103;
constexpr int kMixfitOutputFile = 1027;
constexpr int kMixfitStart = 1028;
constexpr int kMixfitCancel = 1029;
// IDD_TESTGEN_DIALOG: the test data generator.
extern const DialogTemplate kTestgenDialogTemplate;
constexpr int kTestgenDirectory = 1107;
constexpr int kTestgenSelectDirectory = 1109;
constexpr int kTestgenFileName = 1111;
constexpr int kTestgenCount = 1013;
constexpr int kTestgenDistribution = 1129;
constexpr int kTestgenLoadAfter = 1110;
constexpr int kTestgenOk = 1017;
constexpr int kTestgenCancel = 1018;

// IDD_SECSTRUCT_DIALOG: reference set, method, range and output of the
// secondary-structure job.
extern const DialogTemplate kSecstructDialogTemplate;
constexpr int kSecstructReferenceCombo = 1201;
constexpr int kSecstructMethodList = 1203;
constexpr int kSecstructFromEdit = 1204;
constexpr int kSecstructToEdit = 1205;
constexpr int kSecstructOutputEdit = 1206;
constexpr int kSecstructStart = 1207;
constexpr int kSecstructCancel = 1208;
constexpr int kSecstructFolderButton = 1209;
constexpr int kSecstructUnitList = 1210;
constexpr int kSecstructConcentrationEdit = 1211;
constexpr int kSecstructPathEdit = 1212;
constexpr int kSecstructMrwEdit = 1213;
constexpr int kSecstructMwEdit = 1214;
constexpr int kSecstructResiduesEdit = 1215;
constexpr int kSecstructExcludeEdit = 1216;

// IDD_UNFOLD_DIALOG: model, X unit, wavelength or range, dCp, temperature,
// values of a series and output of the unfolding fit.
extern const DialogTemplate kUnfoldDialogTemplate;
constexpr int kUnfoldModelList = 1301;
constexpr int kUnfoldUnitList = 1302;
constexpr int kUnfoldWavelengthEdit = 1303;
constexpr int kUnfoldFromEdit = 1304;
constexpr int kUnfoldToEdit = 1305;
constexpr int kUnfoldHeatCapacityEdit = 1306;
constexpr int kUnfoldFitHeatCapacity = 1307;
constexpr int kUnfoldTemperatureEdit = 1308;
constexpr int kUnfoldValuesEdit = 1309;
constexpr int kUnfoldOutputEdit = 1310;
constexpr int kUnfoldStart = 1311;
constexpr int kUnfoldCancel = 1312;
// IDD_SVD_DIALOG: range, basis spectra and output of the singular values.
extern const DialogTemplate kSvdDialogTemplate;
constexpr int kSvdFromEdit = 1321;
constexpr int kSvdToEdit = 1322;
constexpr int kSvdBasisEdit = 1323;
constexpr int kSvdOutputEdit = 1324;
constexpr int kSvdStart = 1325;
constexpr int kSvdCancel = 1326;
