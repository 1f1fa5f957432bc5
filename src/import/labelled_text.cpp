// Readers of the labelled text formats. A label is found at its first occurrence
// anywhere in the file; a label whose value is empty on its own line stays empty
// (it never takes the next line's text). Point counts are cut to the slot size;
// a table that ends before its claimed count keeps the rows it has, and the
// user is told how many of them arrived.
#include "import/labelled_text.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "document/sectioned_text.h"
#include "platform/text_util.h"

namespace {

// Reads the value after a label as a number; false (value untouched) when the
// label is absent or the token is refused.
bool LabelNumber(const char* label, bool decimalComma, double* value) {
  int p = FindLabelValue(label, true);
  if (p < 0) return false;
  char token[kTextSize];
  ReadTokenOnLine(p, token, sizeof token);
  return ParseImportNumber(token, decimalComma, value);
}

bool LabelInteger(const char* label, long long* value) {
  int p = FindLabelValue(label, true);
  if (p < 0) return false;
  char token[kTextSize];
  ReadTokenOnLine(p, token, sizeof token);
  return ScanInteger(token, value);
}

// The rest of the label's line; false when the label is absent.
bool LabelLine(const char* label, char* dest) {
  int p = FindLabelValue(label, false);
  if (p < 0) return false;
  ReadLineAt(p, dest, kTextSize);
  return true;
}

// A text value (title, owner, units): the whole rest of the line, trailing
// blanks dropped; a value in double quotes is the quoted text.
bool LabelText(const char* label, char* dest) {
  int p = FindLabelValue(label, false);
  if (p < 0) return false;
  int q = FindLabelEnd(label);
  while (q < p && CurrentText.data[q] != '"') ++q;
  if (q < p)
    ReadTokenOnLine(q, dest, kTextSize);
  else
    ReadTextValueAt(p, dest, kTextSize);
  return true;
}

void LabelTextToHeader(const char* label, HeaderFields* h, unsigned bit) {
  char text[kTextSize];
  if (LabelText(label, text)) SetHeaderText(h, bit, text);
}

bool LabelToken(const char* label, char* dest) {
  int p = FindLabelValue(label, false);
  if (p < 0) return false;
  ReadTokenOnLine(p, dest, kTextSize);
  return true;
}

// A label's text when the file gives one; an absent or empty value leaves the field.
void StatedTextToHeader(const char* label, HeaderFields* h, unsigned bit) {
  char text[kTextSize];
  if (LabelText(label, text) && text[0]) SetHeaderText(h, bit, text);
}

void LabelLineToHeader(const char* label, HeaderFields* h, unsigned bit) {
  char text[kTextSize];
  if (LabelLine(label, text)) SetHeaderText(h, bit, text);
}

void LabelTokenToHeader(const char* label, HeaderFields* h, unsigned bit) {
  char text[kTextSize];
  if (LabelToken(label, text)) SetHeaderText(h, bit, text);
}

// Reads one number token from the stream of tokens; false at the end of the text.
bool NextNumber(int* position, double* value) {
  char token[kTextSize];
  *position = ReadToken(*position, token, sizeof token);
  if (token[0] == '\0') return false;
  ParseNumber(token, value);
  return true;
}

// Position after the count-th line feed; the end of the text when there are fewer.
int AfterLineFeeds(int count) {
  int seen = 0;
  for (int i = 0; i < CurrentText.size; ++i) {
    if (CurrentText.data[i] == '\n' && ++seen == count) return i + 1;
  }
  return CurrentText.size;
}

void SkipBlanks(int* p) {
  while (*p < CurrentText.size && (CurrentText.data[*p] == ' ' || CurrentText.data[*p] == '\t')) ++*p;
}

// One field of a row, bounded by its line: blank-separated, or up to the next
// semicolon. Returns false when the line has no more fields.
bool NextRowField(int* p, char separator, char* dest, int destSize) {
  SkipBlanks(p);
  if (IsLineEnd(*p)) return false;
  int length = 0;
  while (!IsLineEnd(*p)) {
    char c = CurrentText.data[*p];
    if (separator == ';' ? c == ';' : (c == ' ' || c == '\t')) break;
    if (length < destSize - 1) dest[length++] = c;
    ++*p;
  }
  while (length > 0 && (dest[length - 1] == ' ' || dest[length - 1] == '\t')) --length;
  dest[length] = '\0';
  if (separator == ';' && *p < CurrentText.size && CurrentText.data[*p] == ';') ++*p;
  return true;
}

long long ClampCount(double n) {
  if (!(n >= 0)) return 0;
  if (n > 1e12) return 1000000000000LL;
  return static_cast<long long>(n);
}

}  // namespace

