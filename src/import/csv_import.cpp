// Column files. Recognition counts the separators of every line; reading goes
// row by row, each row bounded by its line, so a short line never shifts the
// rest of the file. In semicolon files a comma inside a number is a decimal
// comma. The dispatcher stores the spectra: several opened with no document open
// make a data matrix.
#include "import/csv_import.h"

#include "document/sectioned_text.h"
#include "platform/text_util.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c == '\r' || c == '\n'; }

char SeparatorChar(ColumnSeparator separator) {
  switch (separator) {
    case ColumnSeparator::Comma: return ',';
    case ColumnSeparator::Semicolon: return ';';
    case ColumnSeparator::Blanks: break;
  }
  return ' ';
}

// Start of the next line that is not empty.
int NextLineStart(int p) {
  while (p < CurrentText.size && !IsBreak(CurrentText.data[p])) ++p;
  while (p < CurrentText.size && IsBreak(CurrentText.data[p])) ++p;
  return p;
}

// One field of the current line, or false when the line has none left.
bool NextField(int* p, ColumnSeparator separator, char* dest, int destSize) {
  if (separator == ColumnSeparator::Blanks) {
    *p = ReadTokenOnLine(*p, dest, destSize);
    return dest[0] != '\0';
  }
  if (IsLineEnd(*p) && (*p == 0 || CurrentText.data[*p - 1] != SeparatorChar(separator))) return false;
  *p = ReadSeparatedField(*p, dest, destSize, SeparatorChar(separator));
  return true;
}

void NameColumn(const char* path, int column, int columns, const char* heading, ImportedSpectrum* s) {
  char base[kTextSize];
  BaseNameOf(path, base, sizeof base, PathOrigin::InstrumentFile);
  s->named = true;
  if (heading) {
    CopyText(s->name, kTextSize, heading);
    CopyText(s->columnTitle, kTextSize, heading);
  } else if (columns == 1) {
    CopyText(s->name, kTextSize, path);
    CopyText(s->columnTitle, kTextSize, base);
  } else {
    FormatText(s->name, kTextSize, "%s column %d", path, column + 1);
    FormatText(s->columnTitle, kTextSize, "%s column %d", base, column + 1);
  }
}

}  // namespace

bool CountColumns(ColumnSeparator separator, ColumnLayout* layout) {
  const char* d = CurrentText.data;
  int n = CurrentText.size;
  char sep = SeparatorChar(separator);
  int first = -1, lines = 0;
  int p = 0;
  while (p < n) {
    int count = 0;
    bool inRun = false;
    for (; p < n && !IsBreak(d[p]); ++p) {
      if (separator == ColumnSeparator::Blanks) {
        if (IsBlank(d[p]) && !inRun) ++count;
        inRun = IsBlank(d[p]);
      } else if (d[p] == sep) {
        ++count;
      }
    }
    while (p < n && IsBreak(d[p])) ++p;
    if (first < 0) {
      if (count < 1) return false;
      first = count;
    } else if (count != first && count != 0) {
      return false;
    }
    ++lines;
  }
  if (first < 1) return false;
  layout->columns = first;
  layout->lines = lines;
  return true;
}

int ReadSeparatedField(int position, char* dest, int destSize, char separator) {
  int length = 0;
  int p = position;
  while (p < CurrentText.size && CurrentText.data[p] != separator && !IsBreak(CurrentText.data[p])) {
    if (length < destSize - 1) dest[length++] = CurrentText.data[p];
    ++p;
  }
  dest[length] = '\0';
  if (p < CurrentText.size && CurrentText.data[p] == separator) ++p;
  return p;
}

ImportResult ReadColumnFile(const char* path, ColumnSeparator separator, const ColumnLayout& layout,
                            std::vector<ImportedSpectrum>* out) {
  int columns = layout.columns;
  out->resize(static_cast<size_t>(columns));
  for (ImportedSpectrum& s : *out) InitImportedSpectrum(&s);

  // A first line that opens with an empty cell holds the column headings.
  const char* d = CurrentText.data;
  bool headingLine = separator == ColumnSeparator::Blanks ? IsBlank(d[0]) : d[0] == SeparatorChar(separator);
  int p = 0;
  char field[kTextSize];
  if (headingLine) {
    if (separator != ColumnSeparator::Blanks) p = ReadSeparatedField(p, field, sizeof field, SeparatorChar(separator));
    for (int c = 0; c < columns; ++c) {
      if (!NextField(&p, separator, field, sizeof field)) field[0] = '\0';
      NameColumn(path, c, columns, field, &(*out)[static_cast<size_t>(c)]);
    }
    p = NextLineStart(p);
  } else {
    for (int c = 0; c < columns; ++c) NameColumn(path, c, columns, nullptr, &(*out)[static_cast<size_t>(c)]);
  }
  long long rows = layout.lines - (headingLine ? 1 : 0);
  // A longer file keeps every k-th row from the first, so its whole range survives;
  // thinning as the rows go keeps a long file from being held whole.
  int keptEvery = ThinningStep(rows);
  int stored = static_cast<int>((rows + keptEvery - 1) / keptEvery);
  for (ImportedSpectrum& s : *out) {
    s.pointCount = stored;
    s.pointsInFile = rows;
    s.keptEvery = keptEvery;
    s.x.assign(static_cast<size_t>(stored), 0.0);
    s.y.assign(static_cast<size_t>(stored), 0.0);
    // A column file states nothing about its sample, its annotation included.
    for (unsigned field : {kSetCellLength, kSetSubstance, kSetOwner, kSetSolvent, kSetAnnotation, kSetConcentration,
                           kSetDataNotation})
      SetHeaderText(&s.header, field, "Unknown");
  }

  bool decimalComma = separator == ColumnSeparator::Semicolon;
  double x = 0;
  for (long long row = 0; row < rows && p < CurrentText.size; ++row) {
    int lineStart = p;
    if (row % keptEvery == 0) {
      size_t i = static_cast<size_t>(row / keptEvery);
      bool parsed = NextField(&p, separator, field, sizeof field) && ParseImportNumber(field, decimalComma, &x);
      for (ImportedSpectrum& s : *out) {
        s.x[i] = x;
        parsed = NextField(&p, separator, field, sizeof field) &&
                 ParseImportNumber(field, decimalComma, &s.y[i]) && parsed;
      }
      // The value is kept as the format has it (the previous abscissa, a zero
      // ordinate), but never without a word.
      if (!parsed) NoteDamage(&out->front(), "row %lld does not read as numbers", row + 1);
    }
    p = NextLineStart(lineStart);
  }
  return ImportResult::Loaded;
}
