// Bounded text helpers: every formatted or copied text goes through these, so no
// buffer is ever written past its size, whatever the input length.
#pragma once

#include <cstddef>

// Copies src into dst (size bytes, zero included), cutting it to fit.
void CopyText(char* dst, size_t size, const char* src);
// Copies at most n bytes of src (stops early at a zero), cutting to fit.
void CopyTextN(char* dst, size_t size, const char* src, size_t n);
// snprintf into dst with the C locale's conventions (the process stays in "C"
// for LC_NUMERIC); the result is always terminated and cut to fit.
void FormatText(char* dst, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Case-insensitive (ASCII) comparison, as the native formats compare keys.
bool EqualsIgnoreCase(const char* a, const char* b);
bool StartsWith(const char* text, const char* prefix);
// The file-name part of path without folder and extension; both "/" and "\" separate
// folders (names read from files may carry either).
void BaseNameOf(const char* path, char* dest, size_t destSize);
