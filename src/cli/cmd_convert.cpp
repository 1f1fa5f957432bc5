// velmora-cli convert: opens a file as the Open command does and saves it as Save
// does: a name ending in "jdx" is exported as JCAMP-DX, anything else is written
// as a native file.
#include <CLI/CLI.hpp>

#include <string>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "document/file_commands.h"
#include "document/spectrum_table.h"
#include "document/text_util.h"

int RunConvertCommand(int argc, char** argv) {
  CLI::App app{"Open a file and save it as a native file or a JCAMP-DX export (*.jdx)", "velmora-cli convert"};
  std::string input, output, step, notation;
  bool notationGiven = false;
  app.add_option("INPUT", input, "file to open")->required();
  app.add_option("-o,--output", output, "file to write")->required();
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
  if (OpenDocumentPath(input.c_str()) == -1) return 1;
  if (notationGiven)
    CopyText(SpectrumTable.header.dataNotation, sizeof SpectrumTable.header.dataNotation, notation.c_str());
  return SaveDocumentToPath(output.c_str()) == -1 ? 1 : 0;
}
