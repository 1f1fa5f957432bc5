// The data matrix dialogs: the header of a data matrix, and the spectrum
// selection that collects library files (with a preview of the file under the
// caret) and loads them into the open document on OK.
#pragma once

// Data matrix parameters (command 117). Returns 1 when OK changed the header.
int DataMatrixDialog();

// Select spectrum (1100) and Add spectrum (113). Returns the number of files
// that loaded (each load that did not fail sets modified); 0 after Cancel.
int SpectrumSelectionDialog();

// The preview check box is remembered while the program runs; start-up and the
// tests bring it back to off and forget the last previewed file.
void ResetSpectrumSelectionState();

// Formats a preview label: "%.1lf" when 0 <= log10 |value| < limit, otherwise
// "%.1E" (so 0 and magnitudes below 1 print in exponent form).
void FormatPreviewLabel(char* dest, int destSize, double value, int limit);
