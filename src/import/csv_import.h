// Column text files: an abscissa followed by one or more ordinate columns on
// every line, separated by commas, semicolons, or runs of blanks and tabs. Each
// ordinate column becomes one spectrum.
#pragma once

#include <vector>

#include "import/import_common.h"

// The separator of a column file; Blanks stands for runs of blanks and tabs.
enum class ColumnSeparator { Comma, Semicolon, Blanks };

struct ColumnLayout {
  int columns;  // ordinate columns: separators (or blank runs) of the first line
  int lines;    // lines that are not empty
};

// Every line must have the first line's count (at least one) or none at all.
bool CountColumns(ColumnSeparator separator, ColumnLayout* layout);
// Copies the field at position (cut to fit) up to the next separator or line
// end. Returns the position after the separator, or of the line end, which is
// not consumed: the fields of a line never run on into the next one.
int ReadSeparatedField(int position, char* dest, int destSize, char separator);
// One spectrum per ordinate column, named by its heading or after the file, its
// header fields "Unknown"; a file longer than a slot comes thinned (keptEvery).
ImportResult ReadColumnFile(const char* path, ColumnSeparator separator, const ColumnLayout& layout,
                            std::vector<ImportedSpectrum>* out);
