// The spectrum editor: the header of a spectrum document, adding and editing
// Gaussian components, and the intensity multiplier of a spectrum. The dialogs
// edit working values; the table changes only when a dialog ends with OK.
#pragma once

#include "document/spectrum_table.h"
#include "platform/dialogs.h"

// The header dialogs fill this from the header before they open and edit only
// it; the caller copies it back when the dialog ends with OK.
extern DocumentHeader HeaderWorkingCopy;

// Settings-store keys whose value names are the entries of the two lists.
extern const char* const kSolventListKey;
extern const char* const kDataNotationListKey;

// Spectrum data (command 115): the whole header. Returns 1 when OK changed it.
int SpectrumDataDialog();
// Add Gaussian (command 114): one new component at the end of the table.
void AddGaussian();
// Activation of a Gaussian entry.
void EditGaussian(int index);
// Activation of a Spectrum entry (of any document kind).
void EditSpectrumIntensity(int index);

// Shared with the data matrix header: the value names of key into a combo box,
// and the data notation as OK reads it. A notation typed rather than picked is
// stored in the Data notation list so that the next dialog offers it.
void FillListFromSettings(Dialog* dialog, int id, const char* key);
void ReadDataNotation(Dialog* dialog, int id, char* dest, int destSize);
// Reads an edit box as a number ("%lf"); a text that is not a finite number
// leaves *value as it was. True when the value was read.
bool ReadNumberField(Dialog* dialog, int id, double* value);
