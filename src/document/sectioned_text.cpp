// The current file held whole in memory and the primitives that pull values out
// of it. Every scan is bounded by the text's size (the buffer has no terminator),
// and every value, token or line is cut to fit its destination. The lookup rules
// (first heading anywhere, key anywhere after it, through later sections) are what
// the native writers rely on to place their keys.
#include "document/sectioned_text.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

SectionedText CurrentText = {nullptr, 0};

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

void ShowOpenError(const char* text) {
  ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
}

void ReportCannotOpen(const char* path, bool quiet) {
  if (quiet) return;
  char message[kTextSize];
  FormatText(message, sizeof message, "Can't open file: %s.", path);
  ShowOpenError(message);
}

void ReportTooLarge(const char* path, long long size, bool quiet) {
  if (quiet) return;
  char message[kTextSize];
  FormatText(message, sizeof message,
             "File %s has %lld bytes; no file the program reads holds more than %lld bytes (%lld MB).\n"
             "Loading aborted.",
             path, size, kMaxFileBytes, kMaxFileBytes / (1024 * 1024));
  ShowOpenError(message);
}

void ReportNoMemory(bool quiet) {
  if (!quiet) ShowOpenError("Can't allocate memory\nfor file buffer.");
}

// Stores data[from, from + length) into dest, cut to destSize - 1 characters.
// Returns the number of characters stored.
int StoreRange(int from, int length, char* dest, int destSize) {
  if (!dest || destSize <= 0) return 0;
  if (length > destSize - 1) length = destSize - 1;
  if (length < 0) length = 0;
  if (length > 0) memcpy(dest, CurrentText.data + from, static_cast<size_t>(length));
  dest[length] = '\0';
  return length;
}

int ClampPosition(int position) {
  if (position < 0) return 0;
  if (position > CurrentText.size) return CurrentText.size;
  return position;
}

// First position at or after from where pattern (already upper case) matches the
// text compared in upper case; -1 when absent.
int FindUpper(const std::string& pattern, int from) {
  int n = static_cast<int>(pattern.size());
  int size = CurrentText.size;
  if (n == 0 || n > size) return -1;
  for (int p = from; p <= size - n; ++p) {
    int k = 0;
    while (k < n && UpperAscii(CurrentText.data[p + k]) == pattern[static_cast<size_t>(k)]) ++k;
    if (k == n) return p;
  }
  return -1;
}

std::string UpperCopy(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = UpperAscii(c);
  return s;
}

// Positions of one character ("=" or "[") in the current text, ascending, built
// on first use. A key occurrence that matches ends in blanks and an "=", and the
// first such "=" belongs to the first matching occurrence (a key holds no "="); a
// block heading starts with "[". So a lookup of an absent key or a search for a
// late heading walks these positions instead of scanning the whole text, and a
// large job output reloads in linear time.
struct CharIndex {
  explicit CharIndex(char indexed) : c(indexed) {}
  char c;
  const char* data = nullptr;
  int32_t size = -1;
  std::vector<int> positions;
};
CharIndex equalsIndex('=');
CharIndex bracketIndex('[');

void ForgetIndex(CharIndex* index) {
  index->data = nullptr;
  index->size = -1;
  index->positions.clear();
}

void ForgetIndexes() {
  ForgetIndex(&equalsIndex);
  ForgetIndex(&bracketIndex);
}

const std::vector<int>& CurrentPositions(CharIndex* index) {
  if (index->data != CurrentText.data || index->size != CurrentText.size) {
    index->positions.clear();
    const char* data = CurrentText.data;
    int size = CurrentText.size;
    for (int p = 0; p < size; ++p) {
      const void* hit = memchr(data + p, index->c, static_cast<size_t>(size - p));
      if (!hit) break;
      p = static_cast<int>(static_cast<const char*>(hit) - data);
      index->positions.push_back(p);
    }
    index->data = CurrentText.data;
    index->size = CurrentText.size;
  }
  return index->positions;
}

// First position q >= from + key length holding "=" after the upper-case key and
// blanks, with the key starting at or after from; -1 when there is none.
int FindKeyEquals(const std::string& upperKey, int from) {
  const std::vector<int>& positions = CurrentPositions(&equalsIndex);
  int n = static_cast<int>(upperKey.size());
  const char* data = CurrentText.data;
  auto it = std::lower_bound(positions.begin(), positions.end(), from + n);
  for (; it != positions.end(); ++it) {
    int b = *it;
    while (b > from && IsBlank(data[b - 1])) --b;
    int start = b - n;
    if (start < from) continue;
    int k = 0;
    while (k < n && UpperAscii(data[start + k]) == upperKey[static_cast<size_t>(k)]) ++k;
    if (k == n) return *it;
  }
  return -1;
}

}  // namespace

