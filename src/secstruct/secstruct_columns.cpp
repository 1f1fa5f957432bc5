// Several spectra through the secondary-structure estimate: the columns of a
// data matrix, the table of their results and the job output that shows them.
#include "secstruct/secstruct_columns.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "document/native_writer.h"
#include "document/summarized_spectrum.h"
#include "document/text_file_writer.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "platform/text_util.h"
#include "secstruct/secstruct_job.h"

namespace {

// The slot's points with its intensity applied: the summarized spectrum's as
// stored, and an intensity of 0 (a row left out of the sum) read as 1. False
// below two points.
bool SlotValues(int s, std::vector<double>* x, std::vector<double>* y) {
  const SpectrumSlot& slot = SpectrumTable.slots[s];
  // These are the same size and pointer tests IsColumn makes. x and y are written only after they
  // pass, so a failed call leaves the caller's vectors as they were.
  if (slot.pointCount < 2 || !slot.x || !slot.y) return false;
  double m = s == 0 && SpectrumTable.documentKind == DocumentKind::Spectrum ? 1.0 : slot.multiplier;
  if (m == 0.0) m = 1.0;
  x->assign(slot.x, slot.x + slot.pointCount);
  y->resize(static_cast<size_t>(slot.pointCount));
  for (int i = 0; i < slot.pointCount; ++i) (*y)[static_cast<size_t>(i)] = slot.y[i] * m;
  return true;
}

// The result of SlotValues is not looked at, so s must be a slot that passed IsColumn; for any
// other slot the input could come back with empty x and y. The deviation mark stays false here and
// is set later by TakeDocumentSpectra.
SecstructInput ColumnInput(int s) {
  SecstructInput input{SlotDisplayName(s), true, {}, {}};
  SlotValues(s, &input.x, &input.y);
  return input;
}

bool IsColumn(int s) {
  const SpectrumSlot& slot = SpectrumTable.slots[s];
  return slot.kind == SlotKind::Spectrum && slot.pointCount >= 2 && slot.x && slot.y;
}

// The column a name or a number from 1 (counting the matrix's spectra) picks; -1 for none.
int NamedColumn(const std::string& column) {
  // Text counts as a number only when strtol consumes it to the end: "3" is the third column,
  // while "3a" is looked up as a title. A title made of digits alone is therefore reached by its
  // position.
  char* end = nullptr;
  long number = strtol(column.c_str(), &end, 10);
  bool isNumber = !column.empty() && *end == '\0';
  int count = 0;
  for (int s = 0; s < SpectrumTable.slotCount; ++s) {
    if (!IsColumn(s)) continue;
    // Slots that hold no usable spectrum are skipped before counting. With a spectrum in slots 0
    // and 2 and something else in slot 1, "2" picks slot 2.
    ++count;
    // Titles are compared without regard to case, and of two equal titles the first slot wins.
    if (isNumber ? count == number : strcasecmp(SlotDisplayName(s), column.c_str()) == 0) return s;
  }
  return -1;
}

std::string JoinWarnings(const SecstructResult& r) {
  // A result without an estimate has no warnings, so its error takes their place and the table
  // still tells why the row is blank.
  if (!r.estimated) return r.error;
  std::string all;
  for (const std::string& w : r.estimate.warnings) all += (all.empty() ? "" : " | ") + w;
  return all;
}

}  // namespace

bool TakeDocumentSpectrum(std::vector<double>* x, std::vector<double>* y, std::string* name) {
  if (SpectrumTable.documentKind == DocumentKind::Spectrum && SpectrumTable.slotCount > 1) {
    // Slot 0 holds the sum of the other slots, so it has to be computed before SlotValues reads
    // it.
    ComputeSummarizedSpectrum();
    if (SlotValues(0, x, y)) {
      std::string file = SpectrumTable.header.fileName;
      size_t slash = file.find_last_of("/\\");
      *name = file.empty() ? "Summarized spectrum" : file.substr(slash == std::string::npos ? 0 : slash + 1);
      return true;
    }
  }
  // Reached by other kinds of document, and by a spectrum document whose sum has fewer than two
  // points. The search runs from the last slot down and stops at the first usable spectrum.
  for (int s = SpectrumTable.slotCount - 1; s >= 0; --s) {
    const SpectrumSlot& slot = SpectrumTable.slots[s];
    if (slot.kind == SlotKind::Spectrum && SlotValues(s, x, y)) {
      *name = slot.name[0] ? slot.name : slot.label;
      return true;
    }
  }
  return false;
}

