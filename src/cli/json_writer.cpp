// JSON texts built by hand: the output is small, and its numbers must be
// printed exactly as the rest of the program prints doubles that read back.
#include "cli/json_writer.h"

#include <cmath>
#include <cstdio>

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when the bytes there
// are not one (then they are Latin-1 characters).
size_t Utf8SequenceAt(const std::string& text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  // A sequence cut off by the end of the text counts as none: a final 0xC2 gives n = 2, i + 2
  // passes the size, and the caller writes the byte as Latin-1. This test also keeps the loop
  // below inside the string.
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

// Bytes from 0x80 up are tried as UTF-8 first and copied whole if they fit; the rest go through
// the switch one at a time, which escapes them or widens them from Latin-1.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Units the program names itself ("Temperature (°C)") are UTF-8 already.
    if (size_t n = c >= 0x80 ? Utf8SequenceAt(text, i) : 0) {
      out.append(text, i, n);
      // The loop's own ++i takes the last byte: for C2 B0 (the degree sign) n is 2, so i moves by
      // one here and by one there.
      i += n - 1;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escape[8];
          snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else if (c >= 0x80) {
          // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xE9 gives 0xC0 | 3 =
          // C3 and 0x80 | 0x29 = A9.
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[40];
  // Seventeen significant digits identify a double, so 0.1 prints as 0.10000000000000001. The
  // decimal point follows the C locale setting, which must stay "C" for the text to be valid JSON.
  snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string JsonNumbers(const double* values, int count) {
  std::string out = "[";
  for (int k = 0; k < count; ++k) {
    if (k) out += ",";
    out += JsonNumber(values[k]);
  }
  return out + "]";
}

std::string JsonNumbers(const std::vector<double>& values) {
  return JsonNumbers(values.data(), static_cast<int>(values.size()));
}

std::string JsonStrings(const std::vector<std::string>& texts) {
  std::vector<std::string> items;
  for (const std::string& t : texts) items.push_back(JsonString(t));
  return JsonArray(items);
}

// Items are joined as they stand, so plain text must pass through JsonString first, as JsonStrings
// does.
std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    out += items[i];
  }
  return out + "]";
}

// The key is escaped here but the value is not checked, and a key added twice appears twice. A
// non-empty body means that a member precedes this one and a comma is due.
JsonObject& JsonObject::Add(const char* key, const std::string& json) {
  if (!body.empty()) body += ",";
  body += JsonString(key) + ":" + json;
  return *this;
}

JsonObject& JsonObject::AddString(const char* key, const std::string& text) { return Add(key, JsonString(text)); }

JsonObject& JsonObject::AddNumber(const char* key, double value) { return Add(key, JsonNumber(value)); }

JsonObject& JsonObject::AddInt(const char* key, long long value) { return Add(key, std::to_string(value)); }

JsonObject& JsonObject::AddBool(const char* key, bool value) { return Add(key, value ? "true" : "false"); }

void PrintJsonLine(const JsonObject& object) {
  std::string line = object.Text() + "\n";
  fputs(line.c_str(), stdout);
  // Flushed per line, so that a script reading through a pipe gets each result when it is printed,
  // not when the buffer fills.
  fflush(stdout);
}
