// Line access for the preparation formats; see text_lines.h.
#include "import/text_lines.h"

#include <cstring>

#include "document/sectioned_text.h"
#include "import/import_common.h"
#include "platform/text_util.h"

namespace {

// Lines are spans of offsets into CurrentText: NextTextLine hands them out, and the other
// functions read the bytes in place, so a TextLine holds only while CurrentText keeps the same
// text. ParseNumberLine finds the field boundaries and leaves each conversion to ParseField.
bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// A field as a number: optional blanks, a number strtod reads whole, optional blanks.
bool ParseField(const char* begin, const char* end, double* value) {
  while (begin < end && IsBlankChar(*begin)) ++begin;
  while (end > begin && IsBlankChar(end[-1])) --end;
  // At most 63 characters pass, which leaves room for the terminator.
  if (begin == end || end - begin >= 64) return false;
  char text[64];
  memcpy(text, begin, static_cast<size_t>(end - begin));
  text[end - begin] = '\0';
  // Only what a number is made of: strtod would also take "inf", "nan" and hex.
  for (const char* c = text; *c; ++c)
    if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '+' || *c == '-')) return false;
  char* stop = nullptr;
  double v = StrtodC(text, &stop);
  // "1.2.3" passes the character check, but the conversion stops at the second point, so the field
  // is refused here.
  if (stop == text || *stop != '\0') return false;
  *value = v;
  return true;
}

}  // namespace

bool NextTextLine(int* position, TextLine* line) {
  const char* d = CurrentText.data;
  int n = CurrentText.size;
  int p = *position;
  if (!d || p < 0 || p >= n) return false;
  int start = p;
  while (p < n && d[p] != '\r' && d[p] != '\n') ++p;
  line->start = start;
  line->length = p - start;
  // Testing CR before LF takes CR LF as one end: in "a\r\nb" the first line has length 1 and the
  // position moves to 3.
  if (p < n && d[p] == '\r') ++p;
  if (p < n && d[p] == '\n') ++p;
  *position = p;
  return true;
}

void TrimmedLineText(const TextLine& line, int from, char* dest, int destSize) {
  const char* d = CurrentText.data;
  // A from beyond the line is clamped to its end and gives an empty text.
  int begin = line.start + (from < line.length ? from : line.length);
  int end = line.start + line.length;
  while (begin < end && IsBlankChar(d[begin])) ++begin;
  while (end > begin && IsBlankChar(d[end - 1])) --end;
  CopyTextN(dest, static_cast<size_t>(destSize), d + begin, static_cast<size_t>(end - begin));
}

bool LineStartsWith(const TextLine& line, const char* prefix) {
  size_t n = strlen(prefix);
  return static_cast<size_t>(line.length) >= n && memcmp(CurrentText.data + line.start, prefix, n) == 0;
}

bool LineIsEmpty(const TextLine& line) {
  for (int i = 0; i < line.length; ++i)
    if (!IsBlankChar(CurrentText.data[line.start + i])) return false;
  return true;
}

// On failure *count is untouched, but values may already hold the fields before the bad one.
bool ParseNumberLine(const TextLine& line, char separator, double* values, int maxValues, int* count) {
  const char* p = CurrentText.data + line.start;
  const char* end = p + line.length;
  int k = 0;
  if (separator == ' ') {
    while (p < end) {
      while (p < end && IsBlankChar(*p)) ++p;
      if (p == end) break;
      const char* f = p;
      while (p < end && !IsBlankChar(*p)) ++p;
      if (k >= maxValues || !ParseField(f, p, &values[k])) return false;
      ++k;
    }
  } else {
    while (true) {
      const char* f = p;
      while (p < end && *p != separator) ++p;
      if (k >= maxValues || !ParseField(f, p, &values[k])) return false;
      ++k;
      // The end is tested only after a field is parsed, so "1,2," fails on its empty third field.
      if (p == end) break;
      ++p;  // past the separator
    }
  }
  *count = k;
  return k > 0;
}
