// Templates and control ids of the editing dialogs: the spectrum header, the
// Gaussian and intensity parameters, the data matrix header, the spectrum
// selection with its preview pane, and the read-only viewer of output texts.
#pragma once

#include "platform/dialogs.h"

// IDD_SPECTRUM_DIALOG: the header of a spectrum document.
extern const DialogTemplate kSpectrumDialogTemplate;
constexpr int kSpectrumFileName = 1001;
constexpr int kSpectrumSubstance = 1020;
constexpr int kSpectrumOwner = 1003;
constexpr int kSpectrumConcentration = 1005;
constexpr int kSpectrumCellLength = 1006;
constexpr int kSpectrumAnnotation = 1007;
constexpr int kSpectrumSolvent = 1021;
constexpr int kSpectrumDataNotation = 1019;
constexpr int kSpectrumOk = 1022;
constexpr int kSpectrumCancel = 1023;
constexpr int kSpectrumResidueWeight = 1024;
constexpr int kSpectrumMolecularWeight = 1025;
constexpr int kSpectrumResidues = 1026;

// IDD_GAUSSIAN_PARAMETER: one Gaussian component.
extern const DialogTemplate kGaussianDialogTemplate;
constexpr int kGaussianPeakPosition = 1058;
constexpr int kGaussianIntensity = 1056;
constexpr int kGaussianHalfWidth = 1057;

// IDD_SPECTRUM_PARAMETER: the intensity multiplier of a spectrum.
extern const DialogTemplate kSpectrumParameterTemplate;
constexpr int kSpectrumMultiplier = 1055;

// Buttons 1 and 2 of the parameter dialogs; 9 is Help everywhere.
constexpr int kParameterOk = 1;
constexpr int kParameterCancel = 2;
constexpr int kEditorHelpButton = 9;

// IDD_DATA_DIALOG: the header of a data matrix.
extern const DialogTemplate kDataDialogTemplate;
constexpr int kDataFileName = 1001;
constexpr int kDataOwner = 1002;
constexpr int kDataAnnotation = 1003;
constexpr int kDataSolvent = 1008;
constexpr int kDataDataNotation = 1009;
constexpr int kDataOk = 1042;
constexpr int kDataCancel = 1043;

// IDD_SELECT_DIALOG: library files, collected files and the preview.
extern const DialogTemplate kSelectDialogTemplate;
constexpr int kSelectLibrary = 1205;
constexpr int kSelectCollected = 1206;
constexpr int kSelectPaths = 1082;  // hidden, parallel to kSelectCollected
constexpr int kSelectFolder = 1011;
constexpr int kSelectDirectory = 1208;
constexpr int kSelectAdd = 1202;
constexpr int kSelectDelete = 1203;
constexpr int kSelectPreviewCheck = 1204;
constexpr int kSelectPreviewPane = 1088;
constexpr int kSelectOk = 1200;
constexpr int kSelectCancel = 1201;

// IDD_EDITOR_DIALOG: the text of an output block.
extern const DialogTemplate kViewerDialogTemplate;
constexpr int kViewerText = 1047;
constexpr int kViewerCopy = 1045;
constexpr int kViewerClose = 1046;
