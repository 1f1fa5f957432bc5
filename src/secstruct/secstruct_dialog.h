// Job Control > "Secondary structure...": the dialog that names the reference
// set, the method, the range and the output file, and the command that shows it
// and runs the job on the open spectrum document.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "secstruct/secstruct_estimate.h"

// What the dialog showed last; kept for the next opening.
struct SecstructDialogSettings {
  std::string reference;
  SecstructMethod method;
  std::string from, to;    // as typed; empty: no limit
  std::string outputFile;  // full path; proposed anew for each document
  // The sample, filled anew from each document's own header: a value typed for
  // another file is never taken for this one.
  int unit;                // 0: as the data notation says, else 1 + CdUnit
  std::string concentration, path, mrw, mw, residues;
  std::string exclude;     // reference proteins left out, kept
};
extern SecstructDialogSettings SecstructDialogState;
void ResetSecstructDialogState();

// The procedure of IDD_SECSTRUCT_DIALOG; Start ends it with 1 after the fields
// were checked and stored in SecstructDialogState.
bool SecstructDialog(Dialog* dialog, const DialogEvent& event);
// The menu command: asks to save changes, shows the dialog, runs the job on
// the spectrum or on every column of a data matrix (then also writing the
// table of the results beside the output, as .tsv and .csv), and tells the
// estimate's warnings.
void SecstructCommand();
