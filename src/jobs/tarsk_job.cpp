// The deconvolution job: reload the data matrix, check it, copy it into the work
// storage, write the output file (header sections, the stages' trace, the results)
// with CR LF line ends and C-locale numbers, and open the output as the document.
#include "jobs/tarsk_job.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "jobs/job_results.h"
#include "jobs/number_text.h"
#include "jobs/tarsk_factor.h"
#include "jobs/tarsk_search.h"
#include "jobs/tarsk_simplex.h"
#include "document/text_file_writer.h"
#include "platform/job_progress.h"
#include "platform/message_box.h"
#include "platform/profile_write.h"
#include "platform/text_util.h"

namespace {

const char kCaption[] = "Tarsk+ job control";

void ShowJobError(const char* text) { ShowMessageBox(text, kCaption, MessageButtons::Ok, MessageIcon::Error); }

// More components than the data has independent spectra leave the search nothing
// to converge to; its results are written, but must not pass for a solution.
void WarnNotConverged(int spectraAtBound, int spectra, const char* outputPath) {
  char reason[kTextSize], text[kTextSize];
  if (spectraAtBound > 0)
    FormatText(reason, sizeof reason, "%d of %d spectra reached the iteration bound", spectraAtBound, spectra);
  else
    FormatText(reason, sizeof reason, "an iteration reached its bound");
  FormatText(text, sizeof text,
             "The search did not converge:\n%s.\nThe results in %s\nare not reliable. Try fewer components.",
             reason, outputPath);
  ShowMessageBox(text, kCaption, MessageButtons::Ok, MessageIcon::Warning);
}

// Walking back from the last used slot, drops every slot that is not a spectrum
// until a spectrum is met.
void DropTrailingNonSpectra() {
  while (SpectrumTable.slotCount > 0 && SpectrumTable.slots[SpectrumTable.slotCount - 1].kind != SlotKind::Spectrum) {
    ReleaseSlot(SpectrumTable.slotCount - 1);
    SpectrumTable.slotCount = SpectrumTable.slotCount - 1;
  }
}

void CopyData(TarskWorkspace& ws) {
  const SpectrumSlot& first = SpectrumTable.slots[0];
  for (int i = 1; i <= ws.P; ++i) ws.x[i] = first.x[i - 1];
  for (int j = 1; j <= ws.S; ++j) {
    const SpectrumSlot& s = SpectrumTable.slots[j - 1];
    CopyText(TarskName(ws, j), kTextSize, s.name);
    int n = s.y ? s.pointCount : 0;
    if (n > ws.P) n = ws.P;
    for (int i = 1; i <= n; ++i) ws.D[i][j] = s.y[i - 1] * s.multiplier;
  }
}

void WriteHeader(FILE* out, const TarskRequest& p, int P, int S) {
  const int F = p.componentCount;
  WriteOutputText(out, FormatParametersSection("Output", SpectrumTable.header, HeaderKeys::AllTexts));
  WriteOutput(out, "[Components]\n");
  for (int i = 1; i <= F; ++i) {
    WriteOutput(out, "Text%d=Calculated pure spectrum: Comp.%d\n", i, i);
    WriteOutput(out, "Textdata%d=Component%d %d\n", i, i, P);
  }
  int n = F + 1;
  WriteOutput(out, "Text%d=Iteration trace\n", n);
  WriteOutput(out, "Textlink%d=Trace\n", n);
  WriteOutput(out, "Text%d=Calculated spectrum coefficients\n", n + 1);
  WriteOutput(out, "Textlink%d=Coefficients\n", n + 1);
  WriteOutput(out, "Text%d=Calculated RMSD errors\n", n + 2);
  WriteOutput(out, "Textlink%d=Errors\n", n + 2);
  WriteOutput(out, "Text%d=Tarsk+ input parameters\n", n + 3);
  WriteOutput(out, "Textlink%d=Tarsk+_parameters\n", n + 3);
  n = F + 5;
  for (int j = 1; j <= S; ++j) {
    // The table still holds the reloaded data matrix: slot j - 1 is spectrum j.
    const char* name = SpectrumTable.slots[j - 1].name;
    WriteOutput(out, "Text%d=Original spectrum: %s\n", n, name);
    WriteOutput(out, "Textdata%d=Original%d %d\n", n, j, P);
    WriteOutput(out, "Text%d=Calculated spectrum: %s\n", n + 1, name);
    WriteOutput(out, "Textdata%d=Calculated%d %d\n", n + 1, j, P);
    n = n + 2;
  }
  WriteOutput(out, "\n[Tarsk+_parameters]\n");
  WriteOutput(out, "Spectra set file =                          \t%s\n", p.inputFile);
  WriteOutput(out, "Number of selected pure components =        \t%d\n", F);
  WriteOutput(out, "Number of large circles =                   \t%d\n", p.largeCircles);
  WriteOutput(out, "Permitted error term in outer calculations =\t%E\n", p.outerTolerance);
  WriteOutput(out, "Minimal eigenvalue =                        \t%E\n", p.minimalEigenvalue);
  WriteOutput(out, "Permitted error term in Newton iteration =  \t%E\n", p.newtonTolerance);
  WriteOutput(out, "Maximal number of the inner circles =       \t%d\n", p.innerCircles);
  WriteOutput(out, "Permitted error term in calculations =      \t%E\n", p.calculationTolerance);
  WriteOutput(out, "Minimal deviation in one Bregman step =     \t%E\n", p.minimalDeviation);
  WriteOutput(out, "Minimal inner product in one Bregman step = \t%E\n", p.minimalInnerProduct);
  WriteOutput(out, "\n[Trace]\n");
  WriteOutput(out, "Starting Calculations...\n");
  WriteOutput(out, "Tarsk Analysis Ver. 05/09/1995.\n\n");
  WriteOutput(out, "Number of Spectrum:                 \t%d\n", S);
  WriteOutput(out, "Number of Spectrum Data Points:     \t%d\n", P);
  WriteOutput(out, "Number of Selected Pure Components: \t%d\n\n", F);
}

// One line of a curve block: "%.3lf\t" and the value, "%lf" when its magnitude is
// above 0.001 and "%e" otherwise, with the CR LF of text mode; gathered so that a
// block goes out in one write.
void AppendPointLine(std::string& block, double x, double v) {
  AppendFixed(block, x, 3);
  block += '\t';
  if (fabs(v) > 0.001)
    AppendFixed(block, v, 6);
  else
    AppendExponent(block, v);
  block += "\r\n";
}

void WriteBlock(FILE* out, std::string& block) {
  fwrite(block.data(), 1, block.size(), out);
  block.clear();
}

}  // namespace

