// The unfolding and singular-value runs and their output files. The outputs are
// ordinary job outputs: the native reader loads their curves and their text
// block like those of the other jobs, and the text viewer shows the block.
#include "unfold/unfold_job.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "document/document_source.h"
#include "document/menu_sets.h"
#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "document/text_file_writer.h"
#include "files/load_document.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

const char kUnfoldCaption[] = "Unfolding fit";
const char kSvdCaption[] = "Singular values";

namespace {

// A global fit carries four baselines per wavelength; beyond this many rows the
// search gets slow and says no more than a narrower range would.
constexpr int kMaxGlobalRows = 100;

// The literal is split because C is a hexadecimal digit and would otherwise be read as part of the
// \xB0 escape.
const char kDegrees[] = "\xC2\xB0" "C";

void ShowError(const char* caption, const std::string& text) {
  ShowMessageBox(text.c_str(), caption, MessageButtons::Ok, MessageIcon::Error);
}

enum class AxisKind { Unknown, Wavelength, Celsius, Kelvin, Molar };

bool Contains(const char* text, const char* part) { return strstr(text, part) != nullptr; }

// Reads the kind from the axis text by case-sensitive substrings, the wavelength first. A
// temperature counts as Celsius unless it is marked: "Temperature [K]" gives Kelvin, plain
// "Temperature" Celsius. The bare letters K and M must be the whole text, since as substrings they
// would match many words.
AxisKind ClassifyAxis(const char* unit) {
  if (!unit[0]) return AxisKind::Unknown;
  if (Contains(unit, "Wavelength") || Contains(unit, "Wavenumber") || Contains(unit, "nm") ||
      Contains(unit, "cm-1"))
    return AxisKind::Wavelength;
  if (Contains(unit, "Temperature") || Contains(unit, "Celsius") || Contains(unit, kDegrees))
    return Contains(unit, "[K]") || Contains(unit, "(K)") ? AxisKind::Kelvin : AxisKind::Celsius;
  if (Contains(unit, "Kelvin") || strcmp(unit, "K") == 0) return AxisKind::Kelvin;
  if (Contains(unit, "mol") || Contains(unit, "Molar") || Contains(unit, "[M]") || Contains(unit, "(M)") ||
      strcmp(unit, "M") == 0 || Contains(unit, "Concentration") || Contains(unit, "Denaturant"))
    return AxisKind::Molar;
  return AxisKind::Unknown;
}

// The unit the user gives names the X of a ramp: a file that states a wavelength,
// or holds several spectra (a series, whose X is a wavelength), keeps its own.
AxisKind AxisKindOf(UnfoldAxisUnit unit, size_t curves) {
  const AxisKind stated = ClassifyAxis(DocumentSource.xUnit);
  if (stated == AxisKind::Wavelength || curves != 1) return stated;
  switch (unit) {
    case UnfoldAxisUnit::Celsius:
      return AxisKind::Celsius;
    case UnfoldAxisUnit::Kelvin:
      return AxisKind::Kelvin;
    case UnfoldAxisUnit::Molar:
      return AxisKind::Molar;
    case UnfoldAxisUnit::FromFile:
      break;
  }
  return stated;
}

// One curve of the document, copied out of its slot. DocumentColumns ensures at least two points
// and strictly rising x, which ValueAt relies on.
struct Column {
  std::vector<double> x, y;  // x rising
  std::string name, title;
};

// The spectra of the open document: every Spectrum slot with two points or more
// but the summarized spectrum, multiplier applied, sorted by x.
std::vector<Column> DocumentColumns() {
  std::vector<Column> out;
  for (int s = 0; s < SpectrumTable.slotCount; ++s) {
    const SpectrumSlot& slot = SpectrumTable.slots[s];
    if (s == 0 && SpectrumTable.documentKind == DocumentKind::Spectrum) continue;
    if (slot.kind != SlotKind::Spectrum || slot.pointCount < 2 || !slot.x || !slot.y) continue;
    // A multiplier of 0 is taken as not set and counts as 1; applied as it stands, it would
    // flatten the curve to zero.
    const double m = slot.multiplier == 0.0 ? 1.0 : slot.multiplier;
    std::vector<int> order(static_cast<size_t>(slot.pointCount));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable so that equal abscissae stay in file order; the loop below then keeps the
    // first of them.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return slot.x[a] < slot.x[b]; });
    Column c;
    for (int i : order) {
      if (!std::isfinite(slot.x[i]) || !std::isfinite(slot.y[i])) continue;
      if (!c.x.empty() && slot.x[i] == c.x.back()) continue;  // a repeated abscissa keeps its first value
      c.x.push_back(slot.x[i]);
      c.y.push_back(slot.y[i] * m);
    }
    c.name = slot.name[0] ? slot.name : slot.label;
    c.title = slot.columnTitle[0] ? slot.columnTitle : c.name;
    if (c.x.size() >= 2) out.push_back(std::move(c));
  }
  return out;
}

// The value of a column at x by linear interpolation; false outside its range.
bool ValueAt(const Column& c, double x, double* y) {
  // This test guarantees that lower_bound finds an element, and that k is at least 1 once the
  // exact match below has been ruled out.
  if (x < c.x.front() || x > c.x.back()) return false;
  const size_t k = static_cast<size_t>(std::lower_bound(c.x.begin(), c.x.end(), x) - c.x.begin());
  if (c.x[k] == x) {
    *y = c.y[k];
    return true;
  }
  // Between 250 with 1.0 and 260 with 3.0, x = 254 gives t = 0.4 and a value of 1.8.
  const double t = (x - c.x[k - 1]) / (c.x[k] - c.x[k - 1]);
  *y = c.y[k - 1] + t * (c.y[k] - c.y[k - 1]);
  return true;
}

// Rows of a matrix of columns on the first column's grid, limited to a range;
// the rows every column reaches.
void MatrixRows(const std::vector<Column>& columns, bool rangeGiven, double from, double to,
                std::vector<double>* grid, std::vector<std::vector<double>>* rows) {
  // columns must not be empty. Only the first column sets the grid; the others are interpolated
  // onto it, so the order of the columns decides the spacing.
  for (double x : columns.front().x) {
    if (rangeGiven && (x < from || x > to)) continue;
    std::vector<double> row;
    for (const Column& c : columns) {
      double y = 0;
      // A column that does not reach x ends the row early, and the size test below drops it.
      if (!ValueAt(c, x, &y)) break;
      row.push_back(y);
    }
    if (row.size() != columns.size()) continue;
    grid->push_back(x);
    rows->push_back(std::move(row));
  }
}

// Called by the fit before each evaluation of the model. The display is refreshed on every 50th
// call, but a cancel is looked for each time, since true is what ends the search.
bool ReportFitProgress() {
  static int calls = 0;
  if (++calls % 50 == 0) ReportJobProgress("Fitting the unfolding model", 0, 0, false);
  return JobCancelRequested();
}

const char* AxisUnit(const UnfoldModelSettings& s) { return s.model == UnfoldModel::Thermal ? kDegrees : "M"; }

bool TakeRamp(const UnfoldRequest& request, const Column& c, AxisKind axis, UnfoldResult* r) {
  const bool thermal = request.settings.model == UnfoldModel::Thermal;
  if (thermal && axis == AxisKind::Molar) {
    ShowError(kUnfoldCaption, "The curve runs against a denaturant concentration: choose the chemical model.");
    return false;
  }
  if (!thermal && (axis == AxisKind::Celsius || axis == AxisKind::Kelvin)) {
    ShowError(kUnfoldCaption, "The curve runs against temperature: choose the thermal model.");
    return false;
  }
  // Kelvin becomes Celsius, 298.15 to 25, before the range is applied, so FROM and TO are in
  // Celsius even for a file in Kelvin.
  const double shift = axis == AxisKind::Kelvin ? -kKelvinOffset : 0.0;
  std::vector<double> y;
  for (size_t i = 0; i < c.x.size(); ++i) {
    const double x = c.x[i] + shift;
    if (request.rangeGiven && (x < request.from || x > request.to)) continue;
    r->x.push_back(x);
    y.push_back(c.y[i]);
  }
  r->y.push_back(std::move(y));
  r->name = c.name;
  return true;
}

// Turns a series of spectra round: the value of each spectrum becomes a point of x, and each
// wavelength a row of y. A list in the request takes precedence over the titles, and its entries
// belong to the spectra in document order, before any sorting. The columns are taken by value
// because they are moved out.
bool TakeSeries(const UnfoldRequest& request, std::vector<Column> columns, UnfoldResult* r) {
  const char* quantity =
      request.settings.model == UnfoldModel::Thermal ? "temperatures" : "denaturant concentrations";
  std::vector<double> values = request.values;
  if (values.empty()) {
    for (const Column& c : columns) {
      double v = 0;
      if (!ValueFromTitle(c.title.c_str(), &v) && !ValueFromTitle(c.name.c_str(), &v)) {
        ShowError(kUnfoldCaption,
                  FormatString("The %s of the spectra are not known: \"%s\" names none. Put the value in each spectrum's "
                         "title (\"25C\", \"T=25.0\", \"3.5 M\") or give the values as a list, one for each of the "
                         "%d spectra in their order (20,25,30,...).",
                         quantity, Unbracketed(c.title).c_str(), static_cast<int>(columns.size())));
        return false;
      }
      values.push_back(v);
    }
  } else if (values.size() != columns.size()) {
    ShowError(kUnfoldCaption, FormatString("The list gives %d values for %d spectra: give one for each spectrum.",
                                     static_cast<int>(values.size()), static_cast<int>(columns.size())));
    return false;
  }
  // The columns in the order of their values.
  std::vector<size_t> order(columns.size());
  // Values 30, 10, 20 give the order 1, 2, 0, and the spectra are moved along with them. The fit
  // needs x rising.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<Column> sorted;
  for (size_t k : order) {
    // After the sort equal values are neighbours, so comparing with the last one taken finds a
    // duplicate anywhere in the list.
    if (!r->x.empty() && values[k] == r->x.back()) {
      ShowError(kUnfoldCaption, FormatString("Two spectra have the same value, %g: give each its own.", values[k]));
      return false;
    }
    r->x.push_back(values[k]);
    sorted.push_back(std::move(columns[k]));
  }
  std::vector<double> grid;
  std::vector<std::vector<double>> rows;
  // Each resulting row holds one wavelength at all the values of r->x, which is the shape
  // FitUnfolding expects. The grid is that of the spectrum with the lowest value.
  MatrixRows(sorted, request.rangeGiven, request.from, request.to, &grid, &rows);
  if (request.wavelengthGiven) {
    // grid.size() stands for no point found yet, so an empty grid ends in the error below. The
    // comparison is strict, so on a tie the lower wavelength stays.
    size_t best = grid.size();
    for (size_t i = 0; i < grid.size(); ++i)
      if (best == grid.size() || std::fabs(grid[i] - request.wavelength) < std::fabs(grid[best] - request.wavelength))
        best = i;
    if (best == grid.size() || std::fabs(grid[best] - request.wavelength) > 2.0) {
      ShowError(kUnfoldCaption, FormatString("The spectra hold no point near %g nm.", request.wavelength));
      return false;
    }
    grid = {grid[best]};
    rows = {rows[best]};
  }
  if (grid.empty()) {
    ShowError(kUnfoldCaption, "The spectra share no point in the range.");
    return false;
  }
  if (static_cast<int>(grid.size()) > kMaxGlobalRows) {
    ShowError(kUnfoldCaption, FormatString("The range holds %d wavelengths; a global fit takes at most %d. Choose a "
                                     "narrower range or one wavelength.",
                                     static_cast<int>(grid.size()), kMaxGlobalRows));
    return false;
  }
  r->series = true;
  r->wavelengths = grid;
  r->y = std::move(rows);
  r->name = FormatString("%d spectra", static_cast<int>(sorted.size()));
  return true;
}

// One curve for the output file. The title is the text of its entry, while block names the section
// with the points and must differ from the others in the file.
struct OutputCurve {
  std::string title, block;
  std::vector<double> x, y;
};

// Writes curves and one text block beside the target and renames it at the end.
bool WriteJobOutput(const char* path, const DocumentHeader& header, const std::vector<OutputCurve>& curves,
                    const std::string& textTitle, const std::string& textBlock, const std::string& text,
                    bool* cancelled) {
  *cancelled = false;
  TextFileWriter out;
  if (!BeginTextFile(&out, path)) return false;
  WriteText(&out, "%s", FormatParametersSection("Output", header, HeaderKeys::AllTexts).c_str());
  WriteText(&out, "[Components]\n");
  // One running number covers the curves and the text block after them. A curve's entry gives its
  // block name and point count, as in "Textdata1=Measured 41"; the text block has a Textlink entry
  // without a count.
  int n = 1;
  for (const OutputCurve& c : curves) {
    WriteText(&out, "Text%d=%s\nTextdata%d=%s %d\n", n, c.title.c_str(), n, c.block.c_str(),
              static_cast<int>(c.x.size()));
    ++n;
  }
  WriteText(&out, "Text%d=%s\nTextlink%d=%s\n\n", n, textTitle.c_str(), n, textBlock.c_str());
  // A name in brackets opens a section in this format, so the free text goes through Unbracketed
  // first.
  WriteText(&out, "[%s]\n%s\n", textBlock.c_str(), Unbracketed(text).c_str());
  for (const OutputCurve& c : curves) WriteCurveBlock(&out, c.block.c_str(), c.x, c.y);
  WriteText(&out, "[END]\n");
  // This is the last point at which a cancel counts. The unfinished file is then abandoned, and
  // *cancelled keeps the caller from reporting an error.
  if (!CommitJobResult()) {
    AbandonTextFile(&out);
    *cancelled = true;
    return false;
  }
  return FinishTextFile(&out);
}

// Closes the document, opens the output and shows its first curves.
void OpenOutput(const std::string& path, int shown) {
  // The input's slots and header are gone after this, so callers write the file and copy what they
  // need first.
  CloseDocument(true);
  LoadDocumentFile(path.c_str(), false);
  ApplyMenuSet(SpectrumTable.documentKind);
  for (int s = 0; s < SpectrumTable.slotCount && s < shown; ++s)
    if (SpectrumTable.slots[s].kind == SlotKind::OutputCurve) SpectrumTable.slots[s].shown = 1;
}

std::string ValueLine(const char* name, const char* unit, const UnfoldValue& v) {
  return FormatString("%-18s %12.6g %12.4g   %.6g to %.6g\n", (std::string(name) + " (" + unit + ")").c_str(), v.value, v.se,
                v.low, v.high);
}

// Lists the curves in the order they are written: measured and fitted for each row, then the
// fraction. A single ramp also gets its two baselines, 5 curves in total, while a series of 40
// wavelengths gives 2 * 40 + 1 = 81.
std::vector<OutputCurve> UnfoldCurves(const UnfoldResult& r) {
  std::vector<OutputCurve> curves;
  const UnfoldFit& fit = r.fit;
  for (size_t row = 0; row < r.y.size(); ++row) {
    const std::vector<double> p = RowParameters(r.settings, fit, static_cast<int>(row));
    std::vector<double> fitted, native, unfolded;
    for (double x : r.x) {
      fitted.push_back(UnfoldCurveValue(r.settings, p.data(), x));
      native.push_back(p[kNativeA] + p[kNativeB] * x);
      unfolded.push_back(p[kUnfoldedA] + p[kUnfoldedB] * x);
    }
    const std::string at = r.series ? FormatString(" at %.1f nm", r.wavelengths[row]) : std::string();
    const std::string suffix = r.series ? FormatString("%d", static_cast<int>(row + 1)) : std::string();
    curves.push_back({"Measured" + at + ": " + r.name, "Measured" + suffix, r.x, r.y[row]});
    curves.push_back({"Fitted curve" + at, "Fitted" + suffix, r.x, fitted});
    if (!r.series) {
      curves.push_back({"Native baseline", "Native_baseline", r.x, native});
      curves.push_back({"Unfolded baseline", "Unfolded_baseline", r.x, unfolded});
    }
  }
  // The fraction depends on the shared parameters alone, not on the baselines, so one curve serves
  // all the rows.
  std::vector<double> fraction;
  for (double x : r.x) {
    const double dCp = r.fit.heatCapacityFitted ? r.fit.heatCapacity.value : r.settings.heatCapacity;
    fraction.push_back(1.0 - NativeFraction(r.settings, fit.p[0], fit.p[1], dCp, x));
  }
  curves.push_back({"Fraction unfolded", "Fraction_unfolded", r.x, fraction});
  return curves;
}

}  // namespace

