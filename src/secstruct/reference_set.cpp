// Reading reference sets. The matrix is read with the native readers' own
// primitives (key lookup, token scanner, number check) from a text made current
// for the read and restored afterwards, so the open document is never touched.
#include "secstruct/reference_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

#include "document/sectioned_text.h"
#include "platform/limits.h"
#include "platform/text_util.h"
#include "secstruct/builtin_sets.h"

// Loads a reference set from two byte blocks, a data matrix and a table of fractions, which come
// from the built-in arrays or from a folder. LoadReferenceSet picks the source and hands both
// blocks to ParseReferenceSet, which reads the matrix first because the fractions are checked
// against its protein names. The matrix readers work on the global CurrentText, so each use of it
// swaps a text in and puts the earlier one back. Failures return false with a message, and the
// caller's set is replaced only after both parts have passed.
const char kBuiltinReferenceSetCitation[] =
    "Reference set sp175: Lees JG, Miles AJ, Wien F, Wallace BA, Bioinformatics 22 (2006) 1955-1962; "
    "spectra from the Protein Circular Dichroism Data Bank (PCDDB), MIT licence.";

namespace {

// A set must leave enough proteins for leave-one-out with inner folds.
constexpr int kMinProteins = 5;

// Read as every file the program reads: a regular file, sized first, so that
// nothing larger is taken for a set. Quietly: the caller's message names the file.
bool ReadFileBytes(const std::string& path, std::string* bytes) {
  SectionedText saved;
  if (!LoadTextFile(path.c_str(), true, &saved)) return false;
  // The bytes must be copied out before RestoreText, since CurrentText then describes the earlier
  // text again.
  bytes->assign(CurrentText.data, static_cast<size_t>(CurrentText.size));
  RestoreText(&saved);
  return true;
}

// Reads the "[Data]" block of the current text into the set. Wavelengths come
// out ascending whatever order the rows had.
bool ReadMatrix(const std::string& source, ReferenceSet* set, std::string* error) {
  char value[kTextSize];
  if (GetSectionValue("Parameters", "Identifier", "Unknown", value, sizeof value) <= 0 ||
      !EqualsIgnoreCase(value, "Data")) {
    *error = FormatString("%s is not a data matrix (Identifier=Data is missing).", source.c_str());
    return false;
  }
  // The entry gives columns first: "72 71" means 72 proteins at 71 wavelengths. The wavelength
  // column is not counted, hence columns + 1 numbers per row below.
  int columns = 0, rows = 0;
  value[0] = '\0';
  if (GetSectionValue("Components", "Data", "", value, sizeof value) <= 0 ||
      sscanf(value, "%d %d", &columns, &rows) != 2) {
    *error = FormatString("%s has no Data entry with the numbers of columns and rows.", source.c_str());
    return false;
  }
  // Checked before any storage is sized from these numbers, so a negative or huge count in the
  // file never reaches a vector.
  if (columns < kMinProteins || columns > kMaxSlots || rows < 2 || rows > kMaxPoints) {
    *error = FormatString("%s declares %d columns and %d rows; a reference set needs %d to %d columns and 2 to %d rows.",
                    source.c_str(), columns, rows, kMinProteins, kMaxSlots, kMaxPoints);
    return false;
  }
  int at = FindText("[Data]");
  if (at < 0) {
    *error = FormatString("%s has no [Data] block.", source.c_str());
    return false;
  }
  // Steps over the 6 characters of "[Data]" and the rest of that line. The next tokens are the
  // protein names, one per column, with no title for the wavelengths.
  int p = at + 6;
  while (p < CurrentText.size && CurrentText.data[p] != '\n' && CurrentText.data[p] != '\r') ++p;
  char token[kTextSize];
  set->proteinNames.clear();
  for (int c = 0; c < columns; ++c) {
    p = ReadToken(p, token, sizeof token);
    set->proteinNames.push_back(token);
  }
  // Every number takes a character and a separator: a file too short for the
  // rows it declares is refused before their storage is taken.
  const long long numbers = static_cast<long long>(rows) * (columns + 1);
  // n numbers need at least n characters and n - 1 separators. With 5 proteins and 2 rows that is
  // 2 * 6 = 12 numbers, so at least 23 characters must remain.
  if (static_cast<long long>(CurrentText.size - p) < 2 * numbers - 1) {
    *error = FormatString("%s: the [Data] block is too short for %d rows of %d numbers.", source.c_str(), rows, columns + 1);
    return false;
  }
  std::vector<double> x(static_cast<size_t>(rows));
  std::vector<double> y(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int r = 0; r < rows; ++r) {
    // Column -1 is the wavelength that leads each row; 0 and up are the proteins.
    for (int c = -1; c < columns; ++c) {
      p = ReadToken(p, token, sizeof token);
      double v = 0;
      // Infinities and NaN are refused too: a NaN wavelength would break the ordering that the
      // sort below relies on.
      if (!ParseNumber(token, &v) || !std::isfinite(v)) {
        *error = FormatString("%s: row %d of the [Data] block does not hold %d numbers.", source.c_str(), r + 1,
                        columns + 1);
        return false;
      }
      if (c < 0)
        x[static_cast<size_t>(r)] = v;
      else
        y[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = v;
    }
  }
  std::vector<int> order(static_cast<size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  // Sorts row indices instead of the rows, so x and y stay as read and one order serves both.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return x[static_cast<size_t>(a)] < x[static_cast<size_t>(b)]; });
  for (int r = 1; r < rows; ++r) {
    // After sorting, equal wavelengths are neighbours, so comparing each with the one before finds
    // every duplicate.
    if (!(x[static_cast<size_t>(order[static_cast<size_t>(r)])] > x[static_cast<size_t>(order[static_cast<size_t>(r - 1)])])) {
      *error = FormatString("%s: the wavelength %g nm occurs twice.", source.c_str(), x[static_cast<size_t>(order[static_cast<size_t>(r)])]);
      return false;
    }
  }
  set->wavelengths.resize(static_cast<size_t>(rows));
  set->spectra.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0.0);
  // Turns the row-major y into protein-major spectra while applying the order. For wavelengths
  // 200, 190, 195 the order is 1, 2, 0; with 5 proteins, protein 2 at 190 nm moves from y[1 * 5 +
  // 2] to spectra[2 * 3 + 0].
  for (int k = 0; k < rows; ++k) {
    int r = order[static_cast<size_t>(k)];
    set->wavelengths[static_cast<size_t>(k)] = x[static_cast<size_t>(r)];
    for (int c = 0; c < columns; ++c)
      set->spectra[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(k)] =
          y[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
  }
  return true;
}

// Empty fields are kept, so n tabs give n + 1 fields and a missing value shows up as a blank field
// instead of shifting the later ones. Only spaces at the ends are trimmed; those inside a name
// stay.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  for (std::string& f : fields) {
    size_t b = f.find_first_not_of(' ');
    size_t e = f.find_last_not_of(' ');
    f = b == std::string::npos ? std::string() : f.substr(b, e - b + 1);
  }
  return fields;
}

// Needs the protein names that ReadMatrix put into the set. It fills the set as it goes, so after
// a failure the set is partly written and must be dropped.
bool ReadFractions(const std::string& bytes, const std::string& source, ReferenceSet* set, std::string* error) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts at the line feed only; a carriage return left over from CRLF would stick to the
    // last field of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped so that they don't count as proteins in the comparison with the
    // matrix.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    lines.push_back(line);
  }
  if (lines.empty()) {
    *error = FormatString("%s is empty.", source.c_str());
    return false;
  }
  std::vector<std::string> header = SplitTabs(lines[0]);
  if (header.size() < 3) {
    *error = FormatString("%s: the header line must name at least two classes after the name column, separated by tabs.",
                    source.c_str());
    return false;
  }
  // The title of the name column, header[0], is not kept.
  set->classNames.assign(header.begin() + 1, header.end());
  const int classes = set->ClassCount();
  const int proteins = set->ProteinCount();
  if (static_cast<int>(lines.size()) - 1 != proteins) {
    *error = FormatString("%s holds %d proteins but the matrix has %d columns.", source.c_str(),
                    static_cast<int>(lines.size()) - 1, proteins);
    return false;
  }
  set->fractions.assign(static_cast<size_t>(proteins) * static_cast<size_t>(classes), 0.0);
  for (int i = 0; i < proteins; ++i) {
    std::vector<std::string> fields = SplitTabs(lines[static_cast<size_t>(i) + 1]);
    if (static_cast<int>(fields.size()) != classes + 1) {
      *error = FormatString("%s, line %d: %d fields where the header has %d.", source.c_str(), i + 2,
                      static_cast<int>(fields.size()), classes + 1);
      return false;
    }
    // Spectra and fractions are joined by index alone, so the names must agree line by line, case
    // included. Without this, two swapped lines would give proteins each other's fractions
    // unnoticed.
    if (fields[0] != set->proteinNames[static_cast<size_t>(i)]) {
      *error = FormatString("%s, line %d names \"%s\" but column %d of the matrix is \"%s\".", source.c_str(), i + 2,
                      fields[0].c_str(), i + 1, set->proteinNames[static_cast<size_t>(i)].c_str());
      return false;
    }
    for (int c = 0; c < classes; ++c) {
      double v = 0;
      // Written as a negated range so that NaN, for which both comparisons are false, is refused
      // as well.
      if (!ParseNumber(fields[static_cast<size_t>(c) + 1].c_str(), &v) || !(v >= 0.0 && v <= 1.0)) {
        *error = FormatString("%s, line %d: the %s fraction \"%s\" is not a number from 0 to 1.", source.c_str(), i + 2,
                        set->classNames[static_cast<size_t>(c)].c_str(), fields[static_cast<size_t>(c) + 1].c_str());
        return false;
      }
      set->fractions[static_cast<size_t>(i) * static_cast<size_t>(classes) + static_cast<size_t>(c)] = v;
    }
  }
  return true;
}

}  // namespace