bool TakeDocumentSpectra(const std::string& column, std::vector<SecstructInput>* inputs, std::string* error) {
  inputs->clear();
  if (SpectrumTable.documentKind != DocumentKind::Data) {
    SecstructInput one{"", false, {}, {}};
    if (!TakeDocumentSpectrum(&one.x, &one.y, &one.name)) {
      *error = "The document holds no spectrum of two points or more.";
      return false;
    }
    // This is tested after the spectrum is taken, so an empty document gets the message about its
    // missing spectrum even when a column was named.
    if (!column.empty()) {
      *error = "A column is named, but the document is a spectrum, not a data matrix.";
      return false;
    }
    inputs->push_back(one);
    return true;
  }
  // A column asked for by name is taken as it is: its deviation mark stays false even if the title
  // ends in " SD".
  if (!column.empty()) {
    int s = NamedColumn(column);
    if (s < 0) {
      *error = "The data matrix has no column \"" + column + "\" (a column title, or its number from 1).";
      return false;
    }
    inputs->push_back(ColumnInput(s));
    return true;
  }
  for (int s = 0; s < SpectrumTable.slotCount; ++s)
    if (IsColumn(s)) inputs->push_back(ColumnInput(s));
  // Averaging writes "<mean's title> SD" right after the mean.
  for (size_t i = 1; i < inputs->size(); ++i) {
    // Only the direct neighbour counts, and case matters. The titles "Mean", "Mean SD" mark the
    // second; a "Mean SD" that follows some other column is left as an ordinary spectrum.
    const std::string& name = (*inputs)[i].name;
    (*inputs)[i].deviation = name == (*inputs)[i - 1].name + " SD";
  }
  if (inputs->empty()) {
    *error = "The data matrix holds no spectrum of two points or more.";
    return false;
  }
  return true;
}

bool WriteSecstructTable(const char* path, const std::vector<SecstructResult>& results, const ReferenceSet& set) {
  size_t n = strlen(path);
  // The length test comes first because path + n - 4 would point before the start of a shorter
  // path.
  bool tabs = n >= 4 && strcasecmp(path + n - 4, ".tsv") == 0;
  const char* sep = tabs ? "\t" : ",";
  TextFileWriter out;
  if (!BeginTextFile(&out, path)) return false;
  WriteText(&out, "name");
  for (const std::string& c : set.classNames) WriteText(&out, "%s%s", sep, SeparatedField(c, *sep).c_str());
  WriteText(&out, "%sNRMSD%sscale%swarnings\n", sep, sep, sep);
  for (const SecstructResult& r : results) {
    WriteText(&out, "%s", SeparatedField(r.name, *sep).c_str());
    // A row without an estimate still writes one empty cell per class, and below two more for
    // NRMSD and scale. Every line then has the same number of cells as the header and the error
    // lands under "warnings".
    for (size_t c = 0; c < set.classNames.size(); ++c) {
      if (r.estimated)
        WriteText(&out, "%s%.3f", sep, r.estimate.fractions[c]);
      else
        WriteText(&out, "%s", sep);
    }
    if (r.estimated)
      WriteText(&out, "%s%.4f%s%.2f", sep, r.estimate.nrmsd, sep, r.estimate.scale);
    else
      WriteText(&out, "%s%s", sep, sep);
    WriteText(&out, "%s%s\n", sep, SeparatedField(JoinWarnings(r), *sep).c_str());
  }
  return FinishTextFile(&out);
}

