// JCAMP-DX import. The header labels are found at their first occurrence; a file
// without "##NPOINTS=", "##FIRSTX=", "##LASTX=" or a "##XYDATA=" table cannot be
// placed on an abscissa and is refused. Without "##DELTAX=" the increment is
// (LASTX - FIRSTX) / (NPOINTS - 1). Each table line gives its abscissa (times
// XFACTOR) and then ordinates (times YFACTOR) spaced by the increment; a line's
// ordinates end at its line end.
#include "import/jcamp_reader.h"

#include <cstdlib>
#include <cstring>

#include "document/sectioned_text.h"
#include "import/labelled_text.h"
#include "platform/text_util.h"

namespace {

enum class TokenForm { None, Absolute, Difference, Duplicate };

// The compressed forms replace a value's sign and first digit by one letter.
bool SqueezeDigit(char c, int* digit, bool* negative) {
  if (c == '@') { *digit = 0; *negative = false; return true; }
  if (c >= 'A' && c <= 'I') { *digit = c - 'A' + 1; *negative = false; return true; }
  if (c >= 'a' && c <= 'i') { *digit = c - 'a' + 1; *negative = true; return true; }
  return false;
}

bool DifferenceDigit(char c, int* digit, bool* negative) {
  if (c == '%') { *digit = 0; *negative = false; return true; }
  if (c >= 'J' && c <= 'R') { *digit = c - 'J' + 1; *negative = false; return true; }
  if (c >= 'j' && c <= 'r') { *digit = c - 'j' + 1; *negative = true; return true; }
  return false;
}

bool DuplicateDigit(char c, int* digit) {
  if (c >= 'S' && c <= 'Z') { *digit = c - 'S' + 1; return true; }
  if (c == 's') { *digit = 9; return true; }
  return false;
}

struct LineDecoder {
  JcampLine* line;
  double* lastY;
  size_t maxValues;
  TokenForm form = TokenForm::None;
  char digits[64];
  int length = 0;
  TokenForm previousForm = TokenForm::None;
  double previousDifference = 0;

  void Push(double v) {
    if (line->values.size() < maxValues) line->values.push_back(v);
    if (line->values.size() > 1) *lastY = v;  // the first value is the abscissa
  }

  void Start(TokenForm f, bool negative, int digit) {
    Finish();
    form = f;
    length = 0;
    if (negative) digits[length++] = '-';
    if (digit >= 0) digits[length++] = static_cast<char>('0' + digit);
  }

  void Append(char c) {
    if (form == TokenForm::None) Start(TokenForm::Absolute, false, -1);
    if (length < static_cast<int>(sizeof digits) - 1) digits[length++] = c;
  }

