// Number checks of velmora-cli's options.
#include "cli/cli_numbers.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A validator whose check returns "" for a good text, else the reason. The help
// shows the option's value as kind alone (NUMBER, INT), whatever it is read into.
void Check(CLI::App* app, const char* name, const char* kind, std::function<std::string(const std::string&)> check) {
  app->get_option(name)->check(CLI::Validator([check](std::string& text) { return check(text); }, ""))->type_name(kind);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

bool ReadFiniteNumber(const std::string& text, double* value) {
  // strtod, not from_chars: it reads what the "%lf" scans of the dialogs read
  // (leading blanks, a leading +, hexadecimal), in the C locale the program runs in.
  char* end = nullptr;
  double v = strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ReadWholeNumber(const std::string& text, long long* value, bool* overflow) {
  *overflow = false;
  const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  auto parsed = std::from_chars(begin, end, *value);
  if (parsed.ptr != end || begin == end) return false;
  if (parsed.ec == std::errc::result_out_of_range) *overflow = true;
  return parsed.ec == std::errc();
}

bool ReadNumberPair(const std::string& text, double* a, double* b) {
  size_t colon = text.find(':');
  return colon != std::string::npos && ReadFiniteNumber(text.substr(0, colon), a) &&
         ReadFiniteNumber(text.substr(colon + 1), b);
}

bool ReadCountPair(const std::string& text, int* a, int* b, std::string* problem) {
  size_t colon = text.find(':');
  long long values[2] = {0, 0};
  bool overflow[2] = {false, false};
  bool read = colon != std::string::npos && ReadWholeNumber(text.substr(0, colon), &values[0], &overflow[0]) &&
              ReadWholeNumber(text.substr(colon + 1), &values[1], &overflow[1]);
  bool fits = read && values[0] >= INT_MIN && values[0] <= INT_MAX && values[1] >= INT_MIN && values[1] <= INT_MAX;
  if (!fits) {
    *problem = read || overflow[0] || overflow[1] ? "out of range" : "not two whole numbers";
    return false;
  }
  *a = static_cast<int>(values[0]);
  *b = static_cast<int>(values[1]);
  return true;
}

void RequireCountIn(CLI::App* app, const char* name, long long min, long long max) {
  Check(app, name, "INT", [min, max](const std::string& text) {
    long long value = 0;
    bool overflow = false;
    if (!ReadWholeNumber(text, &value, &overflow) && !overflow) return Quoted(text) + " is not a whole number";
    if (overflow || value < min || value > max)
      return Quoted(text) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
    return std::string();
  });
}

void RequirePositiveNumber(CLI::App* app, const char* name) {
  Check(app, name, "NUMBER", [](const std::string& text) {
    double value = 0;
    if (!ReadFiniteNumber(text, &value)) return Quoted(text) + " is not a finite number";
    if (!(value > 0)) return Quoted(text) + " is not above zero";
    return std::string();
  });
}

void RequireNumberIn(CLI::App* app, const char* name, double min, double max) {
  Check(app, name, "NUMBER", [min, max](const std::string& text) {
    double value = 0;
    if (!ReadFiniteNumber(text, &value)) return Quoted(text) + " is not a finite number";
    if (value < min || value > max) {
      char range[96];
      snprintf(range, sizeof range, " is out of range (%g to %g)", min, max);
      return Quoted(text) + range;
    }
    return std::string();
  });
}

void RequireWholeCount(CLI::App* app, const char* name) {
  Check(app, name, "INT", [](const std::string& text) {
    // Parsed into a wider type first, so that a value beyond an int is caught
    // instead of wrapped; a text that is no number at all is left to the
    // dialog's own rule and message.
    long long value = 0;
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    auto parsed = std::from_chars(begin, end, value);
    if (parsed.ec == std::errc::result_out_of_range ||
        (parsed.ec == std::errc() && parsed.ptr == end && (value < INT_MIN || value > INT_MAX)))
      return Quoted(text) + " is out of range";
    // A number with something after it would be read as the number alone.
    if (parsed.ec == std::errc() && parsed.ptr != end) return Quoted(text) + " is not a whole number";
    return std::string();
  });
}

void RequireFiniteNumber(CLI::App* app, const char* name) {
  Check(app, name, "NUMBER", [](const std::string& text) {
    // "inf", "nan" and numbers beyond a double would pass the dialog's scan;
    // other texts are left to the dialog's own rule and message.
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    if (end != text.c_str() && (!std::isfinite(value) || *end != '\0')) return Quoted(text) + " is not a finite number";
    return std::string();
  });
}
