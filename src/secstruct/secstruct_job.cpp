// The secondary-structure run and its output file. The output is an ordinary
// job output: the reader of the native files loads its three curves and its
// text block like those of the other jobs, and the text viewer shows the block.
#include "secstruct/secstruct_job.h"

#include <cmath>
#include <cstdio>

#include "document/menu_sets.h"
#include "document/native_writer.h"
#include "document/text_file_writer.h"
#include "files/load_document.h"
#include "platform/job_progress.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "prepare/unit_checks.h"
#include "secstruct/secstruct_checks.h"

const char kSecstructCaption[] = "Secondary structure";

namespace {

void ShowJobError(const std::string& text) {
  ShowMessageBox(text.c_str(), kSecstructCaption, MessageButtons::Ok, MessageIcon::Error);
}

// The estimator's progress through the program's job service: the progress
// dialog in the window, a terminal line or nothing in velmora-cli.
bool ReportToJobService(void*, int done, int total) {
  ReportJobProgress("Choosing the method's setting by cross-validation over the references", done, total, false);
  return !JobCancelRequested();
}

// Marks the measured and fitted curves for display after the output is opened.
void ShowResultCurves() {
  for (int s = 0; s < SpectrumTable.slotCount && s < 2; ++s)
    if (SpectrumTable.slots[s].kind == SlotKind::OutputCurve) SpectrumTable.slots[s].shown = 1;
}

}  // namespace

bool WriteSecstructOutput(const char* path, const SecstructEstimate& e, const ReferenceSet& set,
                          const std::string& spectrumName, const DocumentHeader& header, bool* cancelled) {
  *cancelled = false;
  TextFileWriter out;
  if (!BeginTextFile(&out, path)) return false;
  const int P = static_cast<int>(e.wavelengths.size());
  const SecstructMethodInfo& info = *FindSecstructMethod(e.method.c_str());
  WriteText(&out, "%s", FormatParametersSection("Output", header, HeaderKeys::AllTexts).c_str());
  WriteText(&out, "[Components]\n");
  WriteText(&out, "Text1=Measured spectrum: %s\nTextdata1=Measured %d\n", spectrumName.c_str(), P);
  WriteText(&out, "Text2=Fitted spectrum (%s)\nTextdata2=Fitted %d\n", info.title, P);
  WriteText(&out, "Text3=Residual (measured - fitted)\nTextdata3=Residual %d\n", P);
  WriteText(&out, "Text4=Secondary structure\nTextlink4=Secondary_structure\n\n");
  WriteText(&out, "[Secondary_structure]\n");
  WriteText(&out, "Spectrum:      \t%s\n", Unbracketed(spectrumName).c_str());
  WriteText(&out, "Reference set: \t%s (%d proteins, %.1f-%.1f nm)\n", Unbracketed(set.name).c_str(),
            set.ProteinCount(), set.wavelengths.front(), set.wavelengths.back());
  WriteText(&out, "Method:        \t%s: %s (%s)\n", info.name, info.title, Unbracketed(e.parameters).c_str());
  WriteText(&out, "Range used:    \t%.1f-%.1f nm, %d points\n\n", e.from, e.to, P);
  for (size_t c = 0; c < e.fractions.size(); ++c)
    WriteText(&out, "%-15s\t%.3f\n", Unbracketed(set.classNames[c]).c_str(), e.fractions[c]);
  WriteText(&out, "\nNRMSD:         \t%.4f\n", e.nrmsd);
  for (const std::string& w : e.warnings) WriteText(&out, "Warning: %s\n", Unbracketed(w).c_str());
  if (set.name == "sp175") WriteText(&out, "\n%s\n", kBuiltinReferenceSetCitation);
  WriteText(&out, "\n");
  std::vector<double> residual(e.measured.size());
  for (size_t k = 0; k < residual.size(); ++k) residual[k] = e.measured[k] - e.fitted[k];
  WriteCurveBlock(&out, "Measured", e.wavelengths, e.measured);
  WriteCurveBlock(&out, "Fitted", e.wavelengths, e.fitted);
  WriteCurveBlock(&out, "Residual", e.wavelengths, residual);
  WriteText(&out, "[END]\n");
  if (!CommitJobResult()) {
    AbandonTextFile(&out);
    *cancelled = true;
    return false;
  }
  return FinishTextFile(&out);
}