// Scans a title for numbers from left to right and takes the first one marked as a temperature or
// concentration, by a name in front or a unit behind. Numbers without either, such as a sample
// number, are passed over. False leaves *value untouched.
bool ValueFromTitle(const char* title, double* value) {
  const size_t n = strnlen(title, kTextSize);
  for (size_t i = 0; i < n; ++i) {
    // A number may not begin right after a digit or a dot, so the minus in "10-25C" is a dash and
    // the result is 25, not -25.
    const bool starts = (isdigit(static_cast<unsigned char>(title[i])) ||
                         ((title[i] == '-' || title[i] == '.') && i + 1 < n &&
                          isdigit(static_cast<unsigned char>(title[i + 1])))) &&
                        (i == 0 || !isdigit(static_cast<unsigned char>(title[i - 1]))) &&
                        (i == 0 || title[i - 1] != '.');
    if (!starts) continue;
    char* end = nullptr;
    const double v = strtod(title + i, &end);
    size_t k = static_cast<size_t>(end - title);
    if (end == title + i || !std::isfinite(v)) continue;
    // "T=25" or "t = 25": a temperature by its name.
    size_t b = i;
    while (b > 0 && title[b - 1] == ' ') --b;
    const bool named = b >= 2 && title[b - 1] == '=' && (title[b - 2] == 'T' || title[b - 2] == 't' ||
                                                         title[b - 2] == ' ');
    while (k < n && title[k] == ' ') ++k;
    // A unit counts only when no letter follows: C matches in "25C" and "25 C," but not in "25
    // Cells".
    auto unitIs = [&](const char* unit) {
      const size_t u = strlen(unit);
      if (k + u > n || strncmp(title + k, unit, u) != 0) return false;
      return k + u == n || !isalpha(static_cast<unsigned char>(title[k + u]));
    };
    double result = v;
    bool found = named;
    // The unit is read even for a number already named, so "T=298.15K" is converted to 25. Results
    // are in Celsius or M: "500 mM" gives 0.5.
    if (unitIs("\xC2\xB0" "C") || unitIs("C") || unitIs("degC")) found = true;
    else if (unitIs("K")) found = true, result = v - kKelvinOffset;
    else if (unitIs("M")) found = true;
    else if (unitIs("mM")) found = true, result = v / 1000.0;
    if (found) {
      *value = result;
      return true;
    }
    // Resumes behind the rejected number; the loop's own ++i makes up for the - 1. In "220 nm 25C"
    // the scan goes on at nm and finds 25.
    i = k > i ? k - 1 : i;
  }
  return false;
}

