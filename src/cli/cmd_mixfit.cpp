// velmora-cli mixfit: the Mixfit fit of one spectrum by combinations of a data
// matrix's spectra, with the limits the job dialog checks, writing the same
// output file as the program.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "cli/cli_job_json.h"
#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_outputs.h"
#include "cli/cli_settings.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "files/load_document.h"
#include "jobs/mixfit_chunks.h"
#include "jobs/mixfit_job.h"
#include "jobs/mixfit_numerics.h"
#include "jobs/number_text.h"
#include "platform/headless/headless.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "prepare/unit_checks.h"
#include "settings/app_settings.h"

namespace {

void InputError(const char* text) { ShowMessageBox(text, kMixfitInputCaption, MessageButtons::Ok, MessageIcon::Error); }

bool FitsPath(const std::string& path, const char* what) {
  if (path.size() < static_cast<size_t>(kPathSize)) return true;
  CliMessagef(path, "the %s path is longer than %d characters", what, kPathSize - 1);
  return false;
}

// A coarser grid than this leaves a spectrum of a few points to fit.
constexpr double kMaxGridStep = 100;

// Beyond this many combinations a run is far beyond reach: the user is told the
// count at the start and the time the run would take once it can be estimated.
constexpr uint64_t kHugeRunCombinations = 10000000000ull;

void StateHugeRun(int M, int K) {
  uint64_t total = CountAllSubsets(M, K);
  if (total < kHugeRunCombinations) return;
  CliMessagef("",
              "%s combinations of up to %d of %d reference spectra to fit on %s, each a line of the output file; "
              "the time this takes follows once it can be estimated (Ctrl+C cancels).",
              GroupedDigits(total).c_str(), K, M, CoresText(ResolveThreadCount(MixfitThreadCount)).c_str());
  headless::SetTimeLeftNotice(2.0);
}

// A data matrix given as the spectrum to fit: which of its spectra is meant is
// not guessed. Told by the run, which has the file loaded.
bool RefuseSeveralTargets(const char* spectrum, int count) {
  CliMessagef(spectrum,
              "the file is a data matrix of %d spectra; name the one to fit with --column NAME or --column N (from 1)",
              count);
  return false;
}

}  // namespace

int RunMixfitCommand(int argc, char** argv) {
  CLI::App app{"Fit a spectrum by combinations of up to K spectra of a data matrix", "velmora-cli mixfit"};
  std::string spectrum, data, output;
  int K = 0, L = 0;
  double step = AppSettings.DataFileThreshold;
  app.add_option("--spectrum", spectrum, "spectrum file holding the target spectrum")->required();
  app.add_option("--data", data, "data matrix holding the reference spectra")->required();
  app.add_option("--max-spectra", K, "maximal number of spectra involved (2..9)")->required();
  app.add_option("--max-combinations", L, "maximal number of outputted combinations (1..100)")->required();
  app.add_option("-o,--output", output, "output file (default: the spectrum's base name with .out)");
  AddStepOption(&app, &step, "a positive number, at most 100 (default: the data file threshold setting)");
  RefuseEmptyValue(&app, "-o");
  std::string column;
  bool force = false;
  app.add_option("--column", column, "of a --spectrum file that is a data matrix: the spectrum to fit (title or number)");
  app.add_flag("--force", force, "fit even when the spectrum and the data matrix state different units");
  CliJobOptions jobOptions;
  AddCliJobOptions(&app, &jobOptions);
  bool json = false, noTrace = false;
  app.add_flag("--json", json, "print the kept combinations as one JSON line");
  app.add_flag("--no-trace", noTrace,
               "leave out the trace line of every combination tried (the rest of the output is the same)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  MixfitRequest request;
  request.maxSubsetSize = K;
  request.keptLimit = L;
  if (const char* error = MixfitRequestError(request)) {
    InputError(error);
    return 1;
  }
  if (!(step > 0) || !std::isfinite(step) || step > kMaxGridStep) {
    CliMessagef("", "the grid step must be a positive number of at most %g nm", kMaxGridStep);
    return 2;  // a usage error, as every malformed number is
  }
  if (output.empty()) {
    // As the dialog proposes it: the base name with ".out" in the output
    // directory (the current directory when none is set).
    std::string directory, name;
    SplitFilePath((BaseNameOf(spectrum.c_str()) + ".out").c_str(), AppSettings.OutputDirectory, &directory, &name);
    output = directory.empty() ? name : directory + "/" + name;
  }
  if (!FitsPath(spectrum, "spectrum") || !FitsPath(data, "data") || !FitsPath(output, "output")) return 1;
  UnitChecks = force ? UnitCheckMode::Force : UnitCheckMode::Refuse;
  CliMessageFile about({spectrum, data, output});
  request.spectrumColumn = column;
  request.severalTargets = RefuseSeveralTargets;
  // The loads of the run take the step from the settings, as the program's do.
  AppSettings.DataFileThreshold = step;
  request.gridStep = step;
  CopyText(request.spectrumFile, kPathSize, spectrum.c_str());
  CopyText(request.dataFile, kPathSize, data.c_str());
  CopyText(request.outputFile, kPathSize, output.c_str());
  request.openOutput = false;
  request.referencesLoaded = StateHugeRun;
  request.withTrace = !noTrace;
  if (OutputNamesAnInput(output, {spectrum, data})) return 1;
  bool ok = false;
  if (!RunCliJob("Mixfit job control", jobOptions, [&] { ok = RunMixfitJob(request); })) return CancelledExitCode();
  if (ok && json) PrintMixfitJson(spectrum, data, output, !noTrace);
  if (ok) PrintWrittenPath(output);
  return ok ? 0 : 1;
}
