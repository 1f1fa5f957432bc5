// Both forms are correctly rounded from the exact binary value, as printf is; what
// the fast form does not cover (infinities and not-a-number) goes to printf.
#include "jobs/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// snprintf returns the length the full text would have, so a result of 400 or more is cut to the
// 399 characters the buffer really holds; a negative result appends nothing.
void AppendPrinted(std::string& out, const char* format, int decimals, double value) {
  char buffer[400];
  int n = snprintf(buffer, sizeof buffer, format, decimals, value);
  if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  // The largest finite double has 309 digits before the point, so with sign, point and six
  // decimals it takes 317 characters and fits.
  char buffer[400];
  if (std::isfinite(value)) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) {
      out.append(buffer, result.ptr);
      return;
    }
  }
  AppendPrinted(out, "%.*f", decimals, value);
}

void AppendExponent(std::string& out, double value) {
  char buffer[64];
  if (std::isfinite(value)) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    if (result.ec == std::errc()) {
      out.append(buffer, result.ptr);
      return;
    }
  }
  AppendPrinted(out, "%.*e", 6, value);
}

std::string GroupedDigits(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma precedes digit i when the digits left are a multiple of three: 1234567 gets one at i
    // = 1 (six left) and i = 4 (three left), giving 1,234,567. Testing i > 0 keeps 123 from
    // starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string CoresText(int cores) { return std::to_string(cores) + (cores == 1 ? " core" : " cores"); }