void FinishRows(const RowPlacer& rows, ImportedSpectrum* out) {
  out->reversed = rows.downward;
  int read = rows.rowsRead;
  if (read < out->pointsStated) NoteDamage(out, "the data end after row %d", read);
  if (read >= rows.capacity) return;
  bool withHt = out->ht.size() == static_cast<size_t>(rows.capacity);
  if (rows.downward && read > 0) {
    int from = rows.capacity - read;
    memmove(out->x.data(), out->x.data() + from, sizeof(double) * static_cast<size_t>(read));
    memmove(out->y.data(), out->y.data() + from, sizeof(double) * static_cast<size_t>(read));
    if (withHt) memmove(out->ht.data(), out->ht.data() + from, sizeof(double) * static_cast<size_t>(read));
  }
  out->pointCount = read;
  out->pointsInFile = read;
  out->x.resize(static_cast<size_t>(read));
  out->y.resize(static_cast<size_t>(read));
  if (withHt) out->ht.resize(static_cast<size_t>(read));
}

ImportResult ReadFileNameReport(const char*, ImportedSpectrum* out) {
  LabelLine("File Name :", out->name);
  double end = 0, start = 0, resolution = 0;
  LabelNumber("End :", false, &end);
  LabelNumber("Start :", false, &start);
  LabelNumber("Resolution :", false, &resolution);
  double n = start > end ? (start - end) / resolution + 1.0 : (end - start) / resolution + 1.0;
  if (!std::isfinite(n)) return RejectImport(__LINE__);
  SetPointCount(out, ClampCount(std::trunc(n)));

  // The rows begin on the line after the heading line, whether or not that line
  // carries further column headings.
  int p = FindLabelEnd("Wavelength[nm]");
  if (p >= 0) p = SkipToNextLine(p);
  RowPlacer rows{out->pointCount, start > end, 0};
  if (p >= 0) {
    for (; !rows.Full(); ++rows.rowsRead) {
      int i = rows.Index();
      double discard = 0;
      if (!NextNumber(&p, &out->x[i]) || !NextNumber(&p, &out->y[i])) break;
      NextNumber(&p, &discard);
    }
  } else {
    rows.rowsRead = rows.capacity;  // no table: the points stay at their reset value
    NoteDamage(out, "it has no \"Wavelength[nm]\" table; the points are zero");
  }
  FinishRows(rows, out);

  HeaderFields* h = &out->header;
  LabelLineToHeader("Cell Length :", h, kSetCellLength);
  LabelLineToHeader("Sample :", h, kSetSubstance);
  LabelLineToHeader("Operator :", h, kSetOwner);
  LabelLineToHeader("Solvent :", h, kSetSolvent);
  LabelLineToHeader("Comment :", h, kSetAnnotation);
  LabelLineToHeader("Concentration :", h, kSetConcentration);
  LabelTokenToHeader("Data mode :", h, kSetDataNotation);
  return ImportResult::Loaded;
}

// The column (3 or 4) of a "TITLE" export that holds the detector's HT, as its
// Y2UNITS or Y3UNITS line names it ("HT [V]"); 0 when neither does.
static int TitleHtColumn() {
  const struct {
    const char* label;
    int column;
  } channels[] = {{"Y2UNITS", 3}, {"Y3UNITS", 4}};
  for (const auto& c : channels) {
    char unit[kTextSize];
    if (LabelText(c.label, unit) && (unit[0] == 'H' || unit[0] == 'h') && (unit[1] == 'T' || unit[1] == 't') &&
        !isalpha(static_cast<unsigned char>(unit[2])))
      return c.column;
  }
  return 0;
}

