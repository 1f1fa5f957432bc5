// velmora-cli assemble: a new data matrix into which every file is loaded as the
// spectrum selection dialog's OK loads it, then saved.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/cli_outputs.h"
#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "files/load_document.h"

int RunAssembleCommand(int argc, char** argv) {
  CLI::App app{"Build a data matrix from spectrum files", "velmora-cli assemble"};
  std::vector<std::string> inputs;
  SaveRunOptions options;
  app.add_option("FILE", inputs, "files to load, in order")->required();
  AddSaveRunOptions(&app, &options, "data matrix to write");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (!CheckOutputExtension("assemble", options.output)) return 2;
  if (!ApplyRunSettings(options)) return 2;
  CloseDocument(true);
  StartDataMatrix();
  for (const std::string& path : inputs)
    if (LoadDocumentFile(path.c_str(), false) == ImportResult::Loaded) SpectrumTable.modified = 1;
  AdoptInputGrid(options);
  return SaveCliResult("assemble", options, inputs);
}