bool ParseReferenceSet(const std::string& matrixBytes, const std::string& fractionsBytes,
                       const std::string& sourceName, ReferenceSet* set, std::string* error) {
  ReferenceSet result;
  result.name = sourceName;
  // UseText takes a 32-bit size; a larger count would not survive the cast.
  if (matrixBytes.size() > static_cast<size_t>(INT32_MAX)) {
    *error = FormatString("%s/spectra.dat is too large.", sourceName.c_str());
    return false;
  }
  SectionedText previous = UseText(matrixBytes.data(), static_cast<int32_t>(matrixBytes.size()));
  bool ok = ReadMatrix(sourceName + "/spectra.dat", &result, error);
  // Put back before ok is looked at, so the earlier text returns whether the matrix was read or
  // refused.
  UseText(previous.data, previous.size);
  if (!ok || !ReadFractions(fractionsBytes, sourceName + "/fractions.tsv", &result, error)) return false;
  *set = std::move(result);
  return true;
}

std::vector<std::string> BuiltinReferenceSetNames() { return {"sp175"}; }

// The built-in name is tried first, so a folder that is itself called sp175 has to be given as a
// path such as ./sp175.
bool LoadReferenceSet(const std::string& nameOrDir, ReferenceSet* set, std::string* error) {
  if (EqualsIgnoreCase(nameOrDir.c_str(), "sp175")) {
    std::string matrix(reinterpret_cast<const char*>(kBuiltinSp175Spectra), kBuiltinSp175SpectraSize);
    std::string fractions(reinterpret_cast<const char*>(kBuiltinSp175Fractions), kBuiltinSp175FractionsSize);
    return ParseReferenceSet(matrix, fractions, "sp175", set, error);
  }
  // Trailing slashes go, so "sets/mine//" becomes "sets/mine" in file names, messages and the
  // set's name; a lone "/" stays.
  std::string dir = nameOrDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string matrix, fractions;
  if (!ReadFileBytes(dir + "/spectra.dat", &matrix)) {
    *error = FormatString("Can't read %s/spectra.dat: \"%s\" is neither a built-in reference set (sp175) nor a folder "
                    "holding spectra.dat and fractions.tsv.",
                    dir.c_str(), nameOrDir.c_str());
    return false;
  }
  if (!ReadFileBytes(dir + "/fractions.tsv", &fractions)) {
    *error = FormatString("Can't read %s/fractions.tsv.", dir.c_str());
    return false;
  }
  return ParseReferenceSet(matrix, fractions, dir, set, error);
}
