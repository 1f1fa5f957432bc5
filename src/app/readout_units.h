// The units the cursor read-out names beside its values: those of the captions
// the plot shows, the X unit under the X axis and the data notation at the top.
#pragma once

#include <string>

// The unit an axis caption names: the text in its last parentheses ("nm" of
// "Wavelength (nm)"); for a CD notation written without one, the unit's own
// ("M-1 cm-1" for "Delta epsilon"); empty when the caption names none.
std::string ReadoutUnit(const char* caption);
