// The JSON that velmora-cli prints for scripts: one object per result on one
// line (JSON Lines when there are several), numbers that read back exactly,
// null for what has no value.
#pragma once

#include <string>
#include <vector>

// A quoted JSON string, always valid UTF-8. The program's texts are
// single-byte: bytes above 127 are taken as Latin-1, unless they form a UTF-8
// sequence.
std::string JsonString(const std::string& text);
// "%.17g", or null for a value that is not finite.
std::string JsonNumber(double value);
std::string JsonNumbers(const double* values, int count);
std::string JsonNumbers(const std::vector<double>& values);
std::string JsonStrings(const std::vector<std::string>& texts);

// Members added in order; values are JSON texts already (from the functions
// above, another JsonObject's Text(), or a literal such as "null").
struct JsonObject {
  std::string body;
  JsonObject& Add(const char* key, const std::string& json);
  JsonObject& AddString(const char* key, const std::string& text);
  JsonObject& AddNumber(const char* key, double value);
  JsonObject& AddInt(const char* key, long long value);
  JsonObject& AddBool(const char* key, bool value);
  std::string Text() const { return "{" + body + "}"; }
};
// "[a,b,...]" of JSON texts.
std::string JsonArray(const std::vector<std::string>& items);
// Prints one result as a line of standard output.
void PrintJsonLine(const JsonObject& object);
