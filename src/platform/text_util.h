// Bounded text helpers: every formatted or copied text goes through these, so no
// buffer is ever written past its size, whatever the input length.
#pragma once

#include <cstddef>
#include <string>

// Copies src into dst (size bytes, zero included), cutting it to fit.
void CopyText(char* dst, size_t size, const char* src);
// Copies at most n bytes of src (stops early at a zero), cutting to fit.
void CopyTextN(char* dst, size_t size, const char* src, size_t n);
// snprintf into dst with the C locale's conventions (the process stays in "C"
// for LC_NUMERIC); the result is always terminated and cut to fit.
void FormatText(char* dst, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// printf into a string, cut as the program's texts are (kTextSize - 1 characters).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Case-insensitive (ASCII) comparison, as the native formats compare keys.
bool EqualsIgnoreCase(const char* a, const char* b);
bool StartsWith(const char* text, const char* prefix);
// One cell of a table for spreadsheets whose cells separator divides. With
// ',' it is quoted when it holds a comma, a quote or a line end, its quotes
// doubled; with '\t' its tabs and line ends become blanks, since such tables
// have no quoting.
std::string SeparatedField(const std::string& text, char separator);
// Where a path comes from decides what separates its folders.
enum class PathOrigin {
  // A name that may have been written on any system (spectrum names, the names
  // files record): "/" and "\" both separate folders.
  AnySystem,
  // A path given on this system's command line: only "/" separates folders,
  // since "\" may be part of a file name here.
  ThisSystem,
  // The path an instrument file is imported under, split as the path splitter
  // of those formats does: a drive ("C:") ends a folder too, and the name is cut
  // to 255 characters.
  InstrumentFile,
};
// The file-name part of path without folder and extension (cut to fit dest).
void BaseNameOf(const char* path, char* dest, size_t destSize, PathOrigin origin = PathOrigin::AnySystem);
std::string BaseNameOf(const char* path, PathOrigin origin = PathOrigin::AnySystem);
