// Outputs of the file commands and what they keep.
#include "cli/cli_messages.h"
#include "cli/cli_outputs.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/cli_results.h"
#include "cli/cli_settings.h"
#include "cli/cli_streams.h"
#include "cli/cli_tables.h"
#include "document/document_source.h"
#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

bool NativeExtensionByKind = false;

const char kKnownOutputExtensions[] = ".spf, .dat, .out (native), .jdx (JCAMP-DX), .csv, .tsv";

namespace {

// What AdoptInputGrid chose, for the message at saving.
struct GridChoice {
  bool adopted = false;  // the inputs share a step, and the save uses it
};
GridChoice LastGridChoice;
std::string LastOutput;

// Values whose largest magnitude is below this keep fewer than five
// significant digits in the native format's six decimals.
constexpr double kSmallValues = 0.01;

std::string ExtensionOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return path.substr(dot + 1);
}

bool HasPoints(const SpectrumSlot& s) { return s.x && s.y && s.pointCount > 0; }

// The spectra of the document that a save writes point by point.
std::vector<int> SavedSpectra() {
  std::vector<int> slots;
  for (int i = 0; i < SpectrumTable.slotCount && i < kMaxSlots; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind == SlotKind::Spectrum && HasPoints(s)) slots.push_back(i);
  }
  return slots;
}

// The step of evenly spaced points (in either direction); 0 when they are not.
double UniformStepOf(const SpectrumSlot& s) {
  int n = s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
  if (n < 2) return 0;
  double step = (s.x[n - 1] - s.x[0]) / (n - 1);
  if (step == 0 || !std::isfinite(step)) return 0;
  for (int k = 1; k < n; ++k)
    if (fabs(s.x[k] - (s.x[0] + k * step)) > 1e-6 * fabs(step)) return 0;
  return fabs(step);
}

// Steps read from files carry the noise of their decimal texts.
double RoundedStep(double step) { return std::round(step * 1e9) / 1e9; }

// True when every column already lies on the grid the matrix writer uses.
bool ColumnsOnWriterGrid(const std::vector<int>& columns, double* start, double* end, int* n) {
  double lo = -kLargestDouble, hi = kLargestDouble;
  for (int c : columns) {
    lo = std::fmax(lo, SpectrumTable.slots[c].minX);
    hi = std::fmin(hi, SpectrumTable.slots[c].maxX);
  }
  double step = AppSettings.DataFileThreshold;
  *start = ceil(lo);
  *n = CountGridValues(*start, floor(hi), step);
  *end = GridValue(*start, *n > 0 ? *n - 1 : 0, step);
  // Each point on a grid value, as many points as values: the order may differ.
  for (int c : columns) {
    const SpectrumSlot& s = SpectrumTable.slots[c];
    if (s.pointCount != *n) return false;
    for (int k = 0; k < *n; ++k) {
      double index = std::round((s.x[k] - *start) / step);
      if (index < 0 || index >= *n || fabs(s.x[k] - GridValue(*start, static_cast<int>(index), step)) > 1e-6 * step)
        return false;
    }
  }
  return true;
}

void ReportResampling(const SaveRunOptions& options) {
  if (SpectrumTable.documentKind != DocumentKind::Data || SpectrumTable.appendMode) return;
  std::vector<int> columns = SavedSpectra();
  if (columns.empty()) return;
  double start = 0, end = 0;
  int n = 0;
  if (ColumnsOnWriterGrid(columns, &start, &end, &n)) return;
  std::string why;
  if (options.stepGiven)
    why = "the step given with --step";
  else if (LastGridChoice.adopted)
    why = "the inputs' own step; the saved grid starts at a whole number";
  else
    why = "the inputs do not share one grid, and this is the data file threshold setting; --step chooses the step";
  CliWarning("", "the spectra are resampled to a grid of step %g from %g to %g (%d points): %s",
             AppSettings.DataFileThreshold, start, end, n, why.c_str());
}

