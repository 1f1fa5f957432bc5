// velmora-cli unfold and svd: the unfolding fit of a ramp or a series of spectra,
// and the singular values of a data matrix.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_numbers.h"
#include "cli/cli_outputs.h"
#include "cli/cli_results.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "platform/headless/headless.h"
#include "platform/limits.h"
#include "platform/job_progress.h"
#include "unfold/unfold_job.h"

namespace {

// A path past the limit is refused as an output that cannot be written is
// (exit 1), not as a usage error, as in every other command.
bool PathTooLong(const std::string& input, const std::string& output) {
  // Sizes equal to the limit are too long as well, since one place is needed for the terminating
  // zero.
  return input.size() >= static_cast<size_t>(kPathSize) || output.size() >= static_cast<size_t>(kPathSize);
}

// Unlike an absent option, empty text is not accepted here, so callers test for it first. The
// outputs change only on success.
bool ParseRange(const std::string& text, double* from, double* to) {
  double a = 0, b = 0;
  // Written as a negation so that NaN is refused along with equal and reversed ends: 20:20 and
  // 80:20 both fail.
  if (!ReadNumberPair(text, &a, &b) || !(a < b)) {
    CliMessagef("", "--range wants FROM:TO with FROM < TO, not '%s'", text.c_str());
    return false;
  }
  *from = a;
  *to = b;
  return true;
}

// Gives each fitted parameter the same four keys, so a reader of the JSON can handle Tm, dG and
// the others alike.
nlohmann::ordered_json Value(const UnfoldValue& v) {
  return {{"value", v.value}, {"stderr", v.se}, {"low", v.low}, {"high", v.high}};
}

}  // namespace

