// Line-by-line access to the current text for the readers of the preparation
// formats (databank files, exports with property blocks, described columns).
// Every read stays inside the text; a line never includes its line end.
#pragma once

struct TextLine {
  int start;   // offset in the current text
  int length;  // bytes before the line end
};

// The line at *position; moves *position past its end (one CR LF, LF or CR).
// False at the end of the text.
bool NextTextLine(int* position, TextLine* line);
// The line's bytes, cut to fit, with blanks and tabs trimmed at both ends.
void TrimmedLineText(const TextLine& line, int from, char* dest, int destSize);
bool LineStartsWith(const TextLine& line, const char* prefix);
bool LineIsEmpty(const TextLine& line);  // nothing but blanks and tabs
// Splits the line into numbers separated by `separator` (' ' for runs of blanks
// and tabs); blanks around a field are allowed. False when a field is not a
// whole number in the C locale, or the line holds none or more than maxValues.
bool ParseNumberLine(const TextLine& line, char separator, double* values, int maxValues, int* count);
