// The ProDataCSV reader; see prodata_csv.h for the layout. Blocks end at an
// empty line or a line that is not a row of numbers; the rows are stored in
// ascending order of wavelength, as the other readers do.
#include "import/prodata_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/sectioned_text.h"
#include "import/text_lines.h"
#include "platform/text_util.h"

namespace {

// More columns than this in one block are not read (a slot each, and the
// table holds 2000 slots).
constexpr int kMaxBlockColumns = 200;

struct Block {
  char property[kTextSize];
  char secondDimension[kTextSize];  // "Repeat", "Temperature", ... or empty
  std::vector<std::string> columnNames;
  std::vector<double> x;
  std::vector<std::vector<double>> columns;
  long long rows = 0;
  char damage[kTextSize] = "";
};

// "Wavelength,Wavelength: 200nm - 260nm,Step Size: 1nm,..." gives the rows each
// block should hold; -1 when the line says no such thing.
long long StatedRows(const TextLine& line) {
  char text[kTextSize];
  TrimmedLineText(line, 0, text, sizeof text);
  const char* range = strstr(text, "Wavelength: ");
  const char* step = strstr(text, "Step Size: ");
  if (!range || !step) return -1;
  char* end = nullptr;
  double from = StrtodC(range + 12, &end);
  if (!end || strncmp(end, "nm - ", 5) != 0) return -1;
  double to = StrtodC(end + 5, &end);
  double by = StrtodC(step + 11, &end);
  if (!(by > 0) || !std::isfinite(from) || !std::isfinite(to)) return -1;
  double n = std::fabs(to - from) / by;
  if (!(n < 1e9)) return -1;
  return static_cast<long long>(std::floor(n + 0.5)) + 1;
}

// "Wavelength,Repeat" -> the name that is not the wavelength.
void SecondDimension(const char* dims, char* dest) {
  dest[0] = '\0';
  const char* comma = strchr(dims, ',');
  if (!comma) return;
  const char* first = dims;
  size_t firstLength = static_cast<size_t>(comma - dims);
  const char* second = comma + 1;
  bool firstIsWavelength = firstLength == 10 && strncmp(first, "Wavelength", 10) == 0;
  if (firstIsWavelength)
    CopyText(dest, kTextSize, second);
  else
    CopyTextN(dest, kTextSize, first, firstLength);
  for (char* c = dest; *c; ++c)
    if (*c == ',') *c = '\0';
}

// Reads the block that starts at the dimensions line; *p moves past it.
bool ReadBlock(int* p, const TextLine& dims, Block* b) {
  char text[kTextSize];
  TrimmedLineText(dims, 0, text, sizeof text);
  SecondDimension(text, b->secondDimension);
  TextLine line;
  if (!NextTextLine(p, &line)) return false;
  TrimmedLineText(line, 0, b->property, kTextSize);
  for (char* c = b->property; *c; ++c)
    if (*c == ',') *c = '\0';
  int columns = -1;
  std::vector<double> values(kMaxBlockColumns + 1);
  int position = *p;
  while (NextTextLine(&position, &line)) {
    if (LineIsEmpty(line)) break;
    if (LineStartsWith(line, ",")) {
      // The second dimension's values: an empty cell, then one per column.
      TrimmedLineText(line, 1, text, sizeof text);
      b->columnNames.clear();
      for (char* field = text; field;) {
        char* next = strchr(field, ',');
        if (next) *next++ = '\0';
        b->columnNames.emplace_back(field);
        field = next;
      }
      *p = position;
      continue;
    }
    int count = 0;
    // A block ends at an empty line; any other line that is not a row of as many
    // numbers as the first is damage.
    bool parsed = ParseNumberLine(line, ',', values.data(), kMaxBlockColumns + 1, &count) && count >= 2;
    if (parsed && columns < 0) {
      columns = count - 1;
      b->columns.resize(static_cast<size_t>(columns));
    }
    if (!parsed || count - 1 != columns) {
      FormatText(b->damage, kTextSize, "row %lld of the %s block does not read as %d numbers", b->rows + 1,
                 b->property, columns > 0 ? columns + 1 : 2);
      break;
    }
    *p = position;
    ++b->rows;
    if (b->x.size() >= static_cast<size_t>(kMaxPoints)) continue;
    b->x.push_back(values[0]);
    for (int c = 0; c < columns; ++c) b->columns[static_cast<size_t>(c)].push_back(values[c + 1]);
  }
  return columns > 0;
}

void HeaderValueAfter(const TextLine& line, const char* key, char* dest) {
  TrimmedLineText(line, static_cast<int>(strlen(key)), dest, kTextSize);
}

// "10 mm" as "1 cm"; other units as written.
void PathLengthText(const char* value, char* dest) {
  char* end = nullptr;
  double v = StrtodC(value, &end);
  while (end && *end == ' ') ++end;
  if (end != value && end && strcmp(end, "mm") == 0)
    FormatText(dest, kTextSize, "%g cm", v / 10.0);
  else
    CopyText(dest, kTextSize, value);
}

// Column names become slot titles: no '.', '/' or '\', which writers read as
// an extension or a folder.
void SafeTitle(char* text) {
  for (char* c = text; *c; ++c)
    if (*c == '.' || *c == '/' || *c == '\\') *c = '_';
}

}  // namespace

