// The writer of the native files: a spectrum document as a spectrum file (header,
// component entries, inline blocks and the summarized spectrum on the grid), a data
// matrix on a common grid or point by point in append mode, and an output document
// exported as a data matrix of its calculated spectra. Every file is written whole
// to a temporary file and renamed; a column that cannot give a value on the grid
// refuses the save instead of writing a file the reader would drop.
#include "document/native_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/document_source.h"
#include "document/spectrum_table.h"
#include "document/text_file_writer.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

void AppendHeaderLine(std::string& text, const char* key, const char* value, bool evenEmpty) {
  if (!evenEmpty && !value[0]) return;
  text += key;
  text += '=';
  text += OneLineValue(value);
  text += '\n';
}

}  // namespace

std::string FormatParametersSection(const char* identifier, const DocumentHeader& header, HeaderKeys keys) {
  std::string text = "[Parameters]\nIdentifier=";
  text += identifier;
  text += '\n';
  if (keys != HeaderKeys::None) {
    const bool evenEmpty = keys == HeaderKeys::AllTexts;
    AppendHeaderLine(text, "Owner", header.owner, evenEmpty);
    AppendHeaderLine(text, "Data notation", header.dataNotation, evenEmpty);
    AppendHeaderLine(text, "Solvent", header.solvent, evenEmpty);
    AppendHeaderLine(text, "Annotation", header.annotation, evenEmpty);
  }
  if (keys == HeaderKeys::GivenTextsSample) {
    AppendHeaderLine(text, "Substance", header.substance, false);
    AppendHeaderLine(text, "Concentration", header.concentration, false);
    AppendHeaderLine(text, "Cell lenght", header.cellLength, false);
  }
  text += '\n';
  return text;
}

int CountGridValues(double start, double end, double step) {
  if (!(step > 0)) return 0;
  int n = 0;
  while (n < kMaxPoints && GridValue(start, n, step) <= end) ++n;
  return n;
}

const char* SlotDisplayName(int slot) {
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  if (s.columnTitle[0]) return s.columnTitle;
  if (s.label[0]) return s.label;
  return s.name;
}

