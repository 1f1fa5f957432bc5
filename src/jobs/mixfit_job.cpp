// The Mixfit run: reloads the data matrix and the spectrum file into the table,
// resamples them on the common grid, fits every subset, writes the output file
// and opens it in place of the document. Problems are told in message boxes
// captioned "Mixfit job control".
#include "jobs/mixfit_job.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/text_file_writer.h"
#include "files/load_document.h"
#include "jobs/job_results.h"
#include "platform/job_progress.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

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

// Loads both inputs: references in slots 0..M-1, the target in slot M. A
// spectrum file with several spectra gives only its last one. Returns M, or -1
// after the user was told.
int LoadInputs(const char* dataFile, const char* spectrumFile) {
  if (LoadDocumentFile(dataFile, false) != ImportResult::Loaded) return -1;
  DropTrailingNonSpectra();
  const int M = SpectrumTable.slotCount;
  if (M == 0 || SpectrumTable.documentKind == DocumentKind::None) {
    ShowJobError(std::string("No reference spectra in data file\n") + dataFile + ".");
    return -1;
  }
  if (LoadDocumentFile(spectrumFile, false) != ImportResult::Loaded) return -1;
  DropTrailingNonSpectra();
  if (SpectrumTable.slotCount <= M) {
    ShowJobError(std::string("No spectrum in file\n") + spectrumFile + ".");
    return -1;
  }
  while (SpectrumTable.slotCount > M + 1) DeleteSlot(M);
  return M;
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
}

}  // namespace

bool RunMixfitJob(const MixfitRequest& request) {
  JobStatus = true;
  LastMixfitRun = MixfitRunResult{};
  CloseDocument(true);
  const int K = request.maxSubsetSize;
  const int L = request.keptLimit;

  const int M = LoadInputs(request.dataFile, request.spectrumFile);
  if (M < 0) {
    CloseDocument(true);
    return false;
  }
  MixfitWorkspace ws{};
  switch (ResampleOnCommonGrid(ws, M, L, request.gridStep)) {
    case MixfitGridResult::Ok:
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
