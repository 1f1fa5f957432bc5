// CSV and TSV of the open document's spectra.
#include "cli/cli_messages.h"
#include "cli/cli_tables.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "document/document_source.h"
#include "document/spectrum_table.h"
#include "document/text_file_writer.h"
#include "platform/text_util.h"

namespace {

// The spectra a table shows: in a spectrum document its components (the
// summarized spectrum when it has none), in a matrix its columns, in an output
// its curves.
std::vector<int> TableSlots() {
  std::vector<int> slots;
  bool spectrumDocument = SpectrumTable.documentKind == DocumentKind::Spectrum;
  for (int i = spectrumDocument ? 1 : 0; i < SpectrumTable.slotCount && i < kMaxSlots; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if ((s.kind == SlotKind::Spectrum || s.kind == SlotKind::OutputCurve) && s.x && s.y && s.pointCount > 0)
      slots.push_back(i);
  }
  if (slots.empty() && spectrumDocument && SpectrumTable.slotCount > 0 && SpectrumTable.slots[0].x &&
      SpectrumTable.slots[0].pointCount > 0)
    slots.push_back(0);
  return slots;
}

// Caps the count at kMaxPoints, which bounds each loop over a slot's points.
int PointsOf(const SpectrumSlot& s) { return s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount; }

// The shortest text that reads back as the same double.
std::string Number(double value) {
  // The longest such text of a double has 24 characters, so 40 always suffice and the error code
  // needs no look. to_chars adds no terminating zero and ignores the locale, so the decimal sign
  // is always ".".
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string SlotTitle(const SpectrumSlot& s) { return s.name[0] ? s.name : s.label; }

// Merges the spectra by abscissa. With points at 200 and 201 in one and 201 and 202 in another,
// the rows are 200, 201 and 202; the second's cell is empty at 200 and the first's at 202.
std::string TableText(const std::vector<int>& slots, TableKind kind) {
  const char separator = kind == TableKind::Csv ? ',' : '\t';
  std::string text = SeparatedField(DocumentXUnit(), separator);
  for (int slot : slots) {
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    text += separator + SeparatedField(SlotTitle(s), separator);
    // The test on s.ht must match the one in the row loop, or the cells would shift against their
    // headings.
    if (s.ht) text += separator + SeparatedField(SlotTitle(s) + " HT (V)", separator);
  }
  text += "\n";
  // Every abscissa of any spectrum, once; a spectrum without a point there
  // leaves its cell empty.
  std::vector<double> xs;
  for (int slot : slots) {
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    xs.insert(xs.end(), s.x, s.x + PointsOf(s));
  }
  std::sort(xs.begin(), xs.end());
  // unique drops only neighbours that are exactly equal, so it needs the sort, and abscissas
  // differing in the last digit keep separate rows.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // Sorts indices and leaves the document's points alone: a scan stored as 300, 299, 298 gets the
  // order 2, 1, 0. The stable sort keeps points of equal abscissa in stored order.
  std::vector<std::vector<int>> order(slots.size());
  for (size_t c = 0; c < slots.size(); ++c) {
    const SpectrumSlot& s = SpectrumTable.slots[slots[c]];
    for (int k = 0; k < PointsOf(s); ++k) order[c].push_back(k);
    std::stable_sort(order[c].begin(), order[c].end(), [&s](int a, int b) { return s.x[a] < s.x[b]; });
  }
  // One position per spectrum, moving only forward because xs ascends; each point is passed once
  // over the whole table.
  std::vector<size_t> next(slots.size(), 0);
  for (double x : xs) {
    text += Number(x);
    for (size_t c = 0; c < slots.size(); ++c) {
      const SpectrumSlot& s = SpectrumTable.slots[slots[c]];
      size_t& k = next[c];
      while (k < order[c].size() && s.x[order[c][k]] < x) ++k;
      // Exact equality is right here, as x was copied from these same values.
      bool here = k < order[c].size() && s.x[order[c][k]] == x;
      text += separator;
      // The intensity is written as scaled by the slot's multiplier; HT is written as stored.
      if (here) text += Number(s.y[order[c][k]] * s.multiplier);
      if (s.ht) {
        text += separator;
        if (here) text += Number(s.ht[order[c][k]]);
      }
      // Where a spectrum repeats an abscissa the first point is shown. For 200, 200, 201 the row
      // 200 takes index 0, and the loop above skips index 1 at row 201.
      if (here) ++k;
    }
    text += "\n";
  }
  return text;
}

}  // namespace

bool TableKindOfPath(const std::string& path, TableKind* kind) {
  size_t n = path.size();
  // Keeps the pointer below inside the string. On false, *kind is left as it was.
  if (n < 4) return false;
  const char* extension = path.c_str() + n - 4;
  if (EqualsIgnoreCase(extension, ".csv")) {
    *kind = TableKind::Csv;
    return true;
  }
  if (EqualsIgnoreCase(extension, ".tsv")) {
    *kind = TableKind::Tsv;
    return true;
  }
  return false;
}

const char* DocumentXUnit() { return DocumentSource.xUnit[0] ? DocumentSource.xUnit : "Wavelength (nm)"; }

bool PrintSpectraTable(FILE* out, TableKind kind) {
  std::vector<int> slots = TableSlots();
  if (slots.empty()) {
    CliMessage("", "the document holds no spectrum to write as a table");
    return false;
  }
  // The whole text is built before anything is printed. A short write also returns false, without
  // a message, and flushing is left to the caller.
  std::string text = TableText(slots, kind);
  return fwrite(text.data(), 1, text.size(), out) == text.size();
}

bool WriteSpectraTable(const std::string& path, TableKind kind) {
  std::vector<int> slots = TableSlots();
  // Checked before the writer is started, so an empty document does not touch the path.
  if (slots.empty()) {
    CliMessage("", "the document holds no spectrum to write as a table");
    return false;
  }
  std::string text = TableText(slots, kind);
  // Through the program's writer: a failed write leaves an older file as it was.
  TextFileWriter writer;
  if (!BeginTextFile(&writer, path.c_str())) {
    CliMessage(path, CannotCreateMessage(writer, path.c_str()));
    return false;
  }
  if (fwrite(text.data(), 1, text.size(), writer.stream) != text.size()) {
    // errno is taken at once, before another call can change it. FinishTextFile is still called
    // after a failure; its result decides the message and the return value.
    writer.failed = true;
    writer.error = errno;
  }
  bool ok = FinishTextFile(&writer);
  if (!ok) CliMessagef(path, "Can't write file %s: %s.", path.c_str(), TextFileFailure(writer).c_str());
  return ok;
}
