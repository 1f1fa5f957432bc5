// The numbers of velmora-cli's command lines, checked before anything is
// loaded: a text that is not wholly a number, a count beyond its range (parsed
// into a wider type first, never wrapped), a number that reads as infinite or
// not-a-number, a step outside what the data model can hold. Each check turns
// the value down as a usage error: the parser's message, exit code 2.
#pragma once

#include <string>

namespace CLI {
class App;
}

// Whole numbers from min to max.
void RequireCountIn(CLI::App* app, const char* name, long long min, long long max);
// Finite numbers above zero: lengths, weights, tolerances.
void RequirePositiveNumber(CLI::App* app, const char* name);
// Finite numbers from min to max.
void RequireNumberIn(CLI::App* app, const char* name, double min, double max);
// The options of the jobs, whose texts that are no number at all keep the
// dialogs' own rules and messages: a whole number beyond an int is refused,
// never wrapped; a number that reads as infinite or not-a-number, or with
// anything after it, is refused.
void RequireWholeCount(CLI::App* app, const char* name);
void RequireFiniteNumber(CLI::App* app, const char* name);

// The whole text as one finite number; false for anything else.
bool ReadFiniteNumber(const std::string& text, double* value);
// The whole text as one whole number (a leading + allowed) that fits a long
// long; false for anything else, *overflow set when only the size was wrong.
bool ReadWholeNumber(const std::string& text, long long* value, bool* overflow);
// "A:B" as two finite numbers; false for anything else.
bool ReadNumberPair(const std::string& text, double* a, double* b);
// "A:B" as two whole numbers that fit an int; on false, *problem says why
// ("out of range" or "not two whole numbers").
bool ReadCountPair(const std::string& text, int* a, int* b, std::string* problem);
