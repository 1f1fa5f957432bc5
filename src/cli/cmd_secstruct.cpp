// velmora-cli secstruct: secondary-structure fractions of a spectrum from a
// reference set, or the leave-one-out accuracy of the estimators on a set.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_numbers.h"
#include "cli/cli_batch.h"
#include "cli/cli_outputs.h"
#include "cli/cli_results.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "files/load_document.h"
#include "platform/headless/headless.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "prepare/unit_checks.h"
#include "secstruct/secstruct_checks.h"
#include "secstruct/secstruct_job.h"

namespace {

// Empty text counts as success and leaves both outputs untouched, so the zeros the caller put
// there keep meaning that no range was given. The outputs are written only after both checks pass.
bool ParseRange(const std::string& text, double* from, double* to) {
  if (text.empty()) return true;
  double a = 0, b = 0;
  // The negated comparison refuses equal ends such as 200:200 and reversed ones such as 240:190.
  // It also refuses a NaN on either side, which a test for a >= b would let through.
  if (!ReadNumberPair(text, &a, &b) || !(a < b)) {
    CliMessagef("", "--range wants FROM:TO in nm with FROM < TO, not '%s'", text.c_str());
    return false;
  }
  *from = a;
  *to = b;
  return true;
}

// Passed as a plain function with a context pointer, which is unused here and null at the call.
// The result is false once cancellation has been requested, which is how the request reaches the
// running calculation.
bool ReportLeaveOneOut(void*, int done, int total) {
  ReportJobProgress("Leave-one-out", done, total, true);
  return !JobCancelRequested();
}

// Runs each method as a job of its own, and the first failure or cancellation ends the whole
// command. In text mode the tables of earlier methods are already printed by then. In JSON mode
// the array is printed only after the last method, so a failed run prints no partial JSON.
int CrossValidate(const ReferenceSet& set, const std::vector<SecstructMethod>& methods, double from, double to,
                  bool json, bool quiet) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (SecstructMethod method : methods) {
    SecstructCrossValidation cv;
    std::string error;
    // The job receives the address of this object, so it has to stay alive until RunCliJob
    // returns.
    SecstructProgress progress{ReportLeaveOneOut, nullptr};
    bool ok = false;
    CliJobOptions jobOptions;
    jobOptions.quiet = quiet;
    // Two outcomes are kept apart: the return value of RunCliJob tells whether the job was
    // cancelled, while ok, set inside the lambda, tells whether the calculation succeeded.
    if (!RunCliJob(kSecstructCaption, jobOptions, [&] {
          ok = CrossValidateSecondaryStructure(set, method, from, to, &cv, &error, &progress);
        }))
      return CancelledExitCode();
    if (!ok) {
      CliMessage("", error);
      return 1;
    }
    if (json) {
      // An ordered object keeps the classes in the order of the reference set instead of sorting
      // them by name. The accuracies are matched to the names by index alone.
      nlohmann::ordered_json classes = nlohmann::ordered_json::object();
      for (int c = 0; c < set.ClassCount(); ++c)
        classes[set.classNames[static_cast<size_t>(c)]] = {{"rmsd", cv.classes[static_cast<size_t>(c)].rmsd},
                                                           {"r", cv.classes[static_cast<size_t>(c)].pearson},
                                                           {"within_0.10", cv.classes[static_cast<size_t>(c)].within10}};
      // In this notation a list of pairs that each begin with a string becomes a JSON object,
      // while the two plain numbers under "range" become an array. The range is the one reported
      // back in cv, not the one asked for, which is 0 to 0 without --range.
      all.push_back({{"method", cv.method},
                     {"reference", set.name},
                     {"proteins", set.ProteinCount()},
                     {"range", {cv.from, cv.to}},
                     {"classes", classes}});
      continue;
    }
    printf("Leave-one-out on %s (%d proteins), %.1f-%.1f nm, method %s\n", set.name.c_str(), set.ProteinCount(),
           cv.from, cv.to, cv.method.c_str());
    printf("%-12s %8s %8s %12s\n", "Class", "RMSD", "r", "within 0.10");
    for (int c = 0; c < set.ClassCount(); ++c) {
      const SecstructClassAccuracy& a = cv.classes[static_cast<size_t>(c)];
      printf("%-12s %8.3f %8.3f %12.2f\n", set.classNames[static_cast<size_t>(c)].c_str(), a.rmsd, a.pearson,
             a.within10);
    }
    if (&method != &methods.back()) printf("\n");
  }
  // One shape whatever the methods: an array of one object per method.
  if (json) printf("%s\n", all.dump().c_str());
  return 0;
}

