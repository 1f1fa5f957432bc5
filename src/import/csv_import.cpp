// Column files. Recognition counts the separators of every line; reading goes
// row by row, each row bounded by its line, so a short line never shifts the
// rest of the file. In semicolon files a comma inside a number is a decimal
// comma. Several columns opened with no document open make a data matrix.
#include "import/csv_import.h"

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_common.h"
#include "import/import_dispatch.h"
#include "platform/spectrum_list.h"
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

void NameColumn(const char* path, int column, int columns, const char* heading, SpectrumSlot* s) {
  char base[kTextSize];
  ImportBaseName(path, base, sizeof base);
  if (heading) {
    CopyText(s->name, kTextSize, heading);
    CopyText(s->columnTitle, kTextSize, heading);
    FormatText(s->label, kTextSize, "Spectrum: %s, Intensity: %.2f.", heading, 1.0);
  } else if (columns == 1) {
    CopyText(s->name, kTextSize, path);
    CopyText(s->columnTitle, kTextSize, base);
    FormatText(s->label, kTextSize, "Spectrum: %s, Intensity: %.2f.", base, 1.0);
  } else {
    FormatText(s->name, kTextSize, "%s column %d", path, column + 1);
    FormatText(s->columnTitle, kTextSize, "%s column %d", base, column + 1);
    FormatText(s->label, kTextSize, "Spectrum: %s column %d, Intensity: %.2f.", base, column + 1, 1.0);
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

int ImportColumnFile(const char* path, bool preview, ColumnSeparator separator, const ColumnLayout& layout) {
  int columns = layout.columns;
  if (preview && columns > 1) return 1;
  bool noDocument = SpectrumTable.documentKind == DocumentKind::None;
  int first = SpectrumTable.slotCount;
  if (noDocument) first = columns > 1 ? 0 : 1;
  if (columns > kMaxSlots - first) return RefuseNoRoom(path, preview);

  if (noDocument && columns == 1) {
    if (AllocateSlot(0) != 1) return -1;
  }
  if (noDocument && columns > 1) SpectrumTable.documentKind = DocumentKind::Data;
  for (int c = 0; c < columns; ++c) {
    if (AllocateSlot(first + c) != 1) return -1;
  }
  SpectrumTable.slotCount = first + columns;

  // A first line that opens with an empty cell holds the column headings.
  const char* d = CurrentText.data;
  bool headingLine = separator == ColumnSeparator::Blanks ? IsBlank(d[0]) : d[0] == SeparatorChar(separator);
  int p = 0;
  char field[kTextSize];
  if (headingLine) {
    if (separator != ColumnSeparator::Blanks) p = ReadSeparatedField(p, field, sizeof field, SeparatorChar(separator));
    for (int c = 0; c < columns; ++c) {
      if (!NextField(&p, separator, field, sizeof field)) field[0] = '\0';
      NameColumn(path, c, columns, field, &SpectrumTable.slots[first + c]);
    }
    p = NextLineStart(p);
  } else {
    for (int c = 0; c < columns; ++c) NameColumn(path, c, columns, nullptr, &SpectrumTable.slots[first + c]);
  }
  long long rows = layout.lines - (headingLine ? 1 : 0);
  // A longer file keeps every k-th row from the first, so its whole range survives.
  int keptEvery = ThinningStep(rows);
  int stored = static_cast<int>((rows + keptEvery - 1) / keptEvery);
  for (int c = 0; c < columns; ++c) {
    SpectrumSlot& s = SpectrumTable.slots[first + c];
    s.pointCount = stored;
    if (s.multiplier == 0) s.multiplier = 1.0;
    s.kind = SlotKind::Spectrum;
    if (!preview) ListAddEntry(s.label);
  }

  bool decimalComma = separator == ColumnSeparator::Semicolon;
  double x = 0;
  for (long long row = 0; row < rows && p < CurrentText.size; ++row) {
    int lineStart = p;
    if (row % keptEvery == 0) {
      int i = static_cast<int>(row / keptEvery);
      if (NextField(&p, separator, field, sizeof field)) ParseImportNumber(field, decimalComma, &x);
      for (int c = 0; c < columns; ++c) {
        SpectrumSlot& s = SpectrumTable.slots[first + c];
        s.x[i] = x;
        if (NextField(&p, separator, field, sizeof field)) ParseImportNumber(field, decimalComma, &s.y[i]);
      }
    }
    p = NextLineStart(lineStart);
  }

  DocumentKind kind = SpectrumTable.documentKind;
  if (kind == DocumentKind::None || kind == DocumentKind::Spectrum) {
    DocumentHeader& h = SpectrumTable.header;
    for (char* text : {h.cellLength, h.substance, h.owner, h.solvent, h.annotation, h.concentration, h.dataNotation})
      CopyText(text, kTextSize, "Unknown");
  }
  if (noDocument && columns == 1) StartImportedDocument(path, preview);
  WarnPointsLeftOut(path, preview, rows, rows, keptEvery);
  return 1;
}
