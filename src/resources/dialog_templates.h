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