// Which file and column a result belongs to, its scale and its warnings.
void AddResultSource(nlohmann::ordered_json* out, const std::string& file, const SecstructResult& r) {
  (*out)["file"] = file;
  (*out)["column"] = r.column ? nlohmann::ordered_json(r.name) : nlohmann::ordered_json(nullptr);
  // A column without an estimate gets no scale key at all, so a reader of the JSON has to treat it
  // as optional.
  if (r.estimated) (*out)["scale"] = r.estimate.scale;
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  // The reason for a missing estimate goes in as the first warning. It is the only place in the
  // JSON where a failed column says why it has no fractions.
  if (!r.estimated) warnings.push_back(r.error);
  for (const std::string& w : r.estimate.warnings) warnings.push_back(w);
  (*out)["warnings"] = warnings;
}

// Every column of a data matrix: a line each (or a JSON array), the warnings
// on standard error. Exit 0 when at least one column was estimated.
int ReportSecstructResults(const std::string& file, const std::vector<SecstructResult>& results,
                           const ReferenceSet& set, bool json) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  // The widths here have to agree with those of the rows below: 15 for the name, a space and 8 for
  // each class and for NRMSD, a space and 6 for the scale.
  if (!json) {
    printf("%-15s", "Column");
    for (const std::string& c : set.classNames) printf(" %8s", c.c_str());
    printf(" %8s %6s\n", "NRMSD", "scale");
  }
  for (const SecstructResult& r : results) {
    // Errors and warnings are sent as messages in JSON mode too, in addition to the warnings array
    // that AddResultSource fills.
    if (!r.estimated) CliMessage(file, r.name + ": " + r.error);
    for (const std::string& w : r.estimate.warnings) CliMessage(file, r.name + ": Warning: " + w);
    if (json) {
      // Starting from an empty object lets a column that was not estimated still appear in the
      // array, with its file, name and warnings but no method, nrmsd or fractions.
      nlohmann::ordered_json out = nlohmann::ordered_json::object();
      if (r.estimated) {
        nlohmann::ordered_json fractions = nlohmann::ordered_json::object();
        for (size_t c = 0; c < r.estimate.fractions.size(); ++c) fractions[set.classNames[c]] = r.estimate.fractions[c];
        // This assignment replaces the whole object, so it has to come before AddResultSource,
        // whose keys would otherwise be lost.
        out = {{"method", r.estimate.method}, {"nrmsd", r.estimate.nrmsd}, {"fractions", fractions}};
      }
      AddResultSource(&out, file, r);
      all.push_back(out);
      continue;
    }
    printf("%-15s", r.name.c_str());
    if (r.estimated) {
      for (double f : r.estimate.fractions) printf(" %8.3f", f);
      printf(" %8.4f %6.2f", r.estimate.nrmsd, r.estimate.scale);
    } else {
      // A failed column keeps its line, so the table has one row for each result, in the same
      // order.
      printf(" not estimated");
    }
    printf("\n");
  }
  if (json) printf("%s\n", all.dump().c_str());
  return 0;
}

// A unit taken from the file's notation is said, so that a wrong one is seen.
void ReportUnitAssumed(const std::string& file, const SecstructRequest& request) {
  // Reads the global SpectrumTable, so the spectrum must be loaded first. The conditions depend on
  // their order: unit is filled in by CdUnitFromNotation before it is compared. Nothing is said
  // for delta epsilon, the default, or when the user named a unit.
  CdUnit unit = CdUnit::DeltaEpsilon;
  if (!request.unitGiven && CdUnitFromNotation(SpectrumTable.header.dataNotation, &unit) && unit != CdUnit::DeltaEpsilon)
    CliMessagef(file, "the spectrum was taken as %s, as its data notation says", CdUnitName(unit));
}

}  // namespace

