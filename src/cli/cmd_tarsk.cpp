// velmora-cli tarsk: the deconvolution job exactly as the program runs it (reload
// of the data matrix, checks, messages, output bytes), with the settings of the
// two job dialogs given as options and validated by the same rules.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup_settings.h"
#include "cli/cli_job_json.h"
#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_numbers.h"
#include "cli/cli_outputs.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "jobs/tarsk_controls.h"
#include "jobs/tarsk_job.h"
#include "platform/limits.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

bool FitsPath(const std::string& path, const char* what) {
  if (path.size() < static_cast<size_t>(kPathSize)) return true;
  CliMessagef(path, "the %s path is longer than %d characters", what, kPathSize - 1);
  return false;
}

}  // namespace

int RunTarskCommand(int argc, char** argv) {
  CLI::App app{"Runs the Tarsk+ deconvolution on a data matrix and writes its output file.", "velmora-cli tarsk"};
  std::string dataPath, outputPath, components, largeCircles;
  // Texts in the control dialog's order; empty means the current setting.
  std::string controls[kTarskControlCount];
  app.add_option("DATA", dataPath, "data matrix file (.dat)")->required();
  app.add_option("--components", components, "number of selected pure components");
  app.add_option("-o,--output", outputPath,
                 "output file (default: the data file's base name with .out in the output directory)");
  app.add_option("--large-circles", largeCircles, "number of maximal large circles (default 100)");
  app.add_option("--outer-tol", controls[0], "permitted error term in outer calculations (default 1e-05)");
  app.add_option("--min-eigenvalue", controls[1], "minimal eigenvalue (default 1e-20)");
  app.add_option("--newton-tol", controls[2], "permitted error term in Newton iteration (default 1e-10)");
  app.add_option("--inner-circles", controls[3], "maximal number of the inner circles (default 300)");
  app.add_option("--calc-tol", controls[4], "permitted error term in calculations (default 1e-08)");
  app.add_option("--min-deviation", controls[5], "minimal deviation in one Bregman step (default 1e-08)");
  app.add_option("--min-inner-product", controls[6], "minimal inner product in one Bregman step (default 1e-06)");
  RefuseEmptyValue(&app, "-o");
  for (const char* count : {"--components", "--large-circles", "--inner-circles"}) RequireWholeCount(&app, count);
  for (const char* number : {"--outer-tol", "--min-eigenvalue", "--newton-tol", "--calc-tol", "--min-deviation",
                             "--min-inner-product"})
    RequireFiniteNumber(&app, number);
  CliJobOptions jobOptions;
  AddCliJobOptions(&app, &jobOptions);
  bool json = false;
  app.add_flag("--json", json, "print the results as one JSON line instead of the output path");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }

  // As the dialogs would take them from their first opening: the control
  // dialog's fields read back (unchanged ones as shown), then the input
  // dialog's counts, checked by the same rules.
  TarskRequest request;
  char shown[kTarskControlCount][kTextSize];
  FormatTarskControlConstants(request, shown);
  const char* texts[kTarskControlCount];
  for (int i = 0; i < kTarskControlCount; ++i) texts[i] = controls[i].empty() ? shown[i] : controls[i].c_str();
  ScanTarskControlConstants(texts, &request);
  ScanTarskInputCounts(components.c_str(), largeCircles.c_str(), &request);
  if (!ShowTarskErrors(TarskRequestErrors(request))) return 1;

  if (!FitsPath(dataPath, "data file")) return 1;
  CopyText(request.inputFile, kPathSize, dataPath.c_str());
  if (outputPath.empty()) {
    // The program's output directory setting, read without writing anything.
    ReadStoredSettings();
    const char* directory = AppSettings.OutputDirectory[0] ? AppSettings.OutputDirectory : ".";
    FormatText(request.outputFile, kPathSize, "%s.out",
               BaseNameOf(dataPath.c_str(), PathOrigin::ThisSystem).c_str());
    ComposeOutputPath(directory, request.outputFile, kPathSize);
  } else {
    if (!FitsPath(outputPath, "output file")) return 1;
    CopyText(request.outputFile, kPathSize, outputPath.c_str());
  }
  if (OutputNamesAnInput(request.outputFile, {dataPath})) return 1;
  int ok = 0;
  CliMessageFile about(dataPath);
  if (!RunCliJob(kTarskCaption, jobOptions, [&] { ok = RunTarskJob(request); })) return CancelledExitCode();
  if (ok && json) PrintTarskJson(dataPath, request.outputFile, request.componentCount, ok != kTarskNotConverged);
  if (ok) PrintWrittenPath(request.outputFile);
  if (ok == kTarskNotConverged) return 3;  // written, but not a solution
  return ok ? 0 : 1;
}
