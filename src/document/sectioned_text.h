// The current file held whole in memory and the primitives that readers pull
// values from: a section-and-key lookup, a token scanner, a rest-of-line scanner
// and a number check. The lookup rules are part of the native file formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct SectionedText {
  const char* data;  // the file's bytes, no terminator added
  int32_t size;      // every scan stops here
};

// The one current text; readers work on it.
extern SectionedText CurrentText;

// Reads a whole file into a new buffer and makes it current, remembering the
// previous one in *saved. On failure shows the "Open" message (unless quiet) and
// returns false; the previous text stays current.
bool LoadTextFile(const char* path, bool quiet, SectionedText* saved);
// A file of which only the first bytes are current so far.
struct TextFileRest {
  int fd = -1;       // open while bytes are left; -1 when the whole file is current
  size_t size = 0;   // the file's size when it was opened
};
// LoadTextFile that reads at most prefixBytes; when the file is longer, its
// prefix is current and *rest keeps it open for ReadTextFileRest or
// CloseTextFileRest.
bool LoadTextFilePrefix(const char* path, bool quiet, size_t prefixBytes, SectionedText* saved, TextFileRest* rest);
// Reads the rest of the file into the current text and closes it; false after
// the memory message (unless quiet), the prefix still current.
bool ReadTextFileRest(TextFileRest* rest, bool quiet);
void CloseTextFileRest(TextFileRest* rest);
// Frees the buffer of the current text and makes *saved current again.
void RestoreText(const SectionedText* saved);
// Makes a caller-owned buffer current (tests, fuzzers, the configuration text);
// returns the previous text.
SectionedText UseText(const char* data, int32_t size);

int GetSectionValue(const char* section, const char* key, const char* defaultValue, char* dest, int destSize);
int ReadToken(int position, char* dest, int destSize);
int ReadRestOfLine(int position, char* dest, int destSize);
int ParseNumber(const char* text, double* result);
// ParseNumber of a text of length characters (no terminator needed).
int ParseNumberText(const char* text, int length, double* result);
// ReadToken followed by ParseNumber of the token, without copying it: returns the
// new position; *isNumber is what ParseNumber returned, and *result is set only then.
int ReadNumberToken(int position, double* result, int* isNumber);
// Reads one line from a stream, up to and including its line feed; buffer holds
// at least 2001 characters. Returns the number of characters stored.
int ReadTextLine(FILE* stream, char* buffer);
// First occurrence of an exact text in the current text at or after from; -1 when absent.
int FindText(const char* text, int from = 0);