void ShowSaveError(const char* text) {
  ShowMessageBox(text, "Save", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
}

void ReportMissingValue(int slot, double X) {
  char text[kTextSize];
  FormatText(text, sizeof text, "\"%s\" has no value at %.3f.\nThe file was not written.", SlotDisplayName(slot), X);
  ShowSaveError(text);
}

namespace {

// The ordinate formats: fixed width when the test ordinate is clearly non-zero.
void WriteOrdinate(TextFileWriter* w, double value, double testOrdinate) {
  if (fabs(testOrdinate) > 0.001)
    WriteText(w, " %11f", value);
  else
    WriteText(w, " %e", value);
}

// A name written between double quotes cannot hold one: the reader would end the
// name there and lose the column. The quote becomes an apostrophe.
void QuotableName(const char* name, char* dest, size_t destSize) {
  CopyText(dest, destSize, name);
  for (char* p = dest; *p; ++p)
    if (*p == '"') *p = '\'';
}

// Checks that every column gives a value at every grid value, naming the first
// that does not. The rows are computed again when written: storing them all
// would cost as much as the whole table.
std::vector<SlotResampler> PrepareColumns(const std::vector<int>& columns) {
  std::vector<SlotResampler> resamplers;
  resamplers.reserve(columns.size());
  for (int c : columns) resamplers.push_back(PrepareResample(c));
  return resamplers;
}

bool EveryValueExists(const std::vector<int>& columns, double start, int n, double step) {
  std::vector<SlotResampler> resamplers = PrepareColumns(columns);
  for (int k = 0; k < n; ++k) {
    double X = GridValue(start, k, step);
    for (SlotResampler& r : resamplers) {
      if (!ResampleHasValue(r, X)) {
        ReportMissingValue(r.slot, X);
        return false;
      }
    }
  }
  return true;
}

// The rows are computed a block at a time, column by column: each column's
// points are then read in order, where row by row every value would touch a
// different column's memory. A block is small beside the table.
constexpr int kRowsPerBlock = 32;

struct ResampledValue {
  double value;
  double test;
};

void WriteGridRows(TextFileWriter* w, const std::vector<int>& columns, double start, int n, double step,
                   bool lineEndAfterEach) {
  std::vector<SlotResampler> resamplers = PrepareColumns(columns);
  size_t count = resamplers.size();
  std::vector<ResampledValue> block(count * kRowsPerBlock);
  for (int first = 0; first < n; first += kRowsPerBlock) {
    int rows = std::min(kRowsPerBlock, n - first);
    for (size_t c = 0; c < count; ++c) {
      for (int k = 0; k < rows; ++k) {
        ResampledValue& v = block[c * kRowsPerBlock + static_cast<size_t>(k)];
        v.value = 0;
        v.test = 0;
        ResampleWith(resamplers[c], GridValue(start, first + k, step), &v.value, &v.test);
      }
    }
    for (int k = 0; k < rows; ++k) {
      WriteText(w, "%10.3f", GridValue(start, first + k, step));
      for (size_t c = 0; c < count; ++c) {
        const ResampledValue& v = block[c * kRowsPerBlock + static_cast<size_t>(k)];
        WriteOrdinate(w, v.value, v.test);
        if (lineEndAfterEach) WriteText(w, "\n");
      }
      if (!lineEndAfterEach) WriteText(w, "\n");
    }
  }
}

// The detector HT of a slot at X, linear between the two points around it; the
// points may be stored in either order.
double HtAt(const SpectrumSlot& s, double X) {
  int n = std::min(s.pointCount, kMaxPoints);
  if (n <= 0) return 0;
  bool ascending = s.x[0] <= s.x[n - 1];
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if ((s.x[mid] <= X) == ascending) lo = mid; else hi = mid;
  }
  double dx = s.x[hi] - s.x[lo];
  if (dx == 0) return s.ht[lo];
  return s.ht[lo] + (s.ht[hi] - s.ht[lo]) * ((X - s.x[lo]) / dx);
}

// The HT channel goes with the [Data] columns only when every one of them has
// it: the block has no way to say that a column has none.
bool ColumnsHaveHt(const std::vector<int>& columns) {
  if (columns.empty()) return false;
  for (int c : columns) {
    const SpectrumSlot& s = SpectrumTable.slots[c];
    if (!s.ht || !s.x || s.pointCount <= 0) return false;
  }
  return true;
}

// The HT block comes after every other block: readers find blocks by the first
// occurrence of their heading, so nothing of it can shadow a component's block,
// and a reader that does not know the "HT" key never looks for it.
void WriteHtBlock(TextFileWriter* w, const std::vector<int>& columns, double start, int n, double step) {
  WriteText(w, "\n[HT]\n");
  for (int k = 0; k < n; ++k) {
    double X = GridValue(start, k, step);
    WriteText(w, "%10.3f", X);
    for (int c : columns) WriteText(w, " %11f", HtAt(SpectrumTable.slots[c], X));
    WriteText(w, "\n");
  }
}

// The grid of a spectrum file: the summarized spectrum's range.
bool PrepareSpectrumGrid(double* start, int* n) {
  const SpectrumSlot& s0 = SpectrumTable.slots[0];
  *start = ceil(s0.minX);
  *n = CountGridValues(*start, floor(s0.maxX), AppSettings.DataFileThreshold);
  return EveryValueExists({0}, *start, *n, AppSettings.DataFileThreshold);
}

void WriteSpectrumDocument(TextFileWriter* w, double start, int n) {
  WriteText(w, "[Components]\n");
  char base[kTextSize];
  char name[kTextSize];
  int inlineCounter = 1;
  int gaussianCounter = 1;
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (i != 0 && s.kind == SlotKind::Spectrum) {
      BaseNameOf(s.name, name, sizeof name);
      QuotableName(name, base, sizeof base);
      WriteText(w, "Inline%d=\"%s\" %d %f\n", inlineCounter++, base, s.pointCount, s.multiplier);
    } else if (s.kind == SlotKind::Gaussian) {
      WriteText(w, "Gaussian%d=%f %f %f\n", gaussianCounter++, s.peakPosition, s.multiplier, s.halfWidth);
    }
  }
  if (inlineCounter > 1) {
    for (int i = 0; i < SpectrumTable.slotCount; ++i) {
      const SpectrumSlot& s = SpectrumTable.slots[i];
      if (s.kind != SlotKind::Spectrum) continue;
      BaseNameOf(s.name, name, sizeof name);
      QuotableName(name, base, sizeof base);
      WriteText(w, "[%s]\n", base);
      int count = s.x && s.y ? std::min(s.pointCount, kMaxPoints) : 0;
      for (int j = 0; j < count; ++j) {
        if (fabs(s.y[j]) < 0.001)
          WriteText(w, "%f %f\n", s.x[j], s.y[j]);
        else
          WriteText(w, "%f %e\n", s.x[j], s.y[j]);
      }
      WriteText(w, "\n");
    }
  }
  WriteText(w, "Data=1 %d\n", n);
  // The HT channels of the inline spectra, numbered as their entries are.
  std::vector<std::pair<int, int>> htInlines;
  for (int i = 1, number = 1; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind != SlotKind::Spectrum) continue;
    if (ColumnsHaveHt({i})) {
      htInlines.push_back({number, i});
      WriteText(w, "HT%d=1 %d\n", number, std::min(s.pointCount, kMaxPoints));
    }
    ++number;
  }
  BaseNameOf(SpectrumTable.header.fileName, name, sizeof name);
  QuotableName(name, base, sizeof base);
  WriteText(w, "\n[Data]\n          \"%s\"\n", base);
  WriteGridRows(w, {0}, start, n, AppSettings.DataFileThreshold, true);
  for (auto [number, slot] : htInlines) {
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    WriteText(w, "\n[HT%d]\n", number);
    for (int j = 0; j < std::min(s.pointCount, kMaxPoints); ++j) WriteText(w, "%f %f\n", s.x[j], s.ht[j]);
  }
}