void WarnSmallValues(const std::string& output) {
  for (int slot : SavedSpectra()) {
    // The summarized spectrum is the sum of the others: they are named instead.
    if (slot == 0 && SpectrumTable.documentKind == DocumentKind::Spectrum && SpectrumTable.slotCount > 1) continue;
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    double largest = 0;
    for (int k = 0; k < s.pointCount && k < kMaxPoints; ++k) largest = std::fmax(largest, fabs(s.y[k] * s.multiplier));
    if (largest > 0 && largest < kSmallValues) {
      CliWarning(output,
                 "the values of \"%s\" are all below %g and the native format keeps six decimals, so they lose "
                 "digits; save them in mdeg (process --to mdeg), as CSV (.csv) or as JCAMP-DX (.jdx)",
                 SlotDisplayName(slot), kSmallValues);
      return;
    }
  }
}

}  // namespace

bool CheckOutputExtension(const std::string& output) {
  std::string extension = ExtensionOf(output);
  for (const char* known : {"spf", "dat", "out", "jdx", "csv", "tsv"})
    if (EqualsIgnoreCase(extension.c_str(), known)) return true;
  CliMessagef(output, "unknown output extension; known are %s", kKnownOutputExtensions);
  return false;
}

bool OutputNamesAnInput(const std::string& output, const std::vector<std::string>& inputs) {
  struct stat target;
  if (output.empty() || stat(output.c_str(), &target) != 0) return false;
  for (const std::string& input : inputs) {
    struct stat source;
    if (stat(input.c_str(), &source) == 0 && source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
      CliMessage(output, "the output is one of the inputs; name another file");
      return true;
    }
  }
  return false;
}

void AdoptInputGrid(const SaveRunOptions& options) {
  LastGridChoice = GridChoice{};
  if (options.stepGiven) return;
  double shared = 0;
  for (int slot : SavedSpectra()) {
    double step = UniformStepOf(SpectrumTable.slots[slot]);
    if (step == 0 || (shared != 0 && fabs(step - shared) > 1e-6 * shared)) return;
    if (shared == 0) shared = step;
  }
  if (shared == 0) return;
  AppSettings.DataFileThreshold = RoundedStep(shared);
  FormatText(AppSettings.DataFileThresholdText, sizeof AppSettings.DataFileThresholdText, "%g",
             AppSettings.DataFileThreshold);
  LastGridChoice.adopted = true;
}

int SaveCliResult(const SaveRunOptions& given, const std::vector<std::string>& inputs) {
  SaveRunOptions options = given;
  std::string extension = ExtensionOf(options.output);
  bool native = !EqualsIgnoreCase(extension.c_str(), "jdx") && !EqualsIgnoreCase(extension.c_str(), "csv") &&
                !EqualsIgnoreCase(extension.c_str(), "tsv");
  if (NativeExtensionByKind && native) {
    options.output.resize(options.output.size() - extension.size());
    options.output += SpectrumTable.documentKind == DocumentKind::Spectrum ? "spf" : "dat";
    extension = ExtensionOf(options.output);
  }
  if (OutputNamesAnInput(options.output, inputs)) return 1;
  LastOutput = options.output;
  CliMessageFile about(options.output);
  TableKind table;
  if (TableKindOfPath(options.output, &table)) {
    if (options.notationGiven)
      CopyText(SpectrumTable.header.dataNotation, sizeof SpectrumTable.header.dataNotation, options.notation.c_str());
    if (!WriteSpectraTable(options.output, table)) return 1;
    PrintWrittenPath(options.output);
    return 0;
  }
  if (EqualsIgnoreCase(extension.c_str(), "jdx")) {
    // The export names the abscissa's unit from the settings; a unit the input
    // stated wins, as it does on the window's axis.
    if (DocumentSource.xUnit[0]) CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, DocumentSource.xUnit);
  } else {
    ReportResampling(options);
    WarnSmallValues(options.output);
  }
  int code = SaveWithRunOptions(options);
  if (code == 0) PrintWrittenPath(options.output);
  return code;
}

const std::string& LastSavedOutput() { return LastOutput; }
