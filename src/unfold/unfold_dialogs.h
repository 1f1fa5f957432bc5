// Job Control > "Unfolding fit…" and "Singular values…": the dialogs that build
// the jobs' requests from the open document, check them with the rules
// velmora-cli applies, and the commands that run them behind the progress dialog.
#pragma once

#include <string>

#include "platform/dialogs.h"

// What the dialogs showed last, as typed; kept for the next opening, and in the
// settings store for the next session. The output file is proposed anew for
// each document, in the folder of the dialog's last output.
struct UnfoldDialogSettings {
  int model = 0;  // index in the model list: thermal, chemical
  int unit = 0;   // index in the unit list: as the file states, °C, K, M
  std::string wavelength, from, to;
  std::string heatCapacity = "0";
  bool fitHeatCapacity = false;
  std::string temperature = "25";
  std::string values;
};
struct SvdDialogSettings {
  std::string from, to;
  std::string basis = "3";
};
extern UnfoldDialogSettings UnfoldDialogState;
extern SvdDialogSettings SvdDialogState;
void ResetUnfoldDialogStates();

// The procedures of IDD_UNFOLD_DIALOG and IDD_SVD_DIALOG: Start checks the
// fields, shows the first problem and keeps the dialog open, or stores them and
// ends the dialog with 1.
bool UnfoldDialog(Dialog* dialog, const DialogEvent& event);
bool SvdDialog(Dialog* dialog, const DialogEvent& event);

// The menu commands: the document must be saved as shown (the jobs read its
// file), then the dialog, then the run, which opens its output.
void UnfoldCommand();
void SvdCommand();
