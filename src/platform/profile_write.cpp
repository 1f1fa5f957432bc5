// Writing one key of a sectioned settings-style text file. The jobs use it to add
// summary and status keys to output files they have just written; the edit works
// on the whole file text in memory and the file is replaced through a temporary
// file, so an interrupted write never leaves half a file behind.
#include "platform/profile_write.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EqualsIgnoreCaseN(const char* a, size_t n, const char* b) {
  size_t bn = strlen(b);
  if (n != bn) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// One line of the text: [begin, contentEnd) without its line end, next = start of
// the following line.
struct Line {
  size_t begin;
  size_t contentEnd;
  size_t next;
};

Line LineAt(const std::string& text, size_t begin) {
  size_t end = text.find('\n', begin);
  Line line;
  line.begin = begin;
  if (end == std::string::npos) {
    line.contentEnd = text.size();
    line.next = text.size();
  } else {
    line.contentEnd = end;
    line.next = end + 1;
  }
  if (line.contentEnd > begin && text[line.contentEnd - 1] == '\r') --line.contentEnd;
  return line;
}

// Trims blanks of [b, e) in place.
void Trim(const std::string& text, size_t* b, size_t* e) {
  while (*b < *e && IsBlank(text[*b])) ++*b;
  while (*e > *b && IsBlank(text[*e - 1])) --*e;
}

// A section heading "[Name]" (blanks around allowed); yields the name's range.
bool IsSectionLine(const std::string& text, const Line& line, size_t* nameBegin, size_t* nameEnd) {
  size_t b = line.begin, e = line.contentEnd;
  Trim(text, &b, &e);
  if (b >= e || text[b] != '[') return false;
  size_t close = text.find(']', b + 1);
  if (close == std::string::npos || close >= e) return false;
  *nameBegin = b + 1;
  *nameEnd = close;
  Trim(text, nameBegin, nameEnd);
  return true;
}

bool IsEmptyLine(const std::string& text, const Line& line) {
  for (size_t i = line.begin; i < line.contentEnd; ++i)
    if (!IsBlank(text[i])) return false;
  return true;
}

}  // namespace

void SetProfileStringInText(std::string& text, const char* section, const char* key, const char* value) {
  // Find the section heading.
  size_t pos = 0;
  bool found = false;
  bool lastLineHasEnd = true;
  while (pos < text.size()) {
    Line line = LineAt(text, pos);
    size_t nb, ne;
    if (IsSectionLine(text, line, &nb, &ne) && EqualsIgnoreCaseN(text.data() + nb, ne - nb, section)) {
      lastLineHasEnd = line.next > line.contentEnd;
      pos = line.next;
      found = true;
      break;
    }
    pos = line.next;
  }
  if (!found) {
    // Keep the new heading on a line of its own when the last line has no end.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += "[";
    text += section;
    text += "]\r\n";
    text += key;
    text += "=";
    text += value;
    text += "\r\n";
    return;
  }
  // Walk the section's lines: replace the key's value, or remember where the
  // last non-empty line ends.
  size_t insertAt = pos;
  while (pos < text.size()) {
    Line line = LineAt(text, pos);
    size_t nb, ne;
    if (IsSectionLine(text, line, &nb, &ne)) break;
    if (!IsEmptyLine(text, line)) {
      size_t eq = text.find('=', line.begin);
      if (eq != std::string::npos && eq < line.contentEnd) {
        size_t kb = line.begin, ke = eq;
        Trim(text, &kb, &ke);
        if (EqualsIgnoreCaseN(text.data() + kb, ke - kb, key)) {
          text.replace(eq + 1, line.contentEnd - (eq + 1), value);
          return;
        }
      }
      insertAt = line.next;
      lastLineHasEnd = line.next > line.contentEnd;
    }
    pos = line.next;
  }
  std::string entry;
  if (!lastLineHasEnd) entry += "\r\n";
  entry += key;
  entry += "=";
  entry += value;
  entry += "\r\n";
  text.insert(insertAt, entry);
}

bool WriteProfileString(const char* path, const char* section, const char* key, const char* value) {
  if (!path || !section || !key || !value) return false;
  std::string text;
  if (FILE* in = fopen(path, "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    bool failed = ferror(in) != 0;
    fclose(in);
    if (failed) return false;
  }
  SetProfileStringInText(text, section, key, value);
  std::string temporary = std::string(path) + ".tmp-profile";
  FILE* out = fopen(temporary.c_str(), "wb");
  if (!out) return false;
  bool ok = fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = (fclose(out) == 0) && ok;
  if (!ok || rename(temporary.c_str(), path) != 0) {
    remove(temporary.c_str());
    return false;
  }
  return true;
}