ImportResult ReadTitleLabels(const char*, ImportedSpectrum* out) {
  // "TITLE;" exports separate every field with semicolons; the others use tabs.
  char separator = (CurrentText.size > 5 && CurrentText.data[5] == ';') ? ';' : ' ';
  out->titled = true;
  if (FindLabel("DATA TYPE") >= 0) LabelText("TITLE", out->name);

  long long count = 0;
  bool counted = LabelInteger("NPOINTS", &count);
  SetPointCount(out, count);
  if (!counted) NoteDamage(out, "its NPOINTS label is missing or holds no number");

  int dataStart = FindLabelEnd("XYDATA");
  if (dataStart >= 0) dataStart = SkipToNextLine(dataStart);
  // Exports written under a locale with a decimal comma use it in every number.
  char field[kTextSize] = "";
  int firstX = FindLabelValue("FIRSTX", true);
  if (firstX >= 0) ReadTokenOnLine(firstX, field, sizeof field);
  bool decimalComma = strchr(field, ',') != nullptr;
  if (!decimalComma && dataStart >= 0) {
    int q = dataStart;
    if (NextRowField(&q, separator, field, sizeof field)) decimalComma = strchr(field, ',') != nullptr;
  }

  double last = 0, first = 0;
  LabelNumber("LASTX", decimalComma, &last);
  LabelNumber("FIRSTX", decimalComma, &first);

  // Row by row: a row holds the abscissa, the ordinate and then as many further
  // channels as the file recorded; of those only the HT channel is kept.
  int htColumn = TitleHtColumn();
  if (htColumn > 0) out->ht.assign(static_cast<size_t>(out->pointCount), 0.0);
  bool htInEveryRow = true;
  RowPlacer rows{out->pointCount, first > last, 0};
  int p = dataStart;
  while (p >= 0 && p < CurrentText.size && !rows.Full()) {
    int line = p;
    p = SkipToNextLine(p);
    if (IsLineEnd(line)) continue;  // an empty line is not a row
    int i = rows.Index();
    bool parsed = NextRowField(&line, separator, field, sizeof field) &&
                  ParseImportNumber(field, decimalComma, &out->x[i]);
    parsed = NextRowField(&line, separator, field, sizeof field) &&
             ParseImportNumber(field, decimalComma, &out->y[i]) && parsed;
    if (!parsed) NoteDamage(out, "row %d of the XYDATA table does not parse", rows.rowsRead + 1);
    if (htColumn > 0) {
      bool found = false;
      for (int column = 3; column <= htColumn && NextRowField(&line, separator, field, sizeof field); ++column)
        if (column == htColumn) found = ParseImportNumber(field, decimalComma, &out->ht[static_cast<size_t>(i)]);
      htInEveryRow = htInEveryRow && found;
    }
    ++rows.rowsRead;
  }
  if (dataStart < 0) {
    rows.rowsRead = rows.capacity;
    NoteDamage(out, "it has no XYDATA table; the points are zero");
  }
  // An HT channel with holes would make the cut-off drop points on made-up values.
  if (!htInEveryRow || dataStart < 0) out->ht.clear();
  FinishRows(rows, out);

  HeaderFields* h = &out->header;
  LabelTextToHeader("OWNER", h, kSetOwner);
  LabelTextToHeader("YUNITS", h, kSetDataNotation);
  char xUnit[kTextSize];
  if (LabelText("XUNITS", xUnit)) StateXUnit(out, xUnit);
  SetUnknownHeader(h, kSetCellLength | kSetSubstance | kSetSolvent | kSetConcentration | kSetAnnotation);
  // The measurement notes after the table state the cell and, when the user
  // gave it, the concentration ("Cell Length<tab>10 mm", "Concentration;4 umol/L").
  StatedTextToHeader("Cell Length", h, kSetStatedCellLength);
  StatedTextToHeader("Concentration", h, kSetStatedConcentration);
  return ImportResult::Loaded;
}

ImportResult ReadDataNameLabels(const char*, ImportedSpectrum* out) {
  out->titled = true;
  LabelText("data_name", out->name);
  long long count = 0;
  LabelInteger("_n_points", &count);
  SetPointCount(out, count);
  RowPlacer rows{out->pointCount, FindLabel("x_decr") >= 0, 0};
  int p = FindLabel("_data_");
  if (p >= 0) {
    for (; !rows.Full(); ++rows.rowsRead) {
      int i = rows.Index();
      if (!NextNumber(&p, &out->x[i]) || !NextNumber(&p, &out->y[i])) break;
    }
  } else {
    rows.rowsRead = rows.capacity;
    NoteDamage(out, "it has no _data_ table; the points are zero");
  }
  FinishRows(rows, out);
  HeaderFields* h = &out->header;
  LabelTextToHeader("y_unit", h, kSetDataNotation);
  SetUnknownHeader(h, kSetCellLength | kSetSubstance | kSetOwner | kSetSolvent | kSetConcentration | kSetAnnotation);
  return ImportResult::Loaded;
}

ImportResult ReadCd611Lines(const char* path, ImportedSpectrum* out) {
  CopyText(out->name, kTextSize, path);
  double a = 0, d = 0;
  long long n = 0;
  char token[kTextSize];
  int p = AfterLineFeeds(117);
  p = ReadToken(p, token, sizeof token);
  ScanDouble(token, &a);
  p = ReadToken(p, token, sizeof token);
  ScanInteger(token, &n);
  ReadToken(p, token, sizeof token);
  ScanDouble(token, &d);
  SetPointCount(out, n);

  RowPlacer rows{out->pointCount, false, 0};
  p = AfterLineFeeds(156);
  for (; !rows.Full(); ++rows.rowsRead) {
    int i = rows.Index();
    out->x[i] = a;
    a = a + d;
    if (!NextNumber(&p, &out->y[i])) break;
  }
  FinishRows(rows, out);
  SetUnknownHeader(&out->header, kSetCellLength | kSetSubstance | kSetOwner | kSetSolvent | kSetConcentration |
                                     kSetDataNotation);
  SetHeaderText(&out->header, kSetAnnotation, "Unknown");  // this format marks all seven as unknown
  return ImportResult::Loaded;
}
