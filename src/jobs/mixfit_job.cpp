// The Mixfit run: reloads the data matrix and the spectrum file into the table,
// resamples them on the common grid, fits every subset, writes the output file
// and opens it in place of the document. Problems are told in message boxes
// captioned "Mixfit job control".
#include "jobs/mixfit_job.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/native_writer.h"
#include "document/text_file_writer.h"
#include "files/load_document.h"
#include "jobs/job_results.h"
#include "platform/job_progress.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "prepare/unit_checks.h"

const char kMixfitInputCaption[] = "Mixfit input parameters";
const char kMixfitSubsetSizeMessage[] = "Maximal component number should be\nin the 2..9 range.";
const char kMixfitKeptLimitMessage[] = "Maximal outputted component number\n should be in the 1..100 range.";

const char* MixfitRequestError(const MixfitRequest& request) {
  if (request.maxSubsetSize < 2 || request.maxSubsetSize > 9) return kMixfitSubsetSizeMessage;
  if (request.keptLimit < 1 || request.keptLimit > 100) return kMixfitKeptLimitMessage;
  return nullptr;
}

namespace {

const char kCaption[] = "Mixfit job control";

void ShowJobError(const std::string& text) {
  ShowMessageBox(text.c_str(), kCaption, MessageButtons::Ok, MessageIcon::Error);
}

// Releases trailing slots that are not spectra (an output entry of the data
// matrix, for instance): the references end at the last Spectrum slot.
void DropTrailingNonSpectra() {
  while (SpectrumTable.slotCount > 0 &&
         SpectrumTable.slots[SpectrumTable.slotCount - 1].kind != SlotKind::Spectrum) {
    ReleaseSlot(SpectrumTable.slotCount - 1);
    SpectrumTable.slotCount -= 1;
  }
}

// Keeps, of the spectra from slot M on, only the one column names (a title, or
// a number from 1). False when none matches.
bool KeepNamedTarget(int M, const std::string& column) {
  int number = 0;
  char tail = 0;
  bool isNumber = sscanf(column.c_str(), "%d%c", &number, &tail) == 1;
  int keep = -1;
  for (int s = M; s < SpectrumTable.slotCount && keep < 0; ++s)
    if (isNumber ? s - M + 1 == number : EqualsIgnoreCase(SlotDisplayName(s), column.c_str())) keep = s;
  if (keep < 0) return false;
  while (SpectrumTable.slotCount > keep + 1) DeleteSlot(keep + 1);
  while (keep > M) DeleteSlot(--keep);
  return true;
}

// What each input file states its data are in, as the loads found it.
struct InputNotations {
  std::string data;
  std::string spectrum;
};

// Loads both inputs: references in slots 0..M-1, the target in slot M. A
// spectrum file with several spectra gives only its last one. Returns M, or -1
// after the user was told.
int LoadInputs(const MixfitRequest& request, InputNotations* notations) {
  const char* dataFile = request.dataFile;
  const char* spectrumFile = request.spectrumFile;
  const std::string& column = request.spectrumColumn;
  if (LoadDocumentFile(dataFile, false) != ImportResult::Loaded) return -1;
  notations->data = SpectrumTable.header.dataNotation;
  DropTrailingNonSpectra();
  const int M = SpectrumTable.slotCount;
  if (M == 0 || SpectrumTable.documentKind == DocumentKind::None) {
    ShowJobError(std::string("No reference spectra in data file\n") + dataFile + ".");
    return -1;
  }
  if (LoadDocumentFile(spectrumFile, false) != ImportResult::Loaded) return -1;
  // The matrix's header stays the document's; the file's own notation is kept aside.
  notations->spectrum = LastLoadedFileNotation();
  if (column.empty() && request.severalTargets && LastLoadedFileKind() == DocumentKind::Data) {
    int count = 0;
    for (int s = M; s < SpectrumTable.slotCount; ++s) count += SpectrumTable.slots[s].kind == SlotKind::Spectrum ? 1 : 0;
    if (count > 1 && !request.severalTargets(spectrumFile, count)) return -1;
  }
  DropTrailingNonSpectra();
  if (SpectrumTable.slotCount <= M) {
    ShowJobError(std::string("No spectrum in file\n") + spectrumFile + ".");
    return -1;
  }
  if (!column.empty() && !KeepNamedTarget(M, column)) {
    ShowJobError("No column " + column + " in file\n" + spectrumFile + ".");
    return -1;
  }
  while (SpectrumTable.slotCount > M + 1) DeleteSlot(M);
  return M;
}

// The fit is read against what it fits: the measured spectrum and the best
// combination (the first kept, the ranking puts the least RMSD first) are drawn.
void TickTargetAndBestFit() {
  bool bestTicked = false;
  for (int s = 0; s < SpectrumTable.slotCount; ++s) {
    SpectrumSlot& slot = SpectrumTable.slots[s];
    if (slot.kind != SlotKind::OutputCurve) continue;
    if (strcmp(slot.label, "Original spectrum") == 0) slot.shown = 1;
    if (!bestTicked && StartsWith(slot.label, "Combination: ")) {
      slot.shown = 1;
      bestTicked = true;
    }
  }
}

// A spectrum and a matrix in two units would be fitted as if in one. Checked on
// what the run loaded, so that neither file is read a second time.
bool CheckMixfitUnits(const InputNotations& notations) {
  const char* spectrum = notations.spectrum.c_str();
  const char* data = notations.data.c_str();
  if (CompareNotations(spectrum, data) != NotationMatch::Different) return true;
  return ConfirmUnitMismatch(NotationMismatchText("spectrum", spectrum, "data matrix", data), kCaption);
}

// The fit uses only the range that the spectrum and every reference share; when
// that leaves out a tenth of either's range or more, the user is told (a grid
// rounded to whole steps loses less).
void TellPartialOverlap(const MixfitWorkspace& ws, int M) {
  double lo = SpectrumTable.slots[0].minX, hi = SpectrumTable.slots[0].maxX;
  for (int s = 1; s < M; ++s) {
    lo = std::max(lo, SpectrumTable.slots[s].minX);
    hi = std::min(hi, SpectrumTable.slots[s].maxX);
  }
  const SpectrumSlot& target = SpectrumTable.slots[M];
  const double a = ws.gx[1], b = ws.gx[static_cast<size_t>(ws.gridCount)];
  if (b - a >= 0.9 * (target.maxX - target.minX) && b - a >= 0.9 * (hi - lo)) return;
  char text[kTextSize];
  FormatText(text, sizeof text,
             "The spectrum (%.1f-%.1f nm) and the data matrix (%.1f-%.1f nm) overlap only in part:\nthe fit uses "
             "%.1f-%.1f nm, %d points.",
             target.minX, target.maxX, lo, hi, a, b, ws.gridCount);
  ShowMessageBox(text, kCaption, MessageButtons::Ok, MessageIcon::Information);
}

// The kept combinations at full precision, for reports of the run in other
// forms than the output.
void KeepMixfitResult(const MixfitWorkspace& ws, int K) {
  MixfitRunResult r;
  r.valid = true;
  r.gridCount = ws.gridCount;
  if (ws.gridCount > 0) {
    r.gridFrom = ws.gx[1];
    r.gridTo = ws.gx[static_cast<size_t>(ws.gridCount)];
  }
  const int M = ws.referenceCount;
  for (int row = 1; row < ws.ranking.count; ++row) {
    MixfitKeptResult kept;
    kept.rmsd = ws.keptRmsd[static_cast<size_t>(row)];
    const int* subset = &ws.keptSubset[static_cast<size_t>(row) * kMixfitSubsetColumns];
    const double* percent = &ws.keptPercentages[static_cast<size_t>(row) * (M + 1)];
    for (int p = 1; p <= K && p < kMixfitSubsetColumns; ++p) {
      if (subset[p] < 1 || subset[p] > M) continue;
      kept.references.push_back(subset[p]);
      kept.names.push_back(ws.names[static_cast<size_t>(subset[p])]);
      kept.percentages.push_back(percent[p]);
    }
    r.kept.push_back(kept);
  }
  LastMixfitRun = r;
}

void OpenOutput(const char* outputFile) {
  CloseDocument(true);
  LoadDocumentFile(outputFile, false);
  ApplyMenuSet(SpectrumTable.documentKind);
  TickTargetAndBestFit();
}

}  // namespace