// Reads numbers separated by commas, with spaces allowed around them. An empty text, an empty
// entry as in "20,,30" and a comma at the end are refused. Values are appended as they are read,
// so a refused list may leave some behind. strtod also accepts inf and nan, which
// ValidateUnfoldRequest turns away.
bool ParseValueList(const std::string& text, std::vector<double>* values) {
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    const double v = strtod(p, &end);
    if (end == p) return false;
    values->push_back(v);
    p = end;
    while (*p == ' ') ++p;
    if (*p == ',') {
      ++p;
      if (!*p) return false;
    } else if (*p) {
      return false;
    }
  }
  return !values->empty();
}

int SuggestedComponentsOfDocument() {
  // A dialog computes this as it opens: a matrix beyond this many values would
  // keep it waiting for seconds.
  constexpr size_t kMaxCells = 1000000;
  const std::vector<Column> columns = DocumentColumns();
  if (columns.size() < 3) return 0;
  std::vector<double> grid;
  std::vector<std::vector<double>> rows;
  MatrixRows(columns, false, 0, 0, &grid, &rows);
  if (grid.size() < 3 || grid.size() * columns.size() > kMaxCells) return 0;
  std::vector<std::vector<double>> matrix(columns.size(), std::vector<double>(grid.size()));
  for (size_t i = 0; i < grid.size(); ++i)
    for (size_t j = 0; j < columns.size(); ++j) matrix[j][i] = rows[i][j];
  SingularValueResult svd;
  std::string error;
  // One basis spectrum is asked for, as only the suggested number is used.
  if (!ComputeSingularValues(matrix, 1, &svd, &error)) return 0;
  return svd.suggested;
}

