#include "platform/text_util.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CopyText(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  CopyTextN(dst, size, src ? src : "", size - 1);
}

void CopyTextN(char* dst, size_t size, const char* src, size_t n) {
  if (size == 0) return;
  size_t len = 0;
  if (src) {
    while (len < n && len < size - 1 && src[len] != '\0') ++len;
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
  if (n < 0) dst[0] = '\0';
}

static char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
    if (*a == '\0') return true;
  }
}

bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

void BaseNameOf(const char* path, char* dest, size_t destSize) {
  const char* name = path ? path : "";
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  const char* dot = strrchr(name, '.');
  CopyTextN(dest, destSize, name, dot ? static_cast<size_t>(dot - name) : strlen(name));
}