bool RunMixfitJob(const MixfitRequest& request) {
  JobStatus = true;
  LastMixfitRun = MixfitRunResult{};
  CloseDocument(true);
  const int K = request.maxSubsetSize;
  const int L = request.keptLimit;

  InputNotations notations;
  const int M = LoadInputs(request, &notations);
  if (M < 0 || !CheckMixfitUnits(notations)) {
    CloseDocument(true);
    return false;
  }
  if (request.referencesLoaded) request.referencesLoaded(M, K);
  MixfitWorkspace ws{};
  switch (ResampleOnCommonGrid(ws, M, L, request.gridStep)) {
    case MixfitGridResult::Ok:
      TellPartialOverlap(ws, M);
      break;
    case MixfitGridResult::EmptyGrid:
      ShowJobError(
          "The spectrum and the reference spectra have no common\nwavelength range.\nNo output file was written.");
      CloseDocument(true);
      return false;
    case MixfitGridResult::NoMemory:
      ShowJobError("Not enough memory.");
      CloseDocument(true);
      return false;
  }
  bool written = false;
  // Written beside the target and renamed at the end: a cancelled or failed run
  // leaves the previous file of that name as it was.
  TextFileWriter writer;
  if (BeginTextFile(&writer, request.outputFile)) {
    ws.subsetsTotal = CountAllSubsets(M, K);
    ws.subsetsDone = 0;
    RunMixfitEnumeration(ws, K);
    KeepMixfitResult(ws, K);
    MixfitOutputInputs inputs;
    inputs.dataFile = request.dataFile;
    inputs.spectrumFile = request.spectrumFile;
    inputs.maxSubsetSize = K;
    inputs.header = &SpectrumTable.header;
    inputs.withTrace = request.withTrace;
    if (!JobCancelRequested()) ReportJobProgress("Writing the output file", 0, 0, false);
    written = WriteMixfitOutput(writer.stream, ws, inputs);
    writer.stream = nullptr;  // closed by the writer of the output
    writer.failed = !written;
    if (!written) writer.error = errno;
    if (!CommitJobResult()) {
      // Cancelled: no output; the caller puts the input document back.
      AbandonTextFile(&writer);
      ReleaseMixfitWorkspace(ws);
      return false;
    }
    written = FinishTextFile(&writer);
  }
  if (!written) {
    ShowJobError(std::string("Can't write the output file\n") + request.outputFile + ":\n" + TextFileFailure(writer) +
                 ".");
    JobStatus = false;
  }
  ReleaseMixfitWorkspace(ws);
  // A failed write left the previous file of that name: it is not this run's result.
  if (request.openOutput && written)
    OpenOutput(request.outputFile);
  else
    CloseDocument(true);
  return written;
}