namespace {

// Reads into block[from, to) as far as the file goes; a file that shrank
// meanwhile keeps what was read. Returns the end of what was read.
size_t ReadInto(int fd, char* block, size_t from, size_t to) {
  size_t got = from;
  while (got < to) {
    ssize_t n = read(fd, block + got, to - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

bool LoadTextFilePrefix(const char* path, bool quiet, size_t prefixBytes, SectionedText* saved, TextFileRest* rest) {
  rest->fd = -1;
  rest->size = 0;
  if (!path) path = "";
  // Only regular files: a directory or a pipe would fail to size or block the read.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    ReportCannotOpen(path, quiet);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    ReportCannotOpen(path, quiet);
    return false;
  }
  // Sized before it is read: reading a file of a gigabyte whole only to find
  // that it is none of the formats would take the memory and the time of it.
  if (st.st_size > kMaxFileBytes) {
    close(fd);
    ReportTooLarge(path, static_cast<long long>(st.st_size), quiet);
    return false;
  }
  size_t size = static_cast<size_t>(st.st_size);
  size_t first = std::min(size, prefixBytes);
  char* block = static_cast<char*>(calloc(first > 0 ? first : 1, 1));
  if (!block) {
    close(fd);
    ReportNoMemory(quiet);
    return false;
  }
  size_t got = ReadInto(fd, block, 0, first);
  if (first < size && got == first) {
    rest->fd = fd;
    rest->size = size;
  } else {
    close(fd);
  }
  if (saved) *saved = CurrentText;
  ForgetIndexes();
  CurrentText.data = block;
  CurrentText.size = static_cast<int32_t>(got);
  return true;
}

bool ReadTextFileRest(TextFileRest* rest, bool quiet) {
  if (rest->fd < 0) return true;
  size_t from = static_cast<size_t>(CurrentText.size);
  char* block = static_cast<char*>(realloc(const_cast<char*>(CurrentText.data), rest->size));
  if (!block) {
    CloseTextFileRest(rest);
    ReportNoMemory(quiet);
    return false;
  }
  size_t got = ReadInto(rest->fd, block, from, rest->size);
  CloseTextFileRest(rest);
  ForgetIndexes();
  CurrentText.data = block;
  CurrentText.size = static_cast<int32_t>(got);
  return true;
}

void CloseTextFileRest(TextFileRest* rest) {
  if (rest->fd >= 0) close(rest->fd);
  rest->fd = -1;
}

bool LoadTextFile(const char* path, bool quiet, SectionedText* saved) {
  TextFileRest rest;
  if (!LoadTextFilePrefix(path, quiet, static_cast<size_t>(kMaxFileBytes), saved, &rest)) return false;
  CloseTextFileRest(&rest);
  return true;
}

void RestoreText(const SectionedText* saved) {
  free(const_cast<char*>(CurrentText.data));
  ForgetIndexes();
  CurrentText = saved ? *saved : SectionedText{nullptr, 0};
}

SectionedText UseText(const char* data, int32_t size) {
  SectionedText previous = CurrentText;
  ForgetIndexes();
  CurrentText.data = data;
  CurrentText.size = (data && size > 0) ? size : 0;
  return previous;
}

int GetSectionValue(const char* section, const char* key, const char* defaultValue, char* dest, int destSize) {
  std::string heading = "[" + UpperCopy(section) + "]";
  int at = FindUpper(heading, 0);
  if (at < 0) {
    if (!dest || destSize <= 0) return 0;
    CopyText(dest, static_cast<size_t>(destSize), defaultValue ? defaultValue : "");
    return static_cast<int>(strlen(dest));
  }
  std::string upperKey = UpperCopy(key);
  const char* data = CurrentText.data;
  int size = CurrentText.size;
  // The key matches anywhere after the heading, through later sections, when
  // blanks and then "=" follow it.
  int from = at + static_cast<int>(heading.size());
  bool plainKey = !upperKey.empty() && upperKey.find('=') == std::string::npos && !IsBlank(upperKey.back());
  if (plainKey) {
    int q = FindKeyEquals(upperKey, from);
    if (q < 0) return 0;
    ++q;
    while (q < size && IsBlank(data[q])) ++q;
    int end = q;
    while (end < size && !IsLineEnd(data[end])) ++end;
    return StoreRange(q, end - q, dest, destSize);
  }
  for (;;) {
    int p = FindUpper(upperKey, from);
    if (p < 0) return 0;
    int q = p + static_cast<int>(upperKey.size());
    while (q < size && IsBlank(data[q])) ++q;
    if (q < size && data[q] == '=') {
      ++q;
      while (q < size && IsBlank(data[q])) ++q;
      int end = q;
      while (end < size && !IsLineEnd(data[end])) ++end;
      return StoreRange(q, end - q, dest, destSize);
    }
    from = p + 1;
  }
}

// The token at or after position: blanks, line ends and quotes before it are
// passed over; a quoted token runs to its closing quote, any other to a blank.
// Returns the position after the token and stores where it starts.
static int FindToken(int position, int* start) {
  const char* data = CurrentText.data;
  int size = CurrentText.size;
  int p = ClampPosition(position);
  while (p < size && (IsBlank(data[p]) || IsLineEnd(data[p]) || data[p] == '"')) ++p;
  bool quoted = p > 0 && p <= size && data[p - 1] == '"';
  *start = p;
  if (quoted) {
    while (p < size && data[p] != '"' && !IsLineEnd(data[p])) ++p;
  } else {
    while (p < size && !IsBlank(data[p]) && !IsLineEnd(data[p])) ++p;
  }
  return p;
}

int ReadToken(int position, char* dest, int destSize) {
  int start = 0;
  int p = FindToken(position, &start);
  StoreRange(start, p - start, dest, destSize);
  return p;
}

int ReadRestOfLine(int position, char* dest, int destSize) {
  const char* data = CurrentText.data;
  int size = CurrentText.size;
  int p = ClampPosition(position);
  while (p < size && IsBlank(data[p])) ++p;
  int start = p;
  while (p < size && !IsLineEnd(data[p])) ++p;
  StoreRange(start, p - start, dest, destSize);
  return p;
}

int ParseNumberText(const char* text, int length, double* result) {
  if (!text || length <= 0) return 0;
  for (int k = 0; k < length; ++k) {
    char c = text[k];
    bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    if (!allowed) return 0;
  }
  // Within this character set the C library's %lf scan yields exactly the longest
  // prefix that strtod accepts ("1e" is 1, "1.5.3" is 1.5), and fails when that
  // prefix is empty. from_chars rounds as correctly and reads the same prefix,
  // but takes no "+" and reports values beyond the double range instead of
  // giving strtod's infinity or zero; those few go to strtod in the C locale.
  const char* begin = text;
  const char* end = text + length;
  if (*begin == '+') {
    ++begin;
    if (begin < end && *begin == '-') return 0;  // one sign only
  }
  double value = 0;
  std::from_chars_result r = std::from_chars(begin, end, value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0;
  if (r.ec != std::errc()) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string copy(text, static_cast<size_t>(length));
    char* stop = nullptr;
    value = cLocale ? strtod_l(copy.c_str(), &stop, cLocale) : strtod(copy.c_str(), &stop);
    if (stop == copy.c_str()) return 0;
  }
  if (result) *result = value;
  return 1;
}

int ParseNumber(const char* text, double* result) {
  if (!text) return 0;
  size_t length = strnlen(text, static_cast<size_t>(INT32_MAX));
  return ParseNumberText(text, static_cast<int>(length), result);
}

int ReadNumberToken(int position, double* result, int* isNumber) {
  const char* data = CurrentText.data;
  int start = 0;
  int p = FindToken(position, &start);
  // What ReadToken would store: at most kMaxTextLength characters, read as a C
  // text, so up to the first zero byte.
  int length = std::min(p - start, kMaxTextLength);
  length = length > 0 ? static_cast<int>(strnlen(data + start, static_cast<size_t>(length))) : 0;
  *isNumber = ParseNumberText(data + start, length, result);
  return p;
}

int ReadTextLine(FILE* stream, char* buffer) {
  int length = 0;
  // A line longer than the buffer is returned in pieces of 1999 characters; no
  // character of the stream is dropped.
  while (stream && length < kMaxTextLength) {
    int c = getc(stream);
    // The stream's end and a byte 255 both end the text, as the viewer has always read it.
    if (c == EOF || c == 255) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  return length;
}

int FindText(const char* text, int from) {
  if (!text || !CurrentText.data) return -1;
  int n = static_cast<int>(strlen(text));
  int size = CurrentText.size;
  if (from < 0) from = 0;
  if (n == 0 || n > size) return -1;
  if (from > size - n) return -1;
  if (text[0] == '[') {
    const std::vector<int>& positions = CurrentPositions(&bracketIndex);
    for (auto it = std::lower_bound(positions.begin(), positions.end(), from); it != positions.end(); ++it) {
      if (*it > size - n) break;
      if (memcmp(CurrentText.data + *it, text, static_cast<size_t>(n)) == 0) return *it;
    }
    return -1;
  }
  const void* hit = memmem(CurrentText.data + from, static_cast<size_t>(size - from), text, static_cast<size_t>(n));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - CurrentText.data) : -1;
}