bool IsProDataCsvFile() {
  return CurrentText.data && CurrentText.size >= 10 && memcmp(CurrentText.data, "ProDataCSV", 10) == 0;
}

ImportResult ReadProDataCsv(const char* path, std::vector<ImportedSpectrum>* out) {
  HeaderFields header;
  memset(&header, 0, sizeof header);
  char value[kTextSize];
  int p = 0;
  TextLine line;
  bool inData = false, previousEmpty = false;
  Block cd, hv;
  bool haveCd = false, haveHv = false;
  long long stated = -1;
  while (NextTextLine(&p, &line)) {
    if (!inData) {
      if (LineStartsWith(line, "Wavelength,Wavelength: ")) stated = StatedRows(line);
      if (LineStartsWith(line, "Data:")) {
        inData = true;
        previousEmpty = true;
      } else if (LineStartsWith(line, "#Cell1 Pathlength:")) {
        HeaderValueAfter(line, "#Cell1 Pathlength:", value);
        char text[kTextSize];
        PathLengthText(value, text);
        if (text[0]) SetHeaderText(&header, kSetCellLength, text);
      } else if (LineStartsWith(line, "#Sample1:")) {
        HeaderValueAfter(line, "#Sample1:", value);
        if (value[0]) SetHeaderText(&header, kSetSubstance, value);
      } else if (LineStartsWith(line, "Title:")) {
        HeaderValueAfter(line, "Title:", value);
        if (value[0]) SetHeaderText(&header, kSetAnnotation, value);
      }
      continue;
    }
    if (LineIsEmpty(line)) {
      previousEmpty = true;
      continue;
    }
    if (!previousEmpty) continue;
    previousEmpty = false;
    if (LineStartsWith(line, "History:")) break;
    Block b;
    if (!ReadBlock(&p, line, &b)) continue;
    if (!haveCd && strcmp(b.property, "CircularDichroism") == 0) {
      cd = std::move(b);
      haveCd = true;
    } else if (!haveHv && strcmp(b.property, "HV") == 0) {
      hv = std::move(b);
      haveHv = true;
    }
  }
  if (!haveCd) return RejectImport(__LINE__);
  SetHeaderText(&header, kSetDataNotation, "CD (mdeg)");
  bool hvMatches = haveHv && hv.x == cd.x && hv.columns.size() == cd.columns.size();
  bool descending = cd.x.size() > 1 && cd.x.front() > cd.x.back();
  char base[kTextSize];
  BaseNameOf(path, base, sizeof base, PathOrigin::InstrumentFile);
  size_t n = cd.columns.size();
  out->resize(n);
  for (size_t c = 0; c < n; ++c) {
    ImportedSpectrum& s = (*out)[c];
    InitImportedSpectrum(&s);
    s.header = header;
    if (n == 1) {
      CopyText(s.name, kTextSize, path);
    } else {
      const char* column = c < cd.columnNames.size() ? cd.columnNames[c].c_str() : "";
      if (column[0])
        FormatText(s.name, kTextSize, "%s %s %s", base, cd.secondDimension[0] ? cd.secondDimension : "column", column);
      else
        FormatText(s.name, kTextSize, "%s column %d", base, static_cast<int>(c) + 1);
      SafeTitle(s.name);
    }
    s.x = cd.x;
    s.y = cd.columns[c];
    if (hvMatches) s.ht = hv.columns[c];
    if (descending) {
      std::reverse(s.x.begin(), s.x.end());
      std::reverse(s.y.begin(), s.y.end());
      std::reverse(s.ht.begin(), s.ht.end());
    }
    s.pointCount = static_cast<int>(s.x.size());
    s.pointsInFile = cd.rows;
    s.pointsStated = stated;
    if (cd.damage[0]) NoteDamage(&s, "%s", cd.damage);
    if (stated >= 0 && cd.rows != stated)
      NoteDamage(&s, "the CircularDichroism block holds %lld rows where the file states %lld", cd.rows, stated);
  }
  return ImportResult::Loaded;
}
