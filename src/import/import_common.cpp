// Shared pieces of the instrument readers: the bounds-checked byte view, the
// rejection point, the decoded-spectrum record and the label and value readers
// of the text formats. None of these reads outside the current text.
#include "import/import_common.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <locale.h>

#include "document/sectioned_text.h"
#include "platform/text_util.h"

bool ByteView::U16(size_t offset, uint16_t* v) const {
  // Has compares the length with what remains after offset, so a huge offset cannot wrap past the
  // check. The low byte comes first: bytes 34 12 (hex) give 0x1234.
  if (!Has(offset, 2)) return false;
  *v = static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
  return true;
}

bool ByteView::I16(size_t offset, int16_t* v) const {
  uint16_t u;
  if (!U16(offset, &u)) return false;
  *v = static_cast<int16_t>(u);
  return true;
}

bool ByteView::U32(size_t offset, uint32_t* v) const {
  // Each byte is widened to uint32_t before its shift, since a byte of 0x80 or more shifted by 24
  // as an int would run into the sign bit.
  if (!Has(offset, 4)) return false;
  *v = static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
       (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
  return true;
}

bool ByteView::I32(size_t offset, int32_t* v) const {
  uint32_t u;
  if (!U32(offset, &u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

bool ByteView::F32(size_t offset, float* v) const {
  uint32_t u;
  if (!U32(offset, &u)) return false;
  // Copying the bits reinterprets them without an aliasing or alignment problem: 0x3F800000
  // becomes 1.0f.
  memcpy(v, &u, 4);
  return true;
}

bool ByteView::F64(size_t offset, double* v) const {
  uint32_t lo, hi;
  // The low word is stored first. Once its read succeeds, offset + 4 lies within the view and
  // cannot wrap, and v is written only when both halves are present.
  if (!U32(offset, &lo) || !U32(offset + 4, &hi)) return false;
  uint64_t u = (static_cast<uint64_t>(hi) << 32) | lo;
  memcpy(v, &u, 8);
  return true;
}

ByteView CurrentBytes() {
  ByteView v;
  v.data = reinterpret_cast<const unsigned char*>(CurrentText.data);
  // Without text the size is 0, so every read fails in Has before data is touched.
  v.size = (CurrentText.data && CurrentText.size > 0) ? static_cast<size_t>(CurrentText.size) : 0;
  return v;
}

// One value for the whole process, overwritten by each rejection; 0 means none, as __LINE__ starts
// at 1.
static int lastRejection = 0;

ImportResult RejectImport(int line) {
  lastRejection = line;
  return ImportResult::NotMine;
}

int LastImportRejection() { return lastRejection; }
void ResetImportRejection() { lastRejection = 0; }

void InitImportedSpectrum(ImportedSpectrum* s) {
  s->name[0] = '\0';
  s->titled = false;
  s->named = false;
  s->columnTitle[0] = '\0';
  s->reversed = false;
  s->pointCount = 0;
  s->pointsInFile = 0;
  s->damage[0] = '\0';
  // -1 keeps "no count stated" apart from a stated count of 0.
  s->pointsStated = -1;
  s->keptEvery = 1;
  s->xUnit[0] = '\0';
  s->x.clear();
  s->y.clear();
  s->ht.clear();
  // A plain block of chars and one flag word, so zeroing it empties every text and clears every
  // flag.
  memset(&s->header, 0, sizeof s->header);
}

void NoteDamage(ImportedSpectrum* s, const char* format, ...) {
  if (s->damage[0]) return;
  va_list args;
  va_start(args, format);
  vsnprintf(s->damage, sizeof s->damage, format, args);
  va_end(args);
}

void SetPointCount(ImportedSpectrum* s, long long claimed) {
  // A negative claim is recorded as a stated count of 0. The unclipped claim stays in
  // pointsInFile, while pointCount and the arrays take the clipped one.
  if (claimed < 0) claimed = 0;
  s->pointsInFile = claimed;
  s->pointsStated = claimed;
  // Beyond a slot's size the file's length bounds what a claim can allocate
  // (only a packed JCAMP-DX table stores a point in less than a byte).
  long long limit = CurrentText.size > kMaxPoints ? CurrentText.size : kMaxPoints;
  if (limit > kMaxPointsRead) limit = kMaxPointsRead;
  s->pointCount = static_cast<int>(claimed > limit ? limit : claimed);
  s->x.assign(static_cast<size_t>(s->pointCount), 0.0);
  s->y.assign(static_cast<size_t>(s->pointCount), 0.0);
}

int ThinningStep(long long n) {
  if (n <= kMaxPoints) return 1;
  // Rounds up, so even one point too many moves to the next step: kMaxPoints + 1 points give 2,
  // and 2 * kMaxPoints + 1 give 3.
  return static_cast<int>((n + kMaxPoints - 1) / kMaxPoints);
}

void FitPointsToSlot(ImportedSpectrum* s) {
  int n = s->pointCount;
  int k = ThinningStep(n);
  s->keptEvery = k;
  if (k == 1) return;
  // Rounded up because the first point is always kept. With n = 10 and k = 4, kept is 3: indexes
  // 0, 4, 8 in file order, or 1, 5, 9 when reversed, where index 9 is the file's first point.
  int kept = (n + k - 1) / k;
  // Counted from the file's first point: the front of the arrays, or their end
  // when the reader laid the file's points in reverse.
  int from = s->reversed ? (n - 1) - (kept - 1) * k : 0;
  // HT values are thinned only when there is one for each point; otherwise the array is left as it
  // is.
  bool withHt = s->ht.size() == static_cast<size_t>(n);
  // Compacting in place works because from + i * k is never below i, so no value is overwritten
  // before it is read.
  for (int i = 0; i < kept; ++i) {
    s->x[static_cast<size_t>(i)] = s->x[static_cast<size_t>(from + i * k)];
    s->y[static_cast<size_t>(i)] = s->y[static_cast<size_t>(from + i * k)];
    if (withHt) s->ht[static_cast<size_t>(i)] = s->ht[static_cast<size_t>(from + i * k)];
  }
  if (withHt) s->ht.resize(static_cast<size_t>(kept));
  s->pointCount = kept;
  s->x.resize(static_cast<size_t>(kept));
  s->y.resize(static_cast<size_t>(kept));
}

// Expects exactly one flag; a combination of flags or an unknown one gives nullptr, and
// SetHeaderText then changes nothing.
static char* HeaderField(HeaderFields* h, unsigned bit) {
  switch (bit) {
    case kSetCellLength: return h->cellLength;
    case kSetSubstance: return h->substance;
    case kSetOwner: return h->owner;
    case kSetSolvent: return h->solvent;
    case kSetConcentration: return h->concentration;
    case kSetAnnotation: return h->annotation;
    case kSetDataNotation: return h->dataNotation;
    case kSetMeanResidueWeight: return h->meanResidueWeight;
    case kSetMolecularWeight: return h->molecularWeight;
    case kSetResidues: return h->residues;
    case kSetStatedCellLength: return h->statedCellLength;
    case kSetStatedConcentration: return h->statedConcentration;
    default: return nullptr;
  }
}

void SetHeaderText(HeaderFields* h, unsigned bit, const char* text) {
  char* field = HeaderField(h, bit);
  if (!field) return;
  CopyText(field, kTextSize, text);
  h->set |= bit;
}

void SetUnknownHeader(HeaderFields* h, unsigned bits) {
  // Stops at kSetDataNotation, so the weights, residues and stated values are skipped even when
  // their bits are passed.
  for (unsigned bit = 1; bit <= kSetDataNotation; bit <<= 1) {
    if (!(bits & bit)) continue;
    SetHeaderText(h, bit, bit == kSetAnnotation ? "" : "Unknown");
  }
}

static const char kNanometres[] = "Wavelength (nm)";
static const char kWavenumbers[] = "Wavenumbers (cm-1)";
// The degree sign is two UTF-8 bytes. The literal is split because a hex escape takes every hex
// digit after it and would swallow the "C".
static const char kCelsius[] = "Temperature (\xC2\xB0" "C)";

void StateXUnit(ImportedSpectrum* s, const char* stated) {
  char text[kTextSize];
  CopyText(text, sizeof text, stated);
  size_t length = strlen(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) text[--length] = '\0';
  const char* start = text;
  while (*start == ' ' || *start == '\t') ++start;
  // An unrecognised unit stays as the trimmed text. It points into the local buffer, so it has to
  // be copied out before returning.
  const char* unit = start;
  if (EqualsIgnoreCase(start, "NANOMETERS") || EqualsIgnoreCase(start, "nm") ||
      EqualsIgnoreCase(start, "Wavelength[nm]") || EqualsIgnoreCase(start, kNanometres))
    unit = kNanometres;
  else if (EqualsIgnoreCase(start, "1/CM") || EqualsIgnoreCase(start, "cm-1") ||
           EqualsIgnoreCase(start, "Wavenumber [cm-1]") || EqualsIgnoreCase(start, kWavenumbers))
    unit = kWavenumbers;
  else if (EqualsIgnoreCase(start, "Temperature[C]") || EqualsIgnoreCase(start, "Temperature [C]") ||
           EqualsIgnoreCase(start, "Celsius [C]"))
    unit = kCelsius;
  CopyText(s->xUnit, kTextSize, unit);
}

const char* CompoundXUnit(uint32_t code) {
  switch (code) {
    case 0x10000103: return kNanometres;
    case 0x10000100: return kWavenumbers;
    case 0x30000301: return kCelsius;
    default: return nullptr;
  }
}

bool IsLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The plain left-to-right scan of the file format: a mismatch resets the count
// and the scan goes on with the next byte, without trying the mismatching byte
// as the start of a new match. Returns the position just after the label, or -1.
int FindLabelEnd(const char* label) {
  const char* d = CurrentText.data;
  int n = CurrentText.size;
  int length = static_cast<int>(strlen(label));
  // An empty label has no first character to search for, so it counts as absent.
  if (!d || length == 0) return -1;
  int matched = 0;
  for (int i = 0; i < n; ++i) {
    if (matched == 0) {
      // Nothing matched yet: only the label's first character can start a match,
      // so the scan jumps to it (a large file without the label costs one memchr).
      const void* hit = memchr(d + i, label[0], static_cast<size_t>(n - i));
      if (!hit) return -1;
      i = static_cast<int>(static_cast<const char*>(hit) - d);
    }
    if (d[i] == label[matched]) {
      if (++matched == length) return i + 1;
    } else {
      // i is not moved back, so overlapping starts are missed: "AAB" is not found in "AAAB",
      // because the third A only resets the count.
      matched = 0;
    }
  }
  return -1;
}

int FindLabel(const char* label) {
  int p = FindLabelEnd(label);
  // The skip that follows may cross line ends and can stop at the end of the text, so the result
  // may equal CurrentText.size.
  if (p < 0) return -1;
  while (p < CurrentText.size && !IsLabelChar(CurrentText.data[p])) ++p;
  return p;
}

int FindLabelValue(const char* label, bool keepSign) {
  int p = FindLabelEnd(label);
  if (p < 0) return -1;
  while (p < CurrentText.size) {
    char c = CurrentText.data[p];
    if (IsLabelChar(c) || c == '\r' || c == '\n') break;
    // '-' is a label character and stops the skip regardless. Without keepSign, "+.5" would be
    // entered at the 5 and read as 5 instead of 0.5.
    if (keepSign && (c == '+' || c == '.')) break;
    ++p;
  }
  return p;
}

bool IsLineEnd(int position) {
  // The end of the text counts as a line end and is tested first, so a position at or past it is
  // never dereferenced.
  return position >= CurrentText.size || CurrentText.data[position] == '\r' || CurrentText.data[position] == '\n';
}

int SkipToNextLine(int position) {
  const char* d = CurrentText.data;
  int n = CurrentText.size;
  while (position < n && d[position] != '\r' && d[position] != '\n') ++position;
  // CR LF is taken as one break, so an empty line that follows is still seen as a line of its own.
  if (position < n && d[position] == '\r') {
    ++position;
    if (position < n && d[position] == '\n') ++position;
  } else if (position < n && d[position] == '\n') {
    ++position;
  }
  return position;
}

void ReadLineAt(int position, char* dest, int destSize) {
  // Accepts the -1 of the label searches, so their result can be passed straight in and an absent
  // label reads as empty text.
  if (position < 0 || IsLineEnd(position)) {
    dest[0] = '\0';
    return;
  }
  ReadRestOfLine(position, dest, destSize);
}

void ReadTextValueAt(int position, char* dest, int destSize) {
  ReadLineAt(position, dest, destSize);
  size_t length = strlen(dest);
  while (length > 0 && (dest[length - 1] == ' ' || dest[length - 1] == '\t')) dest[--length] = '\0';
}

int ReadTokenOnLine(int position, char* dest, int destSize) {
  const char* d = CurrentText.data;
  int n = CurrentText.size;
  while (position < n && (d[position] == ' ' || d[position] == '\t')) ++position;
  // Checked after the blanks and before ReadToken, so a short line yields an empty token and the
  // position stays at its line end.
  if (IsLineEnd(position)) {
    dest[0] = '\0';
    return position;
  }
  return ReadToken(position, dest, destSize);
}

bool ParseImportNumber(const char* token, bool decimalComma, double* value) {
  if (!decimalComma) return ParseNumber(token, value) == 1;
  // The token is const, so the commas are replaced in a copy: "1,25" reads as 1.25.
  char converted[kTextSize];
  CopyText(converted, sizeof converted, token);
  for (char* p = converted; *p; ++p)
    if (*p == ',') *p = '.';
  return ParseNumber(converted, value) == 1;
}

bool ScanInteger(const char* token, long long* value) {
  const char* p = token;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // Steps over the sign while testing it; a sign with no digit after it fails below and leaves
  // value untouched.
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Further digits are consumed but dropped, so v stays below 10^13 and neither the
    // multiplication nor the negation can overflow.
    if (v < 1000000000000LL) v = v * 10 + (*p - '0');  // saturates far above any limit
  }
  *value = negative ? -v : v;
  return true;
}

bool ScanDouble(const char* token, double* value) {
  char* end = nullptr;
  double v = StrtodC(token, &end);
  // strtod leaves end at the start when it converts nothing; text after a number is accepted and
  // ignored.
  if (end == token) return false;
  *value = v;
  return true;
}

double StrtodC(const char* text, char** end) {
  // Created on the first call and kept for the life of the process. In a locale with a decimal
  // comma, plain strtod would stop at the point and read "1.5" as 1; it is used only when
  // newlocale fails.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return cLocale ? strtod_l(text, end, cLocale) : strtod(text, end);
}
