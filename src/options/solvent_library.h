// The solvent library: the names the spectrum data dialog offers as solvents,
// kept as the value names of one settings key and edited in IDD_OPTIONS_SOLVENT.
#pragma once

#include "platform/dialogs.h"

// Each solvent is a 32-bit value named by the solvent, with the data 1. The key
// does not exist until the first solvent is added.
extern const char* const kSolventsKey;

// Options, "&Solvents" (120): the dialog, modal.
void SolventLibraryCommand();
// The procedure of IDD_OPTIONS_SOLVENT. Add and Remove write the store at once;
// OK and Cancel only close.
bool SolventLibraryDialog(Dialog* dialog, const DialogEvent& event);