// Returns the message for the first problem found, or an empty string when the request can run.
// The tests on numbers are negated so that NaN fails them, too.
std::string ValidateUnfoldRequest(const UnfoldRequest& r) {
  if (r.inputFile.empty()) return "Please give the file of a ramp or of a series of spectra.";
  // kPathSize counts the terminating zero, so a path of exactly that length is already too long.
  if (r.inputFile.size() >= static_cast<size_t>(kPathSize) || r.outputFile.size() >= static_cast<size_t>(kPathSize))
    return FormatString("A path is longer than %d characters.", kPathSize - 1);
  if (r.wavelengthGiven && r.rangeGiven) return "Please give a wavelength or a range, not both.";
  if (r.wavelengthGiven && !(std::isfinite(r.wavelength) && r.wavelength > 0))
    return "Please enter a valid wavelength in nm.";
  if (r.rangeGiven && !(std::isfinite(r.from) && std::isfinite(r.to) && r.from < r.to))
    return "Please enter a valid range: FROM below TO.";
  const bool thermal = r.settings.model == UnfoldModel::Thermal;
  // With the unit left to the file nothing can be checked yet; TakeRamp compares the stated unit
  // with the model after loading.
  if (thermal && r.axisUnit == UnfoldAxisUnit::Molar)
    return "A ramp against a concentration in M is a chemical one: choose the chemical model or a temperature unit.";
  if (!thermal && (r.axisUnit == UnfoldAxisUnit::Celsius || r.axisUnit == UnfoldAxisUnit::Kelvin))
    return "A ramp against temperature is a thermal one: choose the thermal model or the unit M.";
  if (!std::isfinite(r.settings.heatCapacity)) return "Please enter a valid number for dCp.";
  if (!(std::isfinite(r.settings.temperature) && r.settings.temperature > -kKelvinOffset))
    return "Please enter a valid temperature above absolute zero (-273.15 \xC2\xB0" "C).";
  for (double v : r.values)
    if (!std::isfinite(v)) return "Please enter the values as numbers separated by commas.";
  if (static_cast<int>(r.values.size()) > kMaxSlots) return "The list holds more values than a document holds spectra.";
  return std::string();
}