namespace {

// The numbers of the result sections at full precision, for reports of the run
// in other forms than the output.
void KeepTarskResult(TarskWorkspace& ws, const double* errorSum) {
  TarskRunResult r;
  r.valid = true;
  for (int p = 1; p <= ws.P; ++p) r.x.push_back(ws.x[p]);
  r.components.assign(static_cast<size_t>(ws.F), {});
  for (int i = 1; i <= ws.F; ++i)
    for (int p = 1; p <= ws.P; ++p) r.components[static_cast<size_t>(i - 1)].push_back(ws.E[p][i]);
  double all = 0;
  for (int j = 1; j <= ws.S; ++j) {
    r.names.push_back(TarskName(ws, j));
    std::vector<double> percent;
    for (int i = 1; i <= ws.F; ++i) percent.push_back(100 * ws.H[i][j]);
    r.percentages.push_back(percent);
    r.errors.push_back(errorSum[j] / ws.P);
    all += errorSum[j];
  }
  r.totalError = all / (ws.S * ws.P);
  LastTarskRun = r;
}

}  // namespace

void WriteTarskResults(TarskWorkspace& ws) {
  FILE* out = ws.trace;
  const int P = ws.P, S = ws.S, F = ws.F;
  double** E = ws.E;
  double** H = ws.H;
  double** D = ws.D;
  std::string block;
  WriteOutput(out, "\n");
  for (int i = 1; i <= F; ++i) {
    WriteOutput(out, "[Component%d]\n", i);
    for (int p = 1; p <= P; ++p) AppendPointLine(block, ws.x[p], E[p][i]);
    WriteBlock(out, block);
    WriteOutput(out, "\n");
  }
  WriteOutput(out, "\n\n[Coefficients]\n");
  WriteOutput(out, "%-30s\t", "Values are in %");
  for (int i = 1; i <= F; ++i) {
    WriteOutput(out, "Comp.%d", i);
    if (i < F) WriteOutput(out, "\t");
  }
  WriteOutput(out, "\n(see Notes below)\n");
  for (int j = 1; j <= S; ++j) {
    WriteOutput(out, "%-30s\t", TarskName(ws, j));
    for (int i = 1; i <= F; ++i) {
      WriteOutput(out, "%5.1f", 100 * H[i][j]);
      if (i < F) WriteOutput(out, "\t");
    }
    WriteOutput(out, "\n");
  }
  WriteOutput(out, "\nNote1: These are the deconvolution results in contribution of\n");
  WriteOutput(out, "       the pure components for each spectra, which ends-up 100%%.\n\n");
  WriteOutput(out, "Note2: The user must assign the individual components (e.g.\n");
  WriteOutput(out, "       based on the shape of the curves of the pure components).\n\n");
  // The per-spectrum error sums live in w, which the search no longer needs.
  double* errorSum = ws.w;
  for (int j = 1; j <= S; ++j) {
    WriteOutput(out, "[Original%d]\n", j);
    for (int p = 1; p <= P; ++p) AppendPointLine(block, ws.x[p], D[p][j]);
    WriteBlock(out, block);
    WriteOutput(out, "\n");
    WriteOutput(out, "[Calculated%d]\n", j);
    double sum = 0;
    for (int p = 1; p <= P; ++p) {
      double c = 0;
      for (int i = 1; i <= F; ++i) c += E[p][i] * H[i][j];
      AppendPointLine(block, ws.x[p], c);
      double d = c - D[p][j];
      sum += d * d;
    }
    WriteBlock(out, block);
    errorSum[j] = sum;
    WriteOutput(out, "\n");
  }
  KeepTarskResult(ws, errorSum);
  // The errors as the kept result has them, so that both forms give one value.
  WriteOutput(out, "\n[Errors]\n");
  for (int j = 1; j <= S; ++j) {
    double e = LastTarskRun.errors[static_cast<size_t>(j - 1)];
    if (fabs(e) > 1e-4) {
      WriteOutput(out, "%-30s\t%lf\n", TarskName(ws, j), e);
    } else {
      WriteOutput(out, "%-30s\t%e\n", TarskName(ws, j), e);
    }
  }
  double total = LastTarskRun.totalError;
  if (fabs(total) > 0.001) {
    WriteOutput(out, "Total average RMSD error:\t%8.4f\n\n", total);
  } else {
    WriteOutput(out, "Total average RMSD error:\t%e\n\n", total);
  }
  WriteOutput(out, "Note: Deviation between the calculated and the\n");
  WriteOutput(out, "      original spectrum\n[END]\n");
}

