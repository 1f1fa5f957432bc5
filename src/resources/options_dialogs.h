// Templates of the Options menu's dialogs: the solvent library, the program
// directories and the X-axis unit settings, with the control ids their
// procedures use.
#pragma once

#include "platform/dialogs.h"

// IDD_OPTIONS_SOLVENT, "Solvent library".
extern const DialogTemplate kSolventDialogTemplate;
constexpr int kSolventCombo = 1067;
constexpr int kSolventAdd = 1065;
constexpr int kSolventRemove = 1066;

// IDD_OPTIONS_DIR, "Program directories".
extern const DialogTemplate kDirectoryDialogTemplate;
constexpr int kDirSpectrumEdit = 1059;
constexpr int kDirDataEdit = 1060;
constexpr int kDirOutputEdit = 1062;
constexpr int kDirSpectrumSelect = 1063;
constexpr int kDirDataSelect = 1066;
constexpr int kDirOutputSelect = 1065;

// IDD_XAXIS_DIALOG, "X-axis unit dialog".
extern const DialogTemplate kXAxisDialogTemplate;
constexpr int kXAxisUnitCombo = 1113;
constexpr int kXAxisIncreasing = 1114;
constexpr int kXAxisAdd = 1115;
constexpr int kXAxisRemove = 1116;
constexpr int kXAxisAutoUnitBox = 1117;
constexpr int kXAxisAutoScaleBox = 1125;
constexpr int kXAxisFromEdit = 1126;
constexpr int kXAxisToEdit = 1127;

// OK, Cancel and Help of all three.
constexpr int kOptionsOk = 1;
constexpr int kOptionsCancel = 2;
constexpr int kOptionsHelp = 9;
