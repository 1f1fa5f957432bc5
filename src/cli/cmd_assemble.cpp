// velmora-cli assemble: a new data matrix into which every file is loaded as the
// spectrum selection dialog's OK loads it, then saved.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "document/file_commands.h"
#include "document/native_reader.h"
#include "document/spectrum_table.h"
#include "document/text_util.h"

int RunAssembleCommand(int argc, char** argv) {
  CLI::App app{"Build a data matrix from spectrum files", "velmora-cli assemble"};
  std::vector<std::string> inputs;
  std::string output, step, notation;
  bool notationGiven = false;
  app.add_option("FILE", inputs, "files to load, in order")->required();
  app.add_option("-o,--output", output, "data matrix to write")->required();
  app.add_option("--step", step, "data file threshold for this run: 0.1, 0.2, 0.5, 1, 2 or 5");
  app.add_option("--notation", notation, "data notation to save with")->each([&](const std::string&) {
    notationGiven = true;
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  ReadUserSettingsReadOnly();
  if (!step.empty() && !SetThresholdForRun(step)) return 2;
  CloseDocument(true);
  StartDataMatrix();
  for (const std::string& path : inputs)
    if (LoadDocumentFile(path.c_str(), false) != -1) SpectrumTable.modified = 1;
  if (notationGiven)
    CopyText(SpectrumTable.header.dataNotation, sizeof SpectrumTable.header.dataNotation, notation.c_str());
  return SaveDocumentToPath(output.c_str()) == -1 ? 1 : 0;
}
