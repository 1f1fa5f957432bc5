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