TarskRunSizes PrepareTarskData(const TarskRequest& request, TarskWorkspace& ws) {
  TarskRunSizes sizes;
  CloseDocument(true);
  LoadDocumentFile(request.inputFile, false);
  DropTrailingNonSpectra();
  sizes.S = SpectrumTable.slotCount;
  sizes.P = sizes.S > 0 ? SpectrumTable.slots[0].pointCount : 0;
  const int P = sizes.P, S = sizes.S, F = request.componentCount;
  if (S > kMaxTarskDimension || P > kMaxTarskDimension) {
    char text[kTextSize];
    FormatText(text, sizeof text,
               "The data file dimension exceeds\nthe limitations of the program:\n%d points \u00d7 %d spectra, "
               "at most %d \u00d7 %d.%s",
               P, S, kMaxTarskDimension, kMaxTarskDimension,
               P > kMaxTarskDimension ? "\nFor dense data choose a coarser step\n(Data Matrix parameters)." : "");
    ShowJobError(text);
    JobStatus = false;
    return sizes;
  }
  // Nothing to decompose, or more components than the data can give: refused before
  // anything is computed (the basis needs F - 1 eigenvectors of P and F scores).
  if (S < 1 || P < 1 || !SpectrumTable.slots[0].x) {
    ShowJobError("The data file holds no spectra to deconvolve.");
    JobStatus = false;
    return sizes;
  }
  if (F < 1 || F > P || F > S) {
    char text[kTextSize];
    FormatText(text, sizeof text,
               "The number of components (%d) must lie between 1 and\nthe number of spectra (%d) and of data points (%d).",
               F, S, P);
    ShowJobError(text);
    JobStatus = false;
    return sizes;
  }
  if (!JobStatus) return sizes;
  if (!AllocateTarskWorkspace(ws, P, S, F)) {
    ShowJobError("Not enough memory.");
    WriteProfileString(request.inputFile, "Error", "Status", "Not enough memory.");
    JobStatus = false;
    return sizes;
  }
  sizes.allocated = true;
  CopyData(ws);
  return sizes;
}