namespace {

// The factor that brings the document's spectra to delta epsilon per residue,
// the unit of the reference sets. False after telling the user what is missing.
bool DeltaEpsilonFactor(const SecstructRequest& request, double* factor) {
  CdUnit from = CdUnit::DeltaEpsilon;
  std::string message;
  if (!AnalysisInputUnit(request.unitGiven, request.unit, SpectrumTable.header.dataNotation,
                         request.unitHint.c_str(), &from, &message)) {
    ShowJobError(message + "\nThe reference sets are in delta epsilon per residue.");
    return false;
  }
  char reason[kTextSize];
  if (!UnitConversionFactor(from, CdUnit::DeltaEpsilon, request.sample, factor, reason, sizeof reason)) {
    ShowJobError(std::string("The spectrum is in ") + CdUnitName(from) +
                 "; the reference sets are in delta epsilon per residue.\n" + reason);
    return false;
  }
  return true;
}

// Progress of one column of several: each column is one step of the whole.
struct ColumnProgress {
  const SecstructProgress* outer;
  int column, columns;
};

bool ReportColumn(void* context, int done, int total) {
  const ColumnProgress* c = static_cast<const ColumnProgress*>(context);
  if (!c->outer || !c->outer->report) return true;
  return c->outer->report(c->outer->context, c->column * total + done, c->columns * total);
}

bool LoadRequestedSet(const SecstructRequest& request, ReferenceSet* set) {
  std::string error;
  ReferenceSet all;
  if (!LoadReferenceSet(request.reference, &all, &error) ||
      (!request.exclude.empty() && !ExcludeReferences(all, request.exclude, &all, &error))) {
    ShowJobError(error);
    return false;
  }
  *set = std::move(all);
  return true;
}

bool WriteTables(const SecstructRequest& request, const std::vector<SecstructResult>& results, const ReferenceSet& set) {
  for (const std::string& table : request.tableFiles) {
    if (!WriteSecstructTable(table.c_str(), results, set)) {
      ShowJobError("Can't create file " + table + ".");
      return false;
    }
  }
  return true;
}

}  // namespace

bool RunSecstructJob(const SecstructRequest& request, SecstructEstimate* estimateOut,
                     const SecstructProgress* progress, std::vector<SecstructResult>* resultsOut) {
  std::vector<SecstructInput> inputs;
  std::string error;
  if (!TakeDocumentSpectra(request.column, &inputs, &error)) {
    ShowJobError(error);
    return false;
  }
  double factor = 1.0;
  if (!DeltaEpsilonFactor(request, &factor)) return false;
  ReferenceSet set;
  if (!LoadRequestedSet(request, &set)) return false;
  const SecstructProgress service{ReportToJobService, nullptr};
  if (!progress) progress = &service;
  std::vector<SecstructResult> results;
  int estimated = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    SecstructInput& in = inputs[i];
    for (double& v : in.y) v *= factor;
    SecstructResult r{in.name, in.column, false, {}, {}};
    if (in.deviation) {
      r.error = "The standard deviation of the average before it, not a spectrum: not estimated.";
      results.push_back(std::move(r));
      continue;
    }
    ColumnProgress column{progress, static_cast<int>(i), static_cast<int>(inputs.size())};
    const SecstructProgress each{ReportColumn, &column};
    r.estimated = EstimateSecondaryStructure(set, in.x, in.y, request.method, request.from, request.to, &r.estimate,
                                             &r.error, &each);
    if (!r.estimated && r.error.empty()) return false;  // cancelled
    estimated += r.estimated ? 1 : 0;
    results.push_back(std::move(r));
  }
  // One spectrum is refused as before; of several, those that could be
  // estimated make the result, and the others are named in it.
  if (estimated == 0) {
    ShowJobError(results.size() == 1 ? results[0].error
                                     : "No column of the data matrix could be estimated:\n" + results[0].name + ": " +
                                           results[0].error);
    return false;
  }
  const bool several = results[0].column && request.column.empty();
  if (!request.outputFile.empty()) {
    bool cancelled = false;
    // The curves are written in the unit of the reference sets, whatever the
    // spectrum was in.
    DocumentHeader header = SpectrumTable.header;
    CopyText(header.dataNotation, sizeof header.dataNotation, CdUnitNotation(CdUnit::DeltaEpsilon));
    bool written = several ? WriteSecstructColumnsOutput(request.outputFile.c_str(), results, set,
                                                         BaseNameOf(SpectrumTable.header.fileName), header, &cancelled)
                           : WriteSecstructOutput(request.outputFile.c_str(), results[0].estimate, set, results[0].name,
                                                  header, &cancelled);
    if (!written) {
      if (!cancelled) ShowJobError("Can't create file " + request.outputFile + ".");
      return false;
    }
  }
  // After the output's commit: a cancelled run leaves no table either.
  if (!WriteTables(request, results, set)) return false;
  if (!request.outputFile.empty()) {
    CloseDocument(true);
    LoadDocumentFile(request.outputFile.c_str(), false);
    ApplyMenuSet(SpectrumTable.documentKind);
    ShowResultCurves();
  }
  for (const SecstructResult& r : results)
    if (r.estimated && estimateOut) *estimateOut = r.estimate;
  if (resultsOut) *resultsOut = std::move(results);
  return true;
}
