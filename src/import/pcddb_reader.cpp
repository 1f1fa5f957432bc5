// The databank reader. The DATA heading reads, for example,
//   DATA (1. Wavelength. 2. Final. 3. HT. 4.Smoothed. 5. Avg. Sample. 6. Avg. Baseline.)
// so the columns are found by the names after their numbers, not by position;
// the rows run from the longest wavelength down and are stored ascending.
#include "import/pcddb_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/sectioned_text.h"
#include "import/text_lines.h"
#include "platform/text_util.h"

namespace {

constexpr int kLabelWidth = 60;  // the value starts in column 61
constexpr int kMaxDataColumns = 16;

struct DataColumns {
  int wavelength = 0;  // 0-based column indices; -1 when absent
  int final_ = -1;
  int ht = -1;
};

// The range the header states for the DATA block, which fixes its row count.
struct StatedRange {
  double highest = NAN, lowest = NAN, step = NAN;
  bool Known() const {
    return std::isfinite(highest) && std::isfinite(lowest) && std::isfinite(step) && step > 0 && highest >= lowest &&
           (highest - lowest) / step < 1e9;
  }
  long long Points() const { return static_cast<long long>(std::floor((highest - lowest) / step + 0.5)) + 1; }
};

double HeaderNumber(const char* value) {
  double v = NAN;
  if (ParseNumber(value, &v) != 1) return NAN;
  return v;
}

bool StartsLikeNumber(const TextLine& line) {
  const char* p = CurrentText.data + line.start;
  const char* end = p + line.length;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p < end && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.');
}

// The blank-separated fields of a row, each NaN when it does not read; returns
// how many fields the row has (at most kMaxDataColumns are kept).
int ParseRowFields(const TextLine& line, double* values) {
  const char* p = CurrentText.data + line.start;
  const char* end = p + line.length;
  int k = 0;
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p == end) break;
    const char* f = p;
    while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    char token[64];
    size_t length = static_cast<size_t>(p - f);
    double v = NAN;
    if (length < sizeof token) {
      memcpy(token, f, length);
      token[length] = '\0';
      if (ParseNumber(token, &v) != 1) v = NAN;
    }
    if (k < kMaxDataColumns) values[k] = v;
    ++k;
  }
  return k;
}

bool HasUnreadField(const double* values, int count) {
  for (int i = 0; i < count && i < kMaxDataColumns; ++i)
    if (std::isnan(values[i])) return true;
  return false;
}

// Reads "1. Wavelength. 2. Final. 3. HT. 4.Smoothed. ..." into column indices:
// a number and a point, then the name up to the next point that ends it
// (a point followed by a blank, a closing parenthesis or the line end).
DataColumns ParseDataHeading(const char* heading) {
  DataColumns c;
  const char* p = strchr(heading, '(');
  if (!p) return c;
  ++p;
  while (*p) {
    while (*p == ' ') ++p;
    if (!(*p >= '0' && *p <= '9')) break;
    int number = 0;
    while (*p >= '0' && *p <= '9' && number < 1000) number = number * 10 + (*p++ - '0');
    if (*p != '.') break;
    ++p;
    while (*p == ' ') ++p;
    const char* name = p;
    while (*p && !(*p == '.' && (p[1] == ' ' || p[1] == ')' || p[1] == '\0')) && *p != ')') ++p;
    size_t length = static_cast<size_t>(p - name);
    if (*p == '.') ++p;
    int index = number - 1;
    auto is = [&](const char* word) { return length == strlen(word) && strncmp(name, word, length) == 0; };
    if (index >= 0 && index < kMaxDataColumns) {
      if (is("Wavelength")) c.wavelength = index;
      if (is("Final")) c.final_ = index;
      if (is("HT")) c.ht = index;
    }
  }
  return c;
}

void HeaderValue(const TextLine& line, char* dest) { TrimmedLineText(line, kLabelWidth, dest, kTextSize); }

// The label of a header line: its first 60 columns, trimmed.
bool LabelIs(const TextLine& line, const char* label) {
  char text[kLabelWidth + 1];
  TextLine head{line.start, line.length < kLabelWidth ? line.length : kLabelWidth};
  TrimmedLineText(head, 0, text, sizeof text);
  return strcmp(text, label) == 0;
}

bool Provided(const char* value) { return value[0] && strcmp(value, "No data provided") != 0; }

}  // namespace

bool IsPcddbFile() {
  return CurrentText.data && CurrentText.size >= 15 && memcmp(CurrentText.data, "PCDDB DATA FILE", 15) == 0;
}

