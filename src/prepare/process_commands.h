// The Process menu: one dialog per preparation step. A step turns the open
// document into its result, so that every row stays in the unit the header
// states and the summarized spectrum stays the sum of the rows: Subtract blank
// replaces each ticked sample (or the current row) by sample - blank and drops
// the blank's row; Average replaces the averaged rows by their mean and a
// standard deviation row that is never summed (intensity 0, unticked); Zero,
// Smooth and HT cut-off change the rows they act on in place; Convert units
// converts every spectrum and Gaussian band, and the header's notation and
// sample parameters follow. A refused step changes nothing. The dialogs
// remember their parameters in the settings store under kProcessKey; Convert
// units starts from the document's own sample parameters.
#pragma once

#include "platform/dialogs.h"

extern const char* const kProcessKey;

// Runs the step of a Process menu command (kCmdProcess...); the results join
// the list and the plot when the command ends.
void ProcessCommand(int command);
// The spectra a step acts on: the ticked ones with points (not the summarized
// spectrum of a spectrum document), else the current row when it has points
// (the summarized spectrum only when the document has no other row).
int ProcessTargets(int* slots, int capacity);

// The dialog procedures; OK stores the parameters and ends with 1.
bool ProcessBlankDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessAverageDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessZeroDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessSmoothDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessHtDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessUnitsDialog(Dialog* dialog, const DialogEvent& event);