// Loads the file in place of the open document, shapes its curves into x and rows of y, fits them
// and, if asked, writes and opens the output. *result is set only on full success. On a false
// return the input may remain as the open document.
bool RunUnfoldJob(const UnfoldRequest& request, UnfoldResult* result) {
  CloseDocument(true);
  if (LoadDocumentFile(request.inputFile.c_str(), false) != ImportResult::Loaded) return false;
  std::vector<Column> columns = DocumentColumns();
  if (columns.empty()) {
    ShowError(kUnfoldCaption, "The file holds no curve of two points or more.");
    return false;
  }
  AxisKind axis = AxisKindOf(request.axisUnit, columns.size());
  // Native files state no unit. No protein is heated beyond 150 °C nor a
  // denaturant made stronger than 150 M: larger abscissae are wavelengths.
  if (axis == AxisKind::Unknown)
    for (const Column& c : columns)
      if (c.x.back() > 150.0) axis = AxisKind::Wavelength;
  UnfoldResult r;
  r.settings = request.settings;
  // A wavelength axis calls for a series, one spectrum for each temperature or concentration. On
  // another axis a single curve is fitted, the last one in the document.
  if (axis == AxisKind::Wavelength) {
    if (columns.size() == 1) {
      ShowError(kUnfoldCaption, "The X axis of this spectrum is a wavelength: the unfolding fit needs a curve "
                                "against temperature or denaturant concentration (a ramp), or a series of spectra "
                                "at known temperatures or concentrations.");
      return false;
    }
    if (!TakeSeries(request, std::move(columns), &r)) return false;
  } else if (!TakeRamp(request, columns.back(), axis, &r)) {
    return false;
  }
  std::string error;
  ReportJobProgress("Fitting the unfolding model", 0, 0, false);
  if (!FitUnfolding(r.settings, r.x, r.y, &r.fit, &error, ReportFitProgress)) {
    // An empty error means the user cancelled, which needs no message.
    if (!error.empty()) ShowError(kUnfoldCaption, error);
    return false;
  }
  if (!request.outputFile.empty()) {
    bool cancelled = false;
    // Built from the result and written with the header of the loaded input, so both must happen
    // before OpenOutput closes that document.
    const std::vector<OutputCurve> curves = UnfoldCurves(r);
    if (!WriteJobOutput(request.outputFile.c_str(), SpectrumTable.header, curves, "Unfolding fit", "Unfolding_fit",
                        UnfoldReport(r), &cancelled)) {
      if (!cancelled) ShowError(kUnfoldCaption, "Can't create file " + request.outputFile + ".");
      return false;
    }
    // UnfoldCurves puts the measured and the fitted curve first, so 2 asks for that pair.
    OpenOutput(request.outputFile, 2);
  }
  *result = std::move(r);
  return true;
}

