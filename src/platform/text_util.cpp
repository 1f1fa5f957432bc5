/*
 * Copies, formats, compares and splits text. CopyText and the buffer form of BaseNameOf both end
 * in CopyTextN, which cuts to the buffer and writes the terminating zero. Both forms of BaseNameOf
 * take their span from BaseNameSpan, which asks EndsFolder where folders end. No state is kept
 * between calls.
 */
#include "platform/text_util.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/limits.h"

void CopyText(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  CopyTextN(dst, size, src ? src : "", size - 1);
}

void CopyTextN(char* dst, size_t size, const char* src, size_t n) {
  if (size == 0) return;
  size_t len = 0;
  if (src) {
    while (len < n && len < size - 1 && src[len] != '\0') ++len;
    // memmove, since src may overlap dst, as when a buffer is shortened from its own tail.
    memmove(dst, src, len);
  }
  dst[len] = '\0';
}

void FormatText(char* dst, size_t size, const char* format, ...) {
  if (size == 0) return;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(dst, size, format, args);
  va_end(args);
  // A cut result returns n >= size and is already terminated; only a failed format is emptied.
  if (n < 0) dst[0] = '\0';
}

static char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
    // Both characters match here, so both texts end together; a shorter text already differed at
    // its zero.
    if (*a == '\0') return true;
  }
}

bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

std::string SeparatedField(const std::string& text, char separator) {
  if (separator == '\t') {
    std::string out = text;
    for (char& c : out)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // The cell 5" tube, A becomes "5"" tube, A".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

static bool EndsFolder(char c, PathOrigin origin) {
  switch (origin) {
    case PathOrigin::AnySystem: return c == '/' || c == '\\';
    case PathOrigin::ThisSystem: return c == '/';
    case PathOrigin::InstrumentFile: return c == '/' || c == '\\' || c == ':';
  }
  return c == '/';
}

// The base name's start in path and its length.
static size_t BaseNameSpan(const char* path, PathOrigin origin, const char** start) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (EndsFolder(*p, origin)) name = p + 1;
  // Searching from name ignores dots in folders: "run.1/scan" gives "scan", "run.1/a.b.txt" gives
  // "a.b", and ".txt" gives an empty name.
  const char* dot = strrchr(name, '.');
  size_t length = dot ? static_cast<size_t>(dot - name) : strlen(name);
  // The extension is already off, so it does not count towards the 255.
  if (origin == PathOrigin::InstrumentFile && length > 255) length = 255;
  *start = name;
  return length;
}

void BaseNameOf(const char* path, char* dest, size_t destSize, PathOrigin origin) {
  const char* start = nullptr;
  size_t length = BaseNameSpan(path ? path : "", origin, &start);
  // start points into path, where the extension may follow, so the length must go along.
  CopyTextN(dest, destSize, start, length);
}

std::string BaseNameOf(const char* path, PathOrigin origin) {
  const char* start = nullptr;
  size_t length = BaseNameSpan(path ? path : "", origin, &start);
  return std::string(start, length);
}

std::string FormatString(const char* format, ...) {
  char text[kTextSize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}