bool WriteSecstructColumnsOutput(const char* path, const std::vector<SecstructResult>& results,
                                 const ReferenceSet& set, const std::string& source, const DocumentHeader& header,
                                 bool* cancelled) {
  *cancelled = false;
  TextFileWriter out;
  if (!BeginTextFile(&out, path)) return false;
  // Two curves a column while the slots last (one is kept for the text); past
  // that, the fitted curves alone, then none: the table holds every column.
  int estimated = 0;
  for (const SecstructResult& r : results) estimated += r.estimated ? 1 : 0;
  // If kMaxSlots were 100, 49 estimated columns would need 98 curves, below 99, and get two each;
  // 50 would need 100 and get the fitted curve alone; from 99 on no curves are written.
  const int curvesEach = 2 * estimated < kMaxSlots - 1 ? 2 : (estimated < kMaxSlots - 1 ? 1 : 0);
  WriteText(&out, "%s", FormatParametersSection("Output", header, HeaderKeys::AllTexts).c_str());
  WriteText(&out, "[Components]\n");
  // entry numbers the lines of [Components], while index numbers the estimated results and names
  // their curve blocks. The loop that writes the blocks restarts index and must skip the same
  // results, or a Textdata line would point at another column's curve.
  int entry = 0, index = 0;
  const char* method = "";
  for (const SecstructResult& r : results) {
    if (!r.estimated) continue;
    ++index;
    // The lookup is used without a null test: estimate.method must be a short name from
    // kSecstructMethods, which is what EstimateSecondaryStructure stores. The title of the last
    // estimated result is kept for the text, and it stays empty when nothing was estimated.
    method = FindSecstructMethod(r.estimate.method.c_str())->title;
    const int P = static_cast<int>(r.estimate.wavelengths.size());
    const std::string name = OneLineValue(r.name.c_str());
    if (curvesEach == 2) {
      ++entry;
      WriteText(&out, "Text%d=Measured spectrum: %s\nTextdata%d=Measured%d %d\n", entry, name.c_str(), entry, index, P);
    }
    if (curvesEach >= 1) {
      ++entry;
      WriteText(&out, "Text%d=Fitted spectrum: %s\nTextdata%d=Fitted%d %d\n", entry, name.c_str(), entry, index, P);
    }
  }
  // The text takes the entry after the last curve, which is why one slot was held back when
  // curvesEach was chosen.
  ++entry;
  WriteText(&out, "Text%d=Secondary structure\nTextlink%d=Secondary_structure\n\n", entry, entry);
  WriteText(&out, "[Secondary_structure]\n");
  WriteText(&out, "Spectra:       \t%s, %d columns\n", Unbracketed(source).c_str(), static_cast<int>(results.size()));
  WriteText(&out, "Reference set: \t%s (%d proteins, %.1f-%.1f nm)\n", Unbracketed(set.name).c_str(),
            set.ProteinCount(), set.wavelengths.front(), set.wavelengths.back());
  WriteText(&out, "Method:        \t%s\n\n", method);
  WriteText(&out, "%-15s", "Spectrum");
  for (const std::string& c : set.classNames) WriteText(&out, "\t%s", Unbracketed(c).c_str());
  WriteText(&out, "\tNRMSD\tscale\n");
  for (const SecstructResult& r : results) {
    WriteText(&out, "%-15s", Unbracketed(r.name).c_str());
    // A column that was not estimated shows its name alone in this table; its reason follows in
    // the lines below.
    if (r.estimated) {
      for (double f : r.estimate.fractions) WriteText(&out, "\t%.3f", f);
      WriteText(&out, "\t%.4f\t%.2f", r.estimate.nrmsd, r.estimate.scale);
    }
    WriteText(&out, "\n");
  }
  WriteText(&out, "\n");
  for (const SecstructResult& r : results) {
    if (!r.estimated) WriteText(&out, "%s: Not estimated: %s\n", Unbracketed(r.name).c_str(), Unbracketed(r.error).c_str());
    for (const std::string& w : r.estimated ? r.estimate.warnings : std::vector<std::string>())
      WriteText(&out, "%s: Warning: %s\n", Unbracketed(r.name).c_str(), Unbracketed(w).c_str());
  }
  if (set.name == "sp175") WriteText(&out, "\n%s\n", kBuiltinReferenceSetCitation);
  WriteText(&out, "\n");
  // Second walk over the results, in the same order and under the same curvesEach tests as the
  // [Components] lines.
  index = 0;
  char block[32];
  for (const SecstructResult& r : results) {
    if (!r.estimated) continue;
    ++index;
    if (curvesEach == 2) {
      snprintf(block, sizeof block, "Measured%d", index);
      WriteCurveBlock(&out, block, r.estimate.wavelengths, r.estimate.measured);
    }
    if (curvesEach >= 1) {
      snprintf(block, sizeof block, "Fitted%d", index);
      WriteCurveBlock(&out, block, r.estimate.wavelengths, r.estimate.fitted);
    }
  }
  WriteText(&out, "[END]\n");
  // The job is committed when all text is written but before the file is finished. A refusal
  // abandons the file and sets *cancelled, which lets the caller tell a cancelled job from a file
  // that could not be written.
  if (!CommitJobResult()) {
    AbandonTextFile(&out);
    *cancelled = true;
    return false;
  }
  return FinishTextFile(&out);
}
