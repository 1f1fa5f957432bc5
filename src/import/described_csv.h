// Column files that open with a few lines describing the sample (a name, a
// sequence, a solvent, ...) before their rows of numbers, and may end with
// notes after them: "x,y" rows separated by commas, semicolons or tabs.
#pragma once

#include <vector>

#include "import/import_common.h"

// Up to this many description lines may come before the first row.
constexpr int kMaxDescriptionLines = 30;

// The current text opens with at most kMaxDescriptionLines lines that are not
// rows of numbers (none of them a "[Section]" heading of the native files),
// followed by at least two rows of an abscissa and the same number of
// ordinates. Gives the separator.
bool IsDescribedColumnFile(char* separator);
// Of a text that is the first lines of a longer file: false only when those
// lines already rule the layout out.
bool DescribedLayoutMayFollow();
// One spectrum per ordinate column; the first description line becomes the
// substance, all of them, joined by "; ", the annotation.
ImportResult ReadDescribedColumnFile(const char* path, char separator, std::vector<ImportedSpectrum>* out);
