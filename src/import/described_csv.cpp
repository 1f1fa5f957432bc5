// The described-columns reader. The rows end at the first line that is not a
// row of the same number of fields (an empty line or the instrument's notes).
#include "import/described_csv.h"

#include <algorithm>
#include <cstring>

#include "document/sectioned_text.h"
#include "import/text_lines.h"
#include "platform/text_util.h"

namespace {

constexpr int kMaxColumns = 200;  // ordinate columns read, a slot each
const char kSeparators[] = {',', ';', '\t'};

struct Layout {
  int firstRow;  // offset of the first row's line
  int descriptionLines;
  int fields;  // per row, abscissa included
  char separator;
};

enum class LayoutSearch { Found, NotFound, TextEnded };

LayoutSearch SearchLayout(Layout* layout) {
  int p = 0;
  TextLine line;
  int descriptions = 0;
  std::vector<double> values(kMaxColumns + 1);
  while (true) {
    int lineStart = p;
    if (!NextTextLine(&p, &line)) return LayoutSearch::TextEnded;
    if (LineIsEmpty(line)) continue;
    for (char separator : kSeparators) {
      int count = 0;
      if (!ParseNumberLine(line, separator, values.data(), kMaxColumns + 1, &count) || count < 2) continue;
      // A second row with as many fields must follow.
      int q = p;
      TextLine next;
      int nextCount = 0;
      if (!NextTextLine(&q, &next)) return LayoutSearch::TextEnded;
      if (!ParseNumberLine(next, separator, values.data(), kMaxColumns + 1, &nextCount) || nextCount != count)
        return LayoutSearch::NotFound;
      layout->firstRow = lineStart;
      layout->descriptionLines = descriptions;
      layout->fields = count;
      layout->separator = separator;
      return LayoutSearch::Found;
    }
    // Native files and job outputs open sections with "[": not ours.
    if (LineStartsWith(line, "[")) return LayoutSearch::NotFound;
    if (++descriptions > kMaxDescriptionLines) return LayoutSearch::NotFound;
  }
}

bool FindLayout(Layout* layout) { return SearchLayout(layout) == LayoutSearch::Found; }

bool StartsLikeRow(const TextLine& line) {
  const char* p = CurrentText.data + line.start;
  const char* end = p + line.length;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p < end && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' || *p == ',' || *p == ';');
}

int CountFields(const TextLine& line, char separator) {
  int fields = 1;
  for (int i = 0; i < line.length; ++i)
    if (CurrentText.data[line.start + i] == separator) ++fields;
  return fields;
}

// Whether the next line that is not empty is a row of the file's layout: then
// the line before it was a damaged row, not the notes that end the rows.
bool RowFollows(int p, char separator, int fields) {
  TextLine line;
  std::vector<double> values(static_cast<size_t>(fields));
  while (NextTextLine(&p, &line)) {
    if (LineIsEmpty(line)) continue;
    int count = 0;
    return ParseNumberLine(line, separator, values.data(), fields, &count) && count == fields;
  }
  return false;
}

void DescribeBadRow(const TextLine& line, char separator, long long row, int expected, char* dest) {
  int fields = CountFields(line, separator);
  if (fields != expected)
    FormatText(dest, kTextSize,
               "row %lld has %d fields where the rows above have %d; the rows from there on are not read", row, fields,
               expected);
  else
    FormatText(dest, kTextSize, "row %lld does not read as numbers; the rows from there on are not read", row);
}

}  // namespace

bool DescribedLayoutMayFollow() {
  Layout layout;
  return SearchLayout(&layout) != LayoutSearch::NotFound;
}

bool IsDescribedColumnFile(char* separator) {
  Layout layout;
  if (!FindLayout(&layout)) return false;
  *separator = layout.separator;
  return true;
}

ImportResult ReadDescribedColumnFile(const char* path, char separator, std::vector<ImportedSpectrum>* out) {
  Layout layout;
  if (!FindLayout(&layout) || layout.separator != separator) return RejectImport(__LINE__);
  HeaderFields header;
  memset(&header, 0, sizeof header);
  char annotation[kTextSize] = "";
  int p = 0;
  TextLine line;
  while (p < layout.firstRow && NextTextLine(&p, &line)) {
    if (LineIsEmpty(line)) continue;
    char text[kTextSize];
    TrimmedLineText(line, 0, text, sizeof text);
    if (!(header.set & kSetSubstance)) SetHeaderText(&header, kSetSubstance, text);
    if (annotation[0]) {
      char joined[kTextSize];
      FormatText(joined, sizeof joined, "%s; %s", annotation, text);
      CopyText(annotation, sizeof annotation, joined);
    } else {
      CopyText(annotation, sizeof annotation, text);
    }
  }
  if (annotation[0]) SetHeaderText(&header, kSetAnnotation, annotation);

  int columns = layout.fields - 1;
  std::vector<double> x, values(static_cast<size_t>(layout.fields));
  std::vector<std::vector<double>> y(static_cast<size_t>(columns));
  long long rows = 0;
  char damage[kTextSize] = "";
  p = layout.firstRow;
  while (NextTextLine(&p, &line)) {
    int count = 0;
    if (!ParseNumberLine(line, separator, values.data(), layout.fields, &count) || count != layout.fields) {
      // Notes after the rows end them; a line that starts as a row but does not
      // read as one is damage, and the user hears where the rows stopped.
      if (StartsLikeRow(line) || RowFollows(p, separator, layout.fields))
        DescribeBadRow(line, separator, rows + 1, layout.fields, damage);
      break;
    }
    ++rows;
    if (x.size() >= static_cast<size_t>(kMaxPoints)) continue;
    x.push_back(values[0]);
    for (int c = 0; c < columns; ++c) y[static_cast<size_t>(c)].push_back(values[static_cast<size_t>(c) + 1]);
  }
  // Rows that run to the very end of the file without a line end were cut there.
  if (!damage[0] && p >= CurrentText.size && CurrentText.size > 0 && CurrentText.data[CurrentText.size - 1] != '\n' &&
      CurrentText.data[CurrentText.size - 1] != '\r')
    FormatText(damage, sizeof damage, "the file ends inside row %lld, without a line end", rows);
  char base[kTextSize];
  BaseNameOf(path, base, sizeof base, PathOrigin::InstrumentFile);
  bool descending = x.size() > 1 && x.front() > x.back();
  out->resize(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    ImportedSpectrum& s = (*out)[static_cast<size_t>(c)];
    InitImportedSpectrum(&s);
    s.header = header;
    if (columns == 1)
      CopyText(s.name, kTextSize, path);
    else
      FormatText(s.name, kTextSize, "%s column %d", base, c + 1);
    s.x = x;
    s.y = y[static_cast<size_t>(c)];
    if (descending) {
      std::reverse(s.x.begin(), s.x.end());
      std::reverse(s.y.begin(), s.y.end());
    }
    s.pointCount = static_cast<int>(s.x.size());
    s.pointsInFile = rows;
    if (damage[0]) NoteDamage(&s, "%s", damage);
  }
  return ImportResult::Loaded;
}