void WriteTitleLine(TextFileWriter* w, const std::vector<int>& columns) {
  WriteText(w, "          ");
  char title[kTextSize];
  for (int c : columns) {
    QuotableName(SpectrumTable.slots[c].columnTitle, title, sizeof title);
    WriteText(w, "\"%s\" ", title);
  }
  WriteText(w, "\n");
}

// Slots with points: the columns of a data matrix. Slots without points (the
// text entry of a generated matrix, an empty column) have no extremes worth
// taking into the grid and no rows to write.
std::vector<int> ColumnsWithPoints() {
  std::vector<int> columns;
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.pointCount > 0 && s.x && s.y) columns.push_back(i);
  }
  return columns;
}

struct MatrixGrid {
  double start;
  int n;
};

MatrixGrid CommonGrid(const std::vector<int>& columns) {
  double lo = -kLargestDouble;
  double hi = kLargestDouble;
  for (int c : columns) {
    if (SpectrumTable.slots[c].minX > lo) lo = SpectrumTable.slots[c].minX;
    if (SpectrumTable.slots[c].maxX < hi) hi = SpectrumTable.slots[c].maxX;
  }
  double start = ceil(lo);
  return {start, CountGridValues(start, floor(hi), AppSettings.DataFileThreshold)};
}

// In append mode every column shares the abscissae of the first one.
bool CheckAppendedColumns(const std::vector<int>& columns) {
  int rows = SpectrumTable.slots[columns[0]].pointCount;
  for (int c : columns) {
    if (SpectrumTable.slots[c].pointCount < rows) {
      char text[kTextSize];
      FormatText(text, sizeof text, "\"%s\" has fewer rows than \"%s\".\nThe file was not written.",
                 SlotDisplayName(c), SlotDisplayName(columns[0]));
      ShowSaveError(text);
      return false;
    }
  }
  return true;
}

void WriteAppendedMatrix(TextFileWriter* w, const std::vector<int>& columns) {
  const SpectrumSlot& first = SpectrumTable.slots[columns[0]];
  int rows = std::min(first.pointCount, kMaxPoints);
  WriteText(w, "Data=%d %d", static_cast<int>(columns.size()), rows);
  WriteText(w, "\n[Data]\n");
  WriteTitleLine(w, columns);
  for (int r = 0; r < rows; ++r) {
    WriteText(w, "%10.3f", first.x[r]);
    for (int c : columns) WriteOrdinate(w, SpectrumTable.slots[c].y[r], SpectrumTable.slots[c].y[r]);
    WriteText(w, "\n");
  }
}

bool IsCalculatedSpectrum(const SpectrumSlot& s) {
  return StartsWith(s.label, "Calculated spectrum component") || StartsWith(s.label, "Calculated pure spectrum");
}

// The calculated spectra of an output, each with at least the rows of the first.
// An output without any (a combination search lists none) still exports: a
// matrix of no columns over the abscissae of its first entry.
bool OutputColumns(std::vector<int>* columns) {
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (IsCalculatedSpectrum(SpectrumTable.slots[i]) && SpectrumTable.slots[i].x && SpectrumTable.slots[i].y)
      columns->push_back(i);
  return columns->empty() || CheckAppendedColumns(*columns);
}

void WriteOutputExport(TextFileWriter* w, const std::vector<int>& columns) {
  const SpectrumSlot& first = SpectrumTable.slots[columns.empty() ? 0 : columns[0]];
  int rows = first.x && first.y ? std::min(first.pointCount, kMaxPoints) : 0;
  WriteText(w, "[Components]\n");
  WriteText(w, "Data=%d %d\n", static_cast<int>(columns.size()), rows);
  WriteText(w, "\n[Data]\n          ");
  char title[kTextSize];
  for (int c : columns) {
    QuotableName(SpectrumTable.slots[c].label, title, sizeof title);
    WriteText(w, "\t\"%s\"", title);
  }
  WriteText(w, "\n");
  for (int r = 0; r < rows; ++r) {
    WriteText(w, "%.1lf", first.x[r]);
    for (int c : columns) {
      double y = SpectrumTable.slots[c].y[r];
      if (fabs(y) > 0.001)
        WriteText(w, "\t%lf", y);
      else
        WriteText(w, "\t%e", y);
    }
    WriteText(w, "\n");
  }
}

