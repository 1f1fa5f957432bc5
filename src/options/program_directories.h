// The program directories: where spectra, data matrices and job outputs are
// looked for and put, edited in IDD_OPTIONS_DIR.
#pragma once

#include "platform/dialogs.h"

// Options, "&Directory" (118): the dialog, modal.
void DirectoryOptionsCommand();
// The procedure of IDD_OPTIONS_DIR. The edits are read-only: a folder comes in
// only through Select. OK stores all three; Cancel and the close box change nothing.
bool DirectoryOptionsDialog(Dialog* dialog, const DialogEvent& event);
