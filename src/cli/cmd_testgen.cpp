// velmora-cli testgen: a test data matrix of random mixtures of a data matrix's
// spectra, the same file the program's generator writes for the same seed.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "cli/cli_job_json.h"
#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_outputs.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "jobs/mixfit_job.h"
#include "jobs/testgen.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

// Builds the request in stages, with the cheap checks first: the count, then the output name, the
// path lengths and an existing file, and only then the load of the matrix. The generator runs last
// and works on the document loaded here. Every refusal after parsing gives exit code 1.
int RunTestgenCommand(int argc, char** argv) {
  CLI::App app{"Generate a test data matrix of random mixtures of a data matrix's spectra", "velmora-cli testgen"};
  std::string matrix, output, distribution = "Evenly distributed";
  int count = 0;
  // Wider than the 32 bits that are used, so that large and negative values can be read before
  // they are reduced: -1 becomes 4294967295 and 4294967297 becomes 1.
  long long seed = 0;
  app.add_option("matrix", matrix, "source data matrix (.dat)")->required();
  app.add_option("--count", count, "number of virtual spectra (1..200)")->required();
  app.add_option("--distribution", distribution, "\"Evenly distributed\" or \"More populated edges\"")
      ->check(CLI::IsMember({"Evenly distributed", "More populated edges"}));
  // The option is kept because its count tells whether a seed was given. The value alone can't,
  // since 0 is also a valid seed.
  CLI::Option* seedOption =
      app.add_option("--seed", seed, "seed of the random numbers, taken modulo 2^32 (default: the current time in seconds)");
  app.add_option("-o,--output", output, "output file (default: the source's base name with .dat in the data directory)");
  RefuseEmptyValue(&app, "-o");
  CliJobOptions jobOptions;
  AddCliJobOptions(&app, &jobOptions);
  bool json = false;
  app.add_flag("--json", json, "print the generated mixtures as one JSON line");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  TestDataRequest request;
  request.spectrumCount = count;
  if (!CheckTestDataRequest(request)) return 1;
  bool explicitOutput = !output.empty();
  if (!explicitOutput) {
    std::string directory, name;
    SplitFilePath((BaseNameOf(matrix.c_str()) + ".dat").c_str(), AppSettings.DataDirectory, &directory, &name);
    // Without a directory the bare name is used. Joining it anyway would give "/name", a file in
    // the root directory.
    output = directory.empty() ? name : directory + "/" + name;
  }
  if (output.size() >= static_cast<size_t>(kPathSize)) {
    CliMessagef(output, "the output path has %d characters; the limit is %d", static_cast<int>(output.size()),
                kPathSize - 1);
    return 1;
  }
  if (matrix.size() >= static_cast<size_t>(kTextSize)) {
    CliMessagef(matrix, "the matrix path has %d characters; the limit is %d", static_cast<int>(matrix.size()),
                kMaxTextLength);
    return 1;
  }
  struct stat info;
  // A stat result of 0 means that the file exists. Only a default name is refused for this, as a
  // path given with -o states which file may be replaced.
  if (!explicitOutput && stat(output.c_str(), &info) == 0) {
    // The dialog would ask; a script names the file it means to replace.
    CliMessage(output, "the file exists; name it with -o to replace it");
    return 1;
  }
  if (OutputNamesAnInput(output, {matrix})) return 1;
  CliMessageFile about(matrix);
  if (LoadDocumentFile(matrix.c_str(), false) != ImportResult::Loaded) return 1;
  // A successful load doesn't imply a data matrix, so the kind of document is checked separately.
  if (SpectrumTable.documentKind != DocumentKind::Data) {
    CliMessage(matrix, "the file is not a data matrix");
    return 1;
  }
  CopyText(request.outputPath, sizeof request.outputPath, output.c_str());
  request.loadAfter = false;
  // Holds because LoadDocumentFile ran just above. Both calls have to stay together if this flag
  // is to remain true.
  request.sourceJustLoaded = true;
  CopyText(request.distribution, sizeof request.distribution, distribution.c_str());
  // Every given seed counts, negative ones too: the generator's state is 32 bits wide.
  request.seed = seedOption->count() == 0 ? static_cast<uint32_t>(time(nullptr)) : static_cast<uint32_t>(seed);
  bool ok = false;
  if (!RunCliJob("Test data generator", jobOptions, [&] { ok = GenerateTestData(request); }))
    return CancelledExitCode();
  if (ok && json) PrintTestgenJson(matrix, request);
  if (ok) PrintWrittenPath(output);
  return ok ? 0 : 1;
}