// Checks the options first, then loads the reference set, and only then splits into
// cross-validation, which needs no spectrum, and the estimate, which loads one and runs the job.
// Option values that can't be understood give exit code 2. Files that can't be used and jobs that
// fail give 1.
int RunSecstructCommand(int argc, char** argv) {
  CLI::App app{"Estimates secondary-structure fractions of a spectrum (delta epsilon per residue) from a reference set,"
               " or measures the estimators by leave-one-out over the set.",
               "velmora-cli secstruct"};
  std::string spectrum, reference = "sp175", methodName, range, output;
  std::vector<std::string> spectra;
  bool crossValidate = false, json = false, quiet = false;
  app.add_option("SPECTRUM", spectra,
                 "spectrum file (delta epsilon per residue, or see --from); several with --outdir");
  app.add_option("--reference", reference, "built-in set (sp175) or a folder with spectra.dat and fractions.tsv")
      ->capture_default_str();
  // The help text is built from the method table, so a method added there shows up here by itself.
  // The separator is left out before the first name only.
  std::string methods = "method: ";
  for (int i = 0; i < kSecstructMethodCount; ++i) methods += std::string(i ? ", " : "") + kSecstructMethods[i].name;
  methods += std::string(" (default ") + SecstructMethodInfoOf(kDefaultSecstructMethod).name +
             "); with --cross-validate also 'all'";
  app.add_option("--method", methodName, methods);
  app.add_option("--range", range, "wavelength range in nm (default: all the spectrum shares with the set)")
      ->type_name("FROM:TO");
  app.add_flag("--cross-validate", crossValidate, "leave-one-out over the reference set instead of estimating");
  app.add_flag("--json", json, "print one JSON object");
  app.add_flag("-q,--quiet", quiet, "no progress on standard error");
  app.add_option("-o,--output", output, "write the result as a job output file (.out)");
  std::string unitName, concentration;
  SampleParameters sample{};
  app.add_option("--from", unitName,
                 "unit of the spectrum: mdeg, dA, de, mre, molar (default: its data notation, else de)");
  app.add_option("--conc", concentration, "concentration in mg/ml (a trailing M: mol/l), for --from mdeg or dA")
      ->type_name("NUMBER[M]");
  app.add_option("--path", sample.pathLength, "path length in cm, for --from mdeg or dA");
  app.add_option("--mrw", sample.meanResidueWeight, "mean residue weight in g/mol");
  app.add_option("--mw", sample.molecularWeight, "molecular weight in g/mol (with --residues)");
  app.add_option("--residues", sample.residues, "number of residues (with --mw)");
  // These calls refer to options by name, so they stand after the add_option calls that define
  // them.
  for (const char* number : {"--path", "--mrw", "--mw"}) RequirePositiveNumber(&app, number);
  RequireCountIn(&app, "--residues", 1, INT_MAX);
  RefuseEmptyValue(&app, "-o");
  std::string column, table;
  std::vector<std::string> exclude;
  app.add_option("--column", column, "of a data matrix, estimate only this column (its title, or its number from 1)");
  app.add_option("--table", table, "write the results as a table, one line a spectrum (*.tsv: tabs, else commas)");
  app.add_option("--exclude", exclude, "leave this protein of the reference set out (repeatable)");
  BatchOptions batch;
  AddBatchOptions(&app, &batch, "extension of the outputs written with --outdir (default: out)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  // With --outdir the inputs are handed to the batch runner together with this very function.
  // Cross-validation stays out of that because it works on the reference set and not on the
  // spectra.
  if (!batch.outdir.empty() && !crossValidate)
    return RunForEachInput(&app, argc, argv, spectra, batch, "out", RunSecstructCommand);
  if (spectra.size() > 1) {
    return CliUsage("one SPECTRUM at a time, or several with --outdir DIR");
  }
  // The name may stay empty here. That is refused only after the cross-validation branch, which is
  // complete without a spectrum.
  if (!spectra.empty()) spectrum = spectra[0];
  double from = 0, to = 0;
  if (!ParseRange(range, &from, &to)) return 2;
  CdUnit unit = CdUnit::DeltaEpsilon;
  // Without --from the unit stays delta epsilon, but the request also records whether a unit was
  // given, so this default can be told apart from an explicit "de".
  if (!unitName.empty() && !ParseCdUnit(unitName.c_str(), &unit)) {
    CliMessagef("", "unknown unit '%s' (mdeg, dA, de, mre, molar)", unitName.c_str());
    return 2;
  }
  // Fills two fields, the number and whether it is molar, so the same digits with and without a
  // trailing M are different concentrations.
  if (!concentration.empty() &&
      !ParseConcentration(concentration.c_str(), &sample.concentration, &sample.concentrationMolar)) {
    CliMessage("", "--conc wants a positive number (mg/ml, or mol/l with a trailing M)");
    return 2;
  }
  std::vector<SecstructMethod> chosen;
  // Only "all" puts more than one method in the list, and only with --cross-validate. Without that
  // flag the word is looked up like any other method name. The list is never empty past this
  // point, which the use of chosen[0] below relies on.
  if (methodName.empty()) {
    chosen.push_back(kDefaultSecstructMethod);
  } else if (methodName == "all" && crossValidate) {
    for (int i = 0; i < kSecstructMethodCount; ++i) chosen.push_back(kSecstructMethods[i].method);
  } else if (const SecstructMethodInfo* info = FindSecstructMethod(methodName.c_str())) {
    chosen.push_back(info->method);
  } else {
    CliMessagef("", "unknown method '%s'", methodName.c_str());
    return 2;
  }
  ReferenceSet set;
  std::string error;
  // Both branches need the set: cross-validation calculates with it, and the estimate takes the
  // class names for its output from it.
  if (!LoadReferenceSet(reference, &set, &error)) {
    CliMessage(reference, error);
    return 1;
  }
  // Cross-validation gets the reduced set directly. The estimate instead passes the reference name
  // and the excluded names on in its request, so both have to be given there as well.
  if (!exclude.empty() && !ExcludeReferences(set, exclude, &set, &error)) {
    CliMessage("", error);
    return 1;
  }
  if (crossValidate) return CrossValidate(set, chosen, from, to, json, quiet);

  if (spectrum.empty()) {
    CliMessage("", "a SPECTRUM file is needed (or --cross-validate)");
    return 2;
  }
  // The limit includes the terminating zero, so the longest path accepted has kPathSize - 1
  // characters.
  if (output.size() >= static_cast<size_t>(kPathSize)) {
    CliMessagef("", "the output path is longer than %d characters", kPathSize - 1);
    return 1;
  }
  if (OutputNamesAnInput(output, {spectrum})) return 1;
  // Has to be a named variable: a temporary would be destroyed at the end of this statement,
  // before the load and the job.
  CliMessageFile about({spectrum, output});
  if (LoadDocumentFile(spectrum.c_str(), false) != ImportResult::Loaded) return 1;
  // The values are matched to the fields of SecstructRequest by position, so a change in the order
  // of those fields has to be repeated here.
  SecstructRequest request{reference, chosen[0], from, to, output, !unitName.empty(), unit, sample,
                           column, exclude, {}, "with --from (mdeg, dA, de, mre or molar)"};
  if (!table.empty()) request.tableFiles.push_back(table);
  const bool matrix = SpectrumTable.documentKind == DocumentKind::Data;  // every column, unless one is named
  ReportUnitAssumed(spectrum, request);
  SecstructEstimate estimate;
  std::vector<SecstructResult> results;
  bool ok = false;
  headless::SetProgressEcho(false);
  if (RunJobWithProgress(kSecstructCaption, [&] { ok = RunSecstructJob(request, &estimate, nullptr, &results); }) ==
      JobOutcome::Cancelled)
    return ReportCancelledRun();
  if (!ok) return 1;
  // With --column a data matrix is reported in the single-spectrum form below, as one object or
  // one block of text and not as an array or a table.
  if (matrix && column.empty()) return ReportSecstructResults(spectrum, results, set, json);
  for (const std::string& w : estimate.warnings) CliMessage(spectrum, "Warning: " + w);
  if (json) {
    nlohmann::ordered_json fractions = nlohmann::ordered_json::object();
    for (size_t c = 0; c < estimate.fractions.size(); ++c) fractions[set.classNames[c]] = estimate.fractions[c];
    nlohmann::ordered_json out = {{"method", estimate.method}, {"nrmsd", estimate.nrmsd}, {"fractions", fractions}};
    // Indexing an empty vector would be undefined, so a default result stands in when the job
    // returned none.
    AddResultSource(&out, spectrum, results.empty() ? SecstructResult{} : results[0]);
    out["reference"] = set.name;
    out["range"] = {estimate.from, estimate.to};
    if (!output.empty()) out["output"] = output;
    // What the run said besides the estimate's own warnings comes first.
    nlohmann::ordered_json warnings = RunWarnings();
    // At this point out["warnings"] still holds the list from AddResultSource. It is appended to
    // the run's warnings, and the joined list then replaces it.
    for (const auto& w : out["warnings"]) warnings.push_back(w);
    out["warnings"] = warnings;
    printf("%s\n", out.dump().c_str());
    return 0;
  }
  printf("Method: %s (%s)\n", estimate.method.c_str(), estimate.parameters.c_str());
  printf("Reference set: %s, %.1f-%.1f nm used\n", set.name.c_str(), estimate.from, estimate.to);
  for (size_t c = 0; c < estimate.fractions.size(); ++c)
    printf("%-12s %6.3f\n", set.classNames[c].c_str(), estimate.fractions[c]);
  printf("%-12s %6.3f\n", "NRMSD", estimate.nrmsd);
  // Only the text form prints the path this way. In JSON it is the "output" key, which keeps
  // standard output to one JSON line.
  if (!output.empty()) PrintWrittenPath(output);
  return 0;
}
