// velmora-cli convert: opens a file as the Open command does and saves it as Save
// does: a name ending in "jdx" is exported as JCAMP-DX, "csv" and "tsv" are
// tables, ".spf", ".dat" and ".out" native files; other names are refused. With
// --outdir each of several inputs is converted on its own.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_batch.h"
#include "cli/cli_messages.h"
#include "cli/cli_outputs.h"
#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "files/file_commands.h"

int RunConvertCommand(int argc, char** argv) {
  CLI::App app{"Open a file and save it as a native file, a JCAMP-DX export (*.jdx) or a table (*.csv, *.tsv)",
               "velmora-cli convert"};
  std::vector<std::string> inputs;
  SaveRunOptions options;
  BatchOptions batch;
  app.add_option("INPUT", inputs, "file to open (several with --outdir)")->required();
  AddSaveRunOptions(&app, &options, "file to write");
  app.get_option("-o")->required(false);
  AddBatchOptions(&app, &batch, "extension of the files written with --outdir (default: spf or dat, as the kind)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  if (!batch.outdir.empty()) {
    if (!CheckOutputExtension("." + (batch.extension.empty() ? "spf" : batch.extension))) return 2;
    return RunForEachInput(&app, argc, argv, inputs, batch, "spf", RunConvertCommand);
  }
  if (options.output.empty() || inputs.size() != 1) {
    CliMessage("", "give one INPUT with -o OUTPUT, or several with --outdir DIR");
    return 2;
  }
  if (!CheckOutputExtension(options.output)) return 2;
  if (!ApplyRunSettings(options)) return 2;
  {
    CliMessageFile about(inputs[0]);
    if (OpenDocumentPath(inputs[0].c_str()) != ImportResult::Loaded) return 1;
  }
  return SaveCliResult(options, inputs);
}