// Expects the result of a successful fit: the ends of x are read without a test, and FitUnfolding
// has made sure of at least 10 points.
std::string UnfoldReport(const UnfoldResult& r) {
  const bool thermal = r.settings.model == UnfoldModel::Thermal;
  const UnfoldFit& f = r.fit;
  std::string text;
  if (thermal)
    text += std::string("Model:       two-state thermal unfolding, linear baselines, ") +
            (f.heatCapacityFitted ? std::string("dCp fitted")
                                  : FormatString("dCp fixed at %g kJ/mol/K", r.settings.heatCapacity)) +
            "\n";
  else
    text += FormatString("Model:       two-state chemical unfolding (linear extrapolation) at %g %s, linear baselines\n",
                   r.settings.temperature, kDegrees);
  text += FormatString("Data:        %s, %d values from %g to %g %s\n", r.name.c_str(), static_cast<int>(r.x.size()),
                 r.x.front(), r.x.back(), AxisUnit(r.settings));
  if (r.series)
    text += FormatString("Wavelengths: %d from %.1f to %.1f nm, one pair of baselines each\n",
                   static_cast<int>(r.wavelengths.size()), r.wavelengths.front(), r.wavelengths.back());
  text += FormatString("Fit:         Levenberg-Marquardt (MINPACK lmdif), %d parameters, %d points, %d evaluations\n\n",
                 f.parameters, f.points, f.evaluations);
  text += FormatString("%-18s %12s %12s   %s\n", "Parameter", "Value", "Std. error", "95 % interval");
  if (thermal) {
    text += ValueLine("Tm", kDegrees, f.midpoint);
    text += ValueLine("dHm", "kJ/mol", f.steepness);
    if (f.heatCapacityFitted) text += ValueLine("dCp", "kJ/mol/K", f.heatCapacity);
  } else {
    text += ValueLine("dG", "kJ/mol", f.dG);
    text += ValueLine("m", "kJ/mol/M", f.m);
    text += ValueLine("Cm", "M", f.cm);
  }
  if (!r.series) {
    const char* names[4] = {"native a", "native b", "unfolded a", "unfolded b"};
    for (int b = 0; b < 4; ++b) {
      // Elements 2 to 5 of p are the baselines of the only row. UnfoldFit holds no ready intervals
      // for them, so they are worked out here.
      const double v = f.p[static_cast<size_t>(2 + b)], e = f.errors[static_cast<size_t>(2 + b)];
      text += ValueLine(names[b], b % 2 ? "per unit x" : "y", UnfoldValue{v, e, v - f.t975 * e, v + f.t975 * e});
    }
  }
  text += FormatString("\nResidual RMS: %.6g\nR squared:    %.6f\n", f.rms, f.r2);
  text += FormatString("Intervals: value +- %.4f standard errors (Student's t, %d degrees of freedom).\n", f.t975,
                 f.points - f.parameters);
  return text;
}

