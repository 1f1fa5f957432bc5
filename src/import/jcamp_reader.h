// Reading single-spectrum JCAMP-DX files: the labelled header and the
// "(X++(Y..Y))" table, plain or in the compressed character forms.
#pragma once

#include <vector>

#include "import/import_common.h"

ImportResult ReadJcampDx(const char* path, ImportedSpectrum* out);

// The values of one table line in order (the abscissa first), decoded from the
// plain, packed, squeezed, difference and duplicate forms. endsInDifference is
// set when the line's last value was written as a difference: the next line
// then starts with a check value that repeats it.
struct JcampLine {
  std::vector<double> values;
  bool endsInDifference;
};
// Decodes text[0..length); lastY carries the previous ordinate across lines (the
// base of a difference that opens a line). At most maxValues values are kept.
void DecodeJcampLine(const char* text, int length, double* lastY, size_t maxValues, JcampLine* line);
