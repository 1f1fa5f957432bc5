// velmora-cli assemble: a new data matrix into which every file is loaded as the
// spectrum selection dialog's OK loads it, then saved.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/cli_outputs.h"
#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "files/load_document.h"
#include "platform/text_util.h"
#include "prepare/unit_checks.h"

int RunAssembleCommand(int argc, char** argv) {
  CLI::App app{"Build a data matrix from spectrum files", "velmora-cli assemble"};
  std::vector<std::string> inputs;
  SaveRunOptions options;
  app.add_option("FILE", inputs, "files to load, in order")->required();
  AddSaveRunOptions(&app, &options, "data matrix to write");
  bool force = false;
  app.add_flag("--force", force, "assemble spectra that state different units (the first one's notation is kept)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  if (!CheckOutputExtension(options.output)) return 2;
  if (!ApplyRunSettings(options)) return 2;
  UnitChecks = force ? UnitCheckMode::Force : UnitCheckMode::Refuse;
  CloseDocument(true);
  StartDataMatrix();
  // Each input is read once: the units are compared on what the loads stated.
  std::vector<std::string> loaded, stated;
  for (const std::string& path : inputs) {
    CliMessageFile about(path);
    if (LoadDocumentFile(path.c_str(), false) != ImportResult::Loaded) continue;
    SpectrumTable.modified = 1;
    loaded.push_back(path);
    stated.push_back(LastLoadedFileNotation());
  }
  std::string notation;
  {
    CliMessageFile about(inputs);
    if (!CommonFileNotation(loaded, stated, "velmora-cli assemble", &notation)) return 1;
  }
  if (!SpectrumTable.header.dataNotation[0])
    CopyText(SpectrumTable.header.dataNotation, sizeof SpectrumTable.header.dataNotation, notation.c_str());
  AdoptInputGrid(options);
  return SaveCliResult(options, inputs);
}