std::string ValidateSvdRequest(const SvdRequest& r) {
  if (r.inputFile.empty()) return "Please give the file of a data matrix or of a series of spectra.";
  if (r.inputFile.size() >= static_cast<size_t>(kPathSize) || r.outputFile.size() >= static_cast<size_t>(kPathSize))
    return FormatString("A path is longer than %d characters.", kPathSize - 1);
  if (r.rangeGiven && !(std::isfinite(r.from) && std::isfinite(r.to) && r.from < r.to))
    return "Please enter a valid range: FROM below TO.";
  if (r.basisCount < 1 || r.basisCount > 10) return "Please ask for 1 to 10 basis spectra.";
  return std::string();
}

// Loads the file, puts its spectra on the grid of the first one, decomposes the matrix and, if
// asked, writes and opens the basis spectra and amplitudes. The spectra stay in document order, so
// an amplitude's index is the number of the spectrum.
bool RunSvdJob(const SvdRequest& request, SvdJobResult* result) {
  CloseDocument(true);
  if (LoadDocumentFile(request.inputFile.c_str(), false) != ImportResult::Loaded) return false;
  const std::vector<Column> columns = DocumentColumns();
  if (columns.size() < 2) {
    ShowError(kSvdCaption, "The file holds fewer than two spectra: a data matrix or a series is needed.");
    return false;
  }
  std::vector<double> grid;
  std::vector<std::vector<double>> rows;
  MatrixRows(columns, request.rangeGiven, request.from, request.to, &grid, &rows);
  if (grid.size() < 2) {
    ShowError(kSvdCaption, "The spectra share fewer than two points in the range.");
    return false;
  }
  std::vector<std::vector<double>> matrix(columns.size(), std::vector<double>(grid.size()));
  for (size_t i = 0; i < grid.size(); ++i)
    for (size_t j = 0; j < columns.size(); ++j) matrix[j][i] = rows[i][j];
  ReportJobProgress("Singular value decomposition", 0, 0, false);
  SvdJobResult r;
  std::string error;
  if (!ComputeSingularValues(matrix, request.basisCount, &r.svd, &error)) {
    ShowError(kSvdCaption, error);
    return false;
  }
  r.wavelengths = grid;
  for (const Column& c : columns) r.names.push_back(c.name);
  // The decomposition itself takes no cancel callback, so a cancel made meanwhile is noticed here,
  // before anything is written.
  if (JobCancelRequested()) return false;
  if (!request.outputFile.empty()) {
    std::vector<OutputCurve> curves;
    std::vector<double> index;
    for (size_t j = 0; j < columns.size(); ++j) index.push_back(static_cast<double>(j + 1));
    for (size_t f = 0; f < r.svd.basis.size(); ++f)
      curves.push_back({FormatString("Basis spectrum %d", static_cast<int>(f + 1)), FormatString("Basis%d", static_cast<int>(f + 1)),
                        grid, r.svd.basis[f]});
    for (size_t f = 0; f < r.svd.amplitudes.size(); ++f)
      curves.push_back({FormatString("Amplitude %d along the series", static_cast<int>(f + 1)),
                        FormatString("Amplitude%d", static_cast<int>(f + 1)), index, r.svd.amplitudes[f]});
    bool cancelled = false;
    if (!WriteJobOutput(request.outputFile.c_str(), SpectrumTable.header, curves, "Singular values",
                        "Singular_values", SvdReport(r), &cancelled)) {
      if (!cancelled) ShowError(kSvdCaption, "Can't create file " + request.outputFile + ".");
      return false;
    }
    // The basis spectra were listed first, so their count asks for them and not for the
    // amplitudes.
    OpenOutput(request.outputFile, static_cast<int>(r.svd.basis.size()));
  }
  *result = std::move(r);
  return true;
}