// An abscissa the input stated in another unit than nanometres (a temperature
// ramp, a denaturant series) keeps it: a key of its own, which readers that do
// not know it pass over.
void AppendStatedXUnit(std::string* parameters) {
  const char* unit = DocumentSource.xUnit;
  if (!unit[0] || strcmp(unit, "Wavelength (nm)") == 0 || parameters->empty()) return;
  parameters->insert(parameters->size() - 1, "X unit=" + OneLineValue(unit) + "\n");
}

}  // namespace

bool CheckDocumentCanBeSaved() {
  if (SpectrumTable.slotCount <= 0) {
    ShowSaveError("Nothing to save");
    return false;
  }
  if (strcmp(SpectrumTable.header.dataNotation, "Unknown") == 0) {
    ShowSaveError("The data notation is unknown");
    return false;
  }
  return true;
}

int SaveNativeDocument(const char* path) {
  if (!CheckDocumentCanBeSaved()) return -1;
  DocumentKind kind = SpectrumTable.documentKind;
  // Everything that can refuse is settled before the file is begun.
  double start = 0;
  int n = 0;
  std::vector<int> columns;
  switch (kind) {
    case DocumentKind::Spectrum:
      if (!PrepareSpectrumGrid(&start, &n)) return -1;
      break;
    case DocumentKind::Data:
    case DocumentKind::None:
      columns = ColumnsWithPoints();
      if (columns.empty()) {
        ShowSaveError("Nothing to save");
        return -1;
      }
      if (SpectrumTable.appendMode) {
        if (!CheckAppendedColumns(columns)) return -1;
      } else {
        MatrixGrid grid = CommonGrid(columns);
        start = grid.start;
        n = grid.n;
        if (!EveryValueExists(columns, start, n, AppSettings.DataFileThreshold)) return -1;
      }
      break;
    case DocumentKind::Output:
      if (!OutputColumns(&columns)) return -1;
      break;
  }

  TextFileWriter w;
  if (!BeginTextFile(&w, path)) {
    ShowSaveError(CannotCreateMessage(w, path).c_str());
    return -1;
  }
  HeaderKeys keys = kind == DocumentKind::Spectrum ? HeaderKeys::GivenTextsSample
                    : kind == DocumentKind::Output  ? HeaderKeys::None
                                                    : HeaderKeys::GivenTexts;
  const char* identifier = kind == DocumentKind::Spectrum ? "Spectrum" : "Data";
  std::string parameters = FormatParametersSection(identifier, SpectrumTable.header, keys);
  AppendStatedXUnit(&parameters);
  WriteText(&w, "%s", parameters.c_str());
  switch (kind) {
    case DocumentKind::Spectrum:
      WriteSpectrumDocument(&w, start, n);
      break;
    case DocumentKind::Data:
    case DocumentKind::None:
      WriteText(&w, "[Components]\n");
      if (SpectrumTable.appendMode) {
        WriteAppendedMatrix(&w, columns);
      } else {
        bool ht = ColumnsHaveHt(columns);
        WriteText(&w, "Data=%d %d", static_cast<int>(columns.size()), n);
        if (ht) WriteText(&w, "\nHT=%d %d", static_cast<int>(columns.size()), n);
        WriteText(&w, "\n[Data]\n");
        WriteTitleLine(&w, columns);
        WriteGridRows(&w, columns, start, n, AppSettings.DataFileThreshold, false);
        if (ht) WriteHtBlock(&w, columns, start, n, AppSettings.DataFileThreshold);
      }
      break;
    case DocumentKind::Output:
      WriteOutputExport(&w, columns);
      break;
  }
  if (!FinishTextFile(&w)) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't write file %s:\n%s.\nThe previous file is unchanged.", path,
               TextFileFailure(w).c_str());
    ShowSaveError(text);
    return -1;
  }
  return 1;
}

void WriteCurveBlock(TextFileWriter* out, const char* block, const std::vector<double>& x,
                     const std::vector<double>& y) {
  WriteText(out, "[%s]\n", block);
  for (size_t k = 0; k < x.size(); ++k) {
    WriteText(out, "%.3lf\t", x[k]);
    if (std::fabs(y[k]) > 0.001)
      WriteText(out, "%lf\n", y[k]);
    else
      WriteText(out, "%e\n", y[k]);
  }
  WriteText(out, "\n");
}

std::string Unbracketed(std::string text) {
  for (char& c : text)
    if (c == '[') c = '(';
    else if (c == ']') c = ')';
  return text;
}