ImportResult ReadPcddbFile(const char* path, ImportedSpectrum* out) {
  CopyText(out->name, kTextSize, path);
  HeaderFields* h = &out->header;
  char id[kTextSize] = "", pdb[kTextSize] = "", value[kTextSize];
  int p = 0;
  TextLine line;
  bool inData = false;
  DataColumns columns;
  std::vector<double> x, y, ht;
  long long rows = 0;
  bool ended = false;
  StatedRange stated;
  int lineNumber = 0;
  int rowFields = 0;
  while (NextTextLine(&p, &line)) {
    ++lineNumber;
    if (!inData) {
      if (LineStartsWith(line, "DATA")) {
        char heading[kTextSize];
        TrimmedLineText(line, 0, heading, sizeof heading);
        columns = ParseDataHeading(heading);
        if (columns.final_ < 0) return RejectImport(__LINE__);
        inData = true;
        continue;
      }
      HeaderValue(line, value);
      if (!Provided(value)) continue;
      char text[kTextSize];
      if (LabelIs(line, "PCDDBID")) CopyText(id, sizeof id, value);
      if (LabelIs(line, "PDB ID")) CopyText(pdb, sizeof pdb, value);
      if (LabelIs(line, "Maximum (highest) wavelength, nm")) stated.highest = HeaderNumber(value);
      if (LabelIs(line, "Minimum (lowest) wavelength, nm")) stated.lowest = HeaderNumber(value);
      if (LabelIs(line, "Wavelength interval, nm")) stated.step = HeaderNumber(value);
      if (LabelIs(line, "Protein Name")) SetHeaderText(h, kSetSubstance, value);
      if (LabelIs(line, "Buffer Contents and Concentrations")) SetHeaderText(h, kSetSolvent, value);
      if (LabelIs(line, "Dichroism Units of Processed Data")) SetHeaderText(h, kSetDataNotation, value);
      if (LabelIs(line, "Protein Concentration (mg/ml)")) {
        FormatText(text, sizeof text, "%s mg/ml", value);
        SetHeaderText(h, kSetConcentration, text);
      }
      if (LabelIs(line, "Mean Residue Weight")) SetHeaderText(h, kSetMeanResidueWeight, value);
      if (LabelIs(line, "Molecular Weight")) SetHeaderText(h, kSetMolecularWeight, value);
      if (LabelIs(line, "Number of Residues")) SetHeaderText(h, kSetResidues, value);
      if (LabelIs(line, "Sample Cell Pathlength (cm)")) {
        FormatText(text, sizeof text, "%s cm", value);
        SetHeaderText(h, kSetCellLength, text);
      }
      continue;
    }
    if (LineIsEmpty(line)) continue;
    // The block ends at the next heading (CALIBRATION, or the end mark); a line
    // that starts like a number is a row, damaged when a column it needs does not read.
    if (!StartsLikeNumber(line)) {
      ended = true;
      if (!LineStartsWith(line, "CALIBRATION") && !LineStartsWith(line, "PCDDB-END"))
        NoteDamage(out, "the DATA block ends at line %d, which is neither CALIBRATION nor PCDDB-END", lineNumber);
      break;
    }
    double v[kMaxDataColumns];
    int count = ParseRowFields(line, v);
    ++rows;
    bool readable = count > columns.final_ && count > columns.wavelength && !std::isnan(v[columns.wavelength]) &&
                    !std::isnan(v[columns.final_]);
    // Every row has as many fields as the first (the heading's names are not
    // reliable enough to count them).
    if (rowFields == 0 && readable && !HasUnreadField(v, count)) rowFields = count;
    if (!readable || count != rowFields || HasUnreadField(v, count)) {
      NoteDamage(out, "row %lld of the DATA block (line %d) does not parse", rows, lineNumber);
      if (!readable) continue;
    }
    if (x.size() >= static_cast<size_t>(kMaxPoints)) continue;
    x.push_back(v[columns.wavelength]);
    y.push_back(v[columns.final_]);
    bool htRead = columns.ht >= 0 && columns.ht < count && !std::isnan(v[columns.ht]);
    ht.push_back(htRead ? v[columns.ht] : 0.0);
  }
  if (!inData) return RejectImport(__LINE__);
  if (!ended) NoteDamage(out, "the file ends inside the DATA block, before CALIBRATION or PCDDB-END");
  if (stated.Known()) {
    out->pointsStated = stated.Points();
    if (static_cast<long long>(x.size()) != out->pointsStated && rows <= kMaxPoints)
      NoteDamage(out, "the header states %lld points (%g to %g nm by %g nm), the DATA block holds %lld",
                 out->pointsStated, stated.highest, stated.lowest, stated.step, rows);
  }
  // Stored ascending, as the other readers store a known direction.
  if (x.size() > 1 && x.front() > x.back()) {
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    std::reverse(ht.begin(), ht.end());
  }
  out->pointCount = static_cast<int>(x.size());
  out->pointsInFile = rows;
  out->x = std::move(x);
  out->y = std::move(y);
  if (columns.ht >= 0) out->ht = std::move(ht);
  if (id[0] || pdb[0]) {
    char text[kTextSize];
    if (id[0] && pdb[0])
      FormatText(text, sizeof text, "PCDDB %s, PDB %s", id, pdb);
    else
      FormatText(text, sizeof text, "PCDDB %s%s", id[0] ? id : "entry, PDB ", id[0] ? "" : pdb);
    SetHeaderText(h, kSetAnnotation, text);
  }
  return ImportResult::Loaded;
}