std::string SvdReport(const SvdJobResult& r) {
  const SingularValueResult& s = r.svd;
  std::string text = FormatString("Matrix:      %d points from %.1f to %.1f by %d spectra\n\n", s.rows,
                            r.wavelengths.front(), r.wavelengths.back(), s.columns);
  text += FormatString("%-4s %14s %10s %10s %12s\n", "k", "Singular value", "Variance", "Cumulative", "Indicator");
  // Running sum of the variance shares: 0.90, 0.08 and 0.02 are shown as 0.90, 0.98 and 1.00.
  double cumulative = 0;
  for (size_t k = 0; k < s.values.size(); ++k) {
    cumulative += s.variance[k];
    text += FormatString("%-4d %14.6g %10.6f %10.6f", static_cast<int>(k + 1), s.values[k], s.variance[k], cumulative);
    // The indicator divides by (c - k)^2 and so has no value at k = c; a line past its end closes
    // without one.
    text += k < s.indicator.size() ? FormatString(" %12.4g\n", s.indicator[k]) : std::string("\n");
  }
  if (s.suggested > 0)
    text += FormatString("\nSuggested number of components: %d (a suggestion, not a verdict).\n", s.suggested);
  else
    text += "\nToo few spectra to suggest a number of components.\n";
  // With r = 100, c = 5, k = 2 and 0.3 left in the squares beyond k, RE is sqrt(0.3 / 300) =
  // 0.0316 and the indicator 0.0316 / 9 = 0.0035.
  text += "Chosen where the indicator function RE(k) / (c - k)^2 is smallest, with the real error\n"
          "RE(k) = sqrt(sum of the squared singular values beyond k / (r (c - k))), r and c the larger and\n"
          "the smaller dimension of the matrix. Check the basis spectra: one that looks like noise is not a\n"
          "component.\n";
  return text;
}
