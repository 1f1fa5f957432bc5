// Column text files: an abscissa followed by one or more ordinate columns on
// every line, separated by commas, semicolons, or runs of blanks and tabs. Each
// ordinate column becomes one spectrum.
#pragma once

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
// Reads the file into slots; 1 on success, -1 when the table has no room.
int ImportColumnFile(const char* path, bool preview, ColumnSeparator separator, const ColumnLayout& layout);