// Parses straight into the request, validates it as a whole, runs the fit as a job and prints the
// result as text or JSON. Exit code 2 stands for values that can't be used, 1 for path problems
// and failed runs, and 0 for a finished fit.
int RunUnfoldCommand(int argc, char** argv) {
  CLI::App app{"Fits a two-state unfolding model to a thermal or chemical ramp, or globally to a series of spectra "
               "at known temperatures or denaturant concentrations.",
               "velmora-cli unfold"};
  UnfoldRequest request;
  std::string model = "thermal", range, values, output;
  bool json = false;
  app.add_option("FILE", request.inputFile, "a ramp (X: temperature or concentration) or a series of spectra")
      ->required();
  // capture_default_str takes the value the variable has at this moment, so the default must be
  // set before the option is added. The same holds for --temperature, whose default comes from the
  // request.
  app.add_option("--model", model, "thermal or chemical")->capture_default_str();
  auto* wavelength = app.add_option("--wavelength", request.wavelength, "series: fit the curve at this wavelength, nm")
                         ->type_name("NUMBER");
  app.add_option("--range", range, "series: fit the wavelengths FROM:TO together (ramp: only X in FROM:TO)")
      ->type_name("FROM:TO");
  app.add_option("--values", values, "series: the temperature (C) or concentration (M) of each spectrum, 20,25,...")
      ->type_name("LIST");
  auto* dcp = app.add_option("--dcp", request.settings.heatCapacity, "thermal: fit dCp starting here (kJ/mol/K); "
                                                                     "without it dCp is fixed at 0")
                  ->type_name("NUMBER");
  app.add_option("--temperature", request.settings.temperature, "chemical: temperature of the experiment, C")
      ->type_name("NUMBER")
      ->capture_default_str();
  app.add_flag("--json", json, "print one JSON object");
  app.add_option("-o,--output", output, "write the result as a job output file (.out)");
  RefuseEmptyValue(&app, "-o");
  AddQuietFlag(&app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  if (model == "thermal") {
    request.settings.model = UnfoldModel::Thermal;
  } else if (model == "chemical") {
    request.settings.model = UnfoldModel::Chemical;
  } else {
    CliMessagef("", "--model is thermal or chemical, not '%s'", model.c_str());
    return 2;
  }
  // Decided by the presence of the option and not by its value, so "--dcp 0" still asks for a fit
  // that starts at 0. The wavelength is handled in the same way.
  request.settings.fitHeatCapacity = dcp->count() > 0;
  request.wavelengthGiven = wavelength->count() > 0;
  if (!range.empty()) {
    // rangeGiven is set only after the range was read, so from and to are meaningful whenever it
    // is true.
    if (!ParseRange(range, &request.from, &request.to)) return 2;
    request.rangeGiven = true;
  }
  // The list holds one number for each spectrum, so 20,25,30 belongs to a series of three.
  if (!values.empty() && !ParseValueList(values, &request.values)) {
    CliMessagef("", "--values wants numbers separated by commas, not '%s'", values.c_str());
    return 2;
  }
  // Has to be set before the validation, which sees only the request.
  request.outputFile = output;
  const std::string problem = ValidateUnfoldRequest(request);
  if (!problem.empty()) {
    CliMessage("", problem);
    // The validation returns just a text, so the exit code is found by testing the path lengths
    // again. If either path is too long the code is 1, even when the text names another problem.
    return PathTooLong(request.inputFile, output) ? 1 : 2;
  }
  if (OutputNamesAnInput(output, {request.inputFile})) return 1;
  UnfoldResult result;
  bool ok = false;
  headless::SetProgressEcho(false);
  // Kept in a named variable so that it lives until the command returns, and thus through the
  // whole job.
  CliMessageFile about({request.inputFile, output});
  // Cancellation is told by the outcome of the run and failure by ok, which the lambda sets. The
  // result is read only after both have been ruled out.
  if (RunJobWithProgress(kUnfoldCaption, [&] { ok = RunUnfoldJob(request, &result); }) == JobOutcome::Cancelled)
    return ReportCancelledRun();
  if (!ok) return 1;
  if (!json) {
    printf("%s", UnfoldReport(result).c_str());
    if (!output.empty()) PrintWrittenPath(output);
    return 0;
  }
  const UnfoldFit& f = result.fit;
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  // The model decides which keys exist: Tm and dHm for thermal, dG, m and Cm for chemical. dCp
  // appears only when it was fitted, so its absence means that no value was estimated.
  if (result.settings.model == UnfoldModel::Thermal) {
    parameters["Tm"] = Value(f.midpoint);
    parameters["dHm"] = Value(f.steepness);
    if (f.heatCapacityFitted) parameters["dCp"] = Value(f.heatCapacity);
  } else {
    parameters["dG"] = Value(f.dG);
    parameters["m"] = Value(f.m);
    parameters["Cm"] = Value(f.cm);
  }
  nlohmann::ordered_json out = {{"model", model}, {"parameters", parameters}, {"rms", f.rms}, {"r2", f.r2}};
  out["file"] = request.inputFile;
  // Optional keys are written only for what was asked for, so a missing wavelength or range means
  // that the option was not given.
  if (request.wavelengthGiven) out["wavelength"] = request.wavelength;
  if (request.rangeGiven) out["range"] = {request.from, request.to};
  if (!output.empty()) out["output"] = output;
  out["warnings"] = RunWarnings();
  printf("%s\n", out.dump().c_str());
  return 0;
}

// Follows the same steps and exit codes as the unfolding command, with the singular values in
// place of a fit.
int RunSvdCommand(int argc, char** argv) {
  CLI::App app{"Singular values of a data matrix (or any file of several spectra) and a suggested number of "
               "components.",
               "velmora-cli svd"};
  SvdRequest request;
  std::string range, output;
  bool json = false;
  app.add_option("MATRIX", request.inputFile, "a data matrix or a file of several spectra")->required();
  app.add_option("--range", range, "only the wavelengths FROM:TO, nm")->type_name("FROM:TO");
  // The default shown in the help is the one that SvdRequest itself starts with.
  app.add_option("--basis", request.basisCount, "basis spectra written with -o (1 to 10)")->capture_default_str();
  app.add_flag("--json", json, "print one JSON object");
  app.add_option("-o,--output", output, "write the basis spectra and amplitudes as a job output file (.out)");
  RefuseEmptyValue(&app, "-o");
  AddQuietFlag(&app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  // Without --range the from and to fields keep their initial values, and rangeGiven tells that
  // they don't count.
  if (!range.empty()) {
    if (!ParseRange(range, &request.from, &request.to)) return 2;
    request.rangeGiven = true;
  }
  request.outputFile = output;
  const std::string problem = ValidateSvdRequest(request);
  if (!problem.empty()) {
    CliMessage("", problem);
    // As for unfold, a path past the limit turns the usage code 2 into 1.
    return PathTooLong(request.inputFile, output) ? 1 : 2;
  }
  if (OutputNamesAnInput(output, {request.inputFile})) return 1;
  SvdJobResult result;
  bool ok = false;
  headless::SetProgressEcho(false);
  CliMessageFile about({request.inputFile, output});
  if (RunJobWithProgress(kSvdCaption, [&] { ok = RunSvdJob(request, &result); }) == JobOutcome::Cancelled)
    return ReportCancelledRun();
  if (!ok) return 1;
  if (json) {
    // The singular values are written as an array in the order the job returned them. The
    // suggested number of components stands beside them and does not shorten the list.
    nlohmann::ordered_json out = {{"singular_values", result.svd.values},
                                  {"suggested_components", result.svd.suggested}};
    out["file"] = request.inputFile;
    if (request.rangeGiven) out["range"] = {request.from, request.to};
    if (!output.empty()) out["output"] = output;
    out["warnings"] = RunWarnings();
    printf("%s\n", out.dump().c_str());
  } else {
    printf("%s", SvdReport(result).c_str());
    // Printed only in text mode, because JSON output already carries the path and must stay a
    // single line.
    if (!output.empty()) PrintWrittenPath(output);
  }
  return 0;
}
