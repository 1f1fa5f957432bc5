// Writes one key of a sectioned text file in place, the way the jobs add their
// summary and error keys to files they have written or read.
#pragma once

#include <string>

// An existing key (matched without regard to case) has its value replaced; a
// missing key of an existing section is inserted as "Key=Value" after the last
// non-empty line of that section; a missing section is appended at the end as
// "[Name]" CR LF "Key=Value" CR LF. Returns false when the file cannot be
// read or rewritten.
bool WriteProfileString(const char* path, const char* section, const char* key, const char* value);

// The same edit on a file's text held in memory (inserted lines end in CR LF).
void SetProfileStringInText(std::string& text, const char* section, const char* key, const char* value);