int RunTarskJob(const TarskRequest& request) {
  // A failure of an earlier run must not silently empty this one.
  JobStatus = true;
  char outputPath[kPathSize];
  CopyText(outputPath, sizeof outputPath, request.outputFile);
  TarskWorkspace ws;
  LastTarskRun = TarskRunResult{};
  ReportJobProgress("Reading the data matrix", 0, 0, false);
  TarskRunSizes sizes = PrepareTarskData(request, ws);
  // Written beside the target and renamed at the end: a cancelled or failed run
  // leaves the previous file of that name as it was. A refused run writes its
  // header-only output only where no file of that name existed.
  bool refused = !JobStatus;
  bool targetExisted = access(outputPath, F_OK) == 0;
  TextFileWriter writer;
  FILE* out = BeginTextFile(&writer, outputPath) ? writer.stream : nullptr;
  if (!out) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't create the output file\n%s:\n%s.", outputPath,
               TextFileFailure(writer).c_str());
    ShowJobError(text);
    ReleaseTarskWorkspace(ws);
    return 0;
  }
  WriteHeader(out, request, sizes.P, sizes.S);
  ws.trace = out;
  bool written = false;
  if (JobStatus && sizes.allocated) {
    ReportJobProgress("Factor analysis", 0, 0, false);
    RunFactorAnalysis(ws, request.minimalEigenvalue);
    if (JobStatus && !JobCancelRequested()) BuildStartingSimplex(ws, request.outerTolerance);
    if (JobStatus && !JobCancelRequested()) RunBregmanSearch(ws, request);
    if (JobStatus && !JobCancelRequested()) {
      ReportJobProgress("Writing the results", 0, 0, false);
      WriteTarskResults(ws);
      written = true;
    }
  }
  ws.trace = nullptr;
  bool converged = !ws.boundReached;
  int spectraAtBound = SpectraAtLoopBound(ws);
  ReleaseTarskWorkspace(ws);
  if (!CommitJobResult()) {
    // Cancelled: no output; the caller puts the input document back.
    AbandonTextFile(&writer);
    return 0;
  }
  if (refused && targetExisted) {
    AbandonTextFile(&writer);
    return 0;
  }
  bool closed = FinishTextFile(&writer);
  // A refused run's header is no result: it is not opened as if the job had run.
  if (!refused) {
    CloseDocument(true);
    LoadDocumentFile(outputPath, false);
  }
  ApplyMenuSet(DocumentKind::Output);
  if (!closed) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't write the output file\n%s:\n%s.", outputPath, TextFileFailure(writer).c_str());
    ShowJobError(text);
    return 0;
  }
  if (refused) return 0;
  if (written && !converged) {
    WarnNotConverged(spectraAtBound, sizes.S, outputPath);
    return kTarskNotConverged;
  }
  return written ? 1 : 0;
}

void ComposeOutputPath(const char* directory, char* name, size_t size) {
  if (name[0] == '/') return;
  const char* slash = strrchr(name, '/');
  const char* file = slash ? slash + 1 : name;
  const char* dot = strrchr(file, '.');
  char base[kPathSize];
  char extension[kPathSize];
  if (dot) {
    CopyTextN(base, sizeof base, file, static_cast<size_t>(dot - file));
    CopyText(extension, sizeof extension, dot + 1);
  } else {
    CopyText(base, sizeof base, file);
    extension[0] = '\0';
  }
  // A directory given with its trailing "/" (as the chooser gives it) is not doubled.
  size_t length = strlen(directory);
  int kept = static_cast<int>(length > 0 && directory[length - 1] == '/' ? length - 1 : length);
  char composed[kPathSize];
  FormatText(composed, sizeof composed, "%.*s/%s.%s", kept, directory, base, extension);
  CopyText(name, size, composed);
}
