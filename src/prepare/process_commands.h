// The Process menu: one dialog per preparation step, acting on the ticked
// spectra of the open document (or the current row when none is ticked). The
// dialogs remember their parameters in the settings store under kProcessKey.
#pragma once

#include "platform/dialogs.h"

extern const char* const kProcessKey;

// Runs the step of a Process menu command (kCmdProcess...); the results join
// the list and the plot when the command ends.
void ProcessCommand(int command);
// The spectra a step acts on: the ticked ones with points (not the summarized
// spectrum of a spectrum document), else the current row when it has points.
int ProcessTargets(int* slots, int capacity);

// The dialog procedures; OK stores the parameters and ends with 1.
bool ProcessBlankDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessAverageDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessZeroDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessSmoothDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessHtDialog(Dialog* dialog, const DialogEvent& event);
bool ProcessUnitsDialog(Dialog* dialog, const DialogEvent& event);