  void Finish() {
    if (form == TokenForm::None) return;
    digits[length] = '\0';
    TokenForm f = form;
    form = TokenForm::None;
    char* end = nullptr;
    double v = StrtodC(digits, &end);
    bool valid = end != digits;
    switch (f) {
      case TokenForm::Absolute:
        Push(valid ? v : *lastY);
        previousForm = TokenForm::Absolute;
        break;
      case TokenForm::Difference:
        previousDifference = valid ? v : 0;
        Push(*lastY + previousDifference);
        previousForm = TokenForm::Difference;
        break;
      case TokenForm::Duplicate: {
        // The count includes the value already written, so repeat count - 1 times.
        double limit = static_cast<double>(maxValues);
        long count = (valid && v >= 1) ? static_cast<long>(v < limit ? v : limit) : 1;
        for (long k = 1; k < count && line->values.size() < maxValues; ++k) {
          if (previousForm == TokenForm::Difference) Push(*lastY + previousDifference);
          else if (!line->values.empty()) Push(line->values.back());
        }
        break;
      }
      case TokenForm::None: break;
    }
    line->endsInDifference = previousForm == TokenForm::Difference;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void DecodeJcampLine(const char* text, int length, double* lastY, size_t maxValues, JcampLine* line) {
  line->values.clear();
  line->endsInDifference = false;
  LineDecoder d;
  d.line = line;
  d.lastY = lastY;
  d.maxValues = maxValues;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    int digit = 0;
    bool negative = false;
    if (c == '$' && i + 1 < length && text[i + 1] == '$') break;  // a comment runs to the line end
    if (IsDigit(c) || c == '.') {
      d.Append(c);
    } else if (c == '+' || c == '-') {
      d.Start(TokenForm::Absolute, c == '-', -1);
    } else if ((c == 'E' || c == 'e') && d.form == TokenForm::Absolute && d.length > 0 && i + 2 < length &&
               (text[i + 1] == '+' || text[i + 1] == '-') && IsDigit(text[i + 2])) {
      // An exponent of a plain number: take the letter and its sign.
      d.Append('E');
      d.Append(text[++i]);
    } else if (SqueezeDigit(c, &digit, &negative)) {
      d.Start(TokenForm::Absolute, negative, digit);
    } else if (DifferenceDigit(c, &digit, &negative)) {
      d.Start(TokenForm::Difference, negative, digit);
    } else if (DuplicateDigit(c, &digit)) {
      d.Start(TokenForm::Duplicate, false, digit);
    } else if (c == '?') {
      d.Finish();
      d.Push(*lastY);  // a missing value keeps its place in the table
      d.previousForm = TokenForm::Absolute;
      line->endsInDifference = false;
    } else {
      d.Finish();  // blanks, tabs, commas and anything else separate values
    }
  }
  d.Finish();
}

namespace {

bool JcampNumber(const char* label, double* value) {
  int p = FindLabelValue(label, true);
  if (p < 0) return false;
  char token[kTextSize];
  ReadTokenOnLine(p, token, sizeof token);
  return ParseNumber(token, value) == 1;
}

void JcampTextToHeader(const char* label, HeaderFields* h, unsigned bit) {
  int p = FindLabelValue(label, false);
  if (p < 0) return;
  char text[kTextSize];
  ReadTextValueAt(p, text, sizeof text);
  SetHeaderText(h, bit, text);
}

}  // namespace

ImportResult ReadJcampDx(const char*, ImportedSpectrum* out) {
  long long count = 0;
  double first = 0, last = 0;
  char token[kTextSize];
  int p = FindLabelValue("##NPOINTS=", true);
  if (p < 0) return RejectImport(__LINE__);
  ReadTokenOnLine(p, token, sizeof token);
  if (!ScanInteger(token, &count)) return RejectImport(__LINE__);
  if (!JcampNumber("##FIRSTX=", &first) || !JcampNumber("##LASTX=", &last)) return RejectImport(__LINE__);
  int table = FindLabelEnd("##XYDATA=");
  if (table < 0) return RejectImport(__LINE__);

  double delta = count > 1 ? (last - first) / static_cast<double>(count - 1) : 0.0;
  JcampNumber("##DELTAX=", &delta);
  double xFactor = 1.0, yFactor = 1.0;
  JcampNumber("##XFACTOR=", &xFactor);
  JcampNumber("##YFACTOR=", &yFactor);

  out->titled = true;
  if (FindLabel("##DATA TYPE=") >= 0) {
    int t = FindLabelValue("##TITLE=", false);
    if (t >= 0) ReadTextValueAt(t, out->name, kTextSize);
  }
  SetPointCount(out, count);

  // The variable list after "##XYDATA=" is passed over with the rest of its line.
  RowPlacer rows{out->pointCount, first > last, 0};
  double lastY = 0;
  bool previousEndsInDifference = false;
  JcampLine line;
  const size_t maxValues = static_cast<size_t>(kMaxPoints) + 2;
  int position = SkipToNextLine(table);
  while (position < CurrentText.size && !rows.Full()) {
    int lineStart = position;
    int lineEnd = lineStart;
    while (lineEnd < CurrentText.size && CurrentText.data[lineEnd] != '\r' && CurrentText.data[lineEnd] != '\n')
      ++lineEnd;
    position = SkipToNextLine(lineStart);
    int q = lineStart;
    while (q < lineEnd && (CurrentText.data[q] == ' ' || CurrentText.data[q] == '\t')) ++q;
    if (q + 1 < lineEnd && CurrentText.data[q] == '#' && CurrentText.data[q + 1] == '#') break;  // next label
    DecodeJcampLine(CurrentText.data + lineStart, lineEnd - lineStart, &lastY, maxValues, &line);
    if (line.values.empty()) continue;
    double x = line.values[0] * xFactor;
    size_t k = 1;
    // After a line that ended in a difference, the first ordinate repeats the
    // previous line's last one as a check and is not a new point.
    if (previousEndsInDifference && line.values.size() > 1) {
      k = 2;
      x = x + delta;
    }
    previousEndsInDifference = line.endsInDifference;
    for (; k < line.values.size() && !rows.Full(); ++k) {
      int i = rows.Index();
      out->y[i] = yFactor * line.values[k];
      out->x[i] = x;
      x = x + delta;
      ++rows.rowsRead;
    }
  }
  FinishRows(rows, out);
  if (FindLabelEnd("##END=") < 0) NoteDamage(out, "the file ends before its ##END= label");

  HeaderFields* h = &out->header;
  JcampTextToHeader("##OWNER=", h, kSetOwner);
  JcampTextToHeader("##YUNITS=", h, kSetDataNotation);
  int xUnit = FindLabelValue("##XUNITS=", false);
  if (xUnit >= 0) {
    char text[kTextSize];
    ReadTextValueAt(xUnit, text, sizeof text);
    StateXUnit(out, text);
  }
  SetUnknownHeader(h, kSetCellLength | kSetSubstance | kSetSolvent | kSetConcentration | kSetAnnotation);
  // The export keeps the substance there, so that it comes back on re-import.
  JcampTextToHeader("##SAMPLE DESCRIPTION=", h, kSetSubstance);
  return ImportResult::Loaded;
}
