// velmora-cli convert: opens a file as the Open command does and saves it as Save
// does: a name ending in "jdx" is exported as JCAMP-DX, anything else is written
// as a native file.
#include <CLI/CLI.hpp>

#include <string>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "files/file_commands.h"

int RunConvertCommand(int argc, char** argv) {
  CLI::App app{"Open a file and save it as a native file or a JCAMP-DX export (*.jdx)", "velmora-cli convert"};
  std::string input;
  SaveRunOptions options;
  app.add_option("INPUT", input, "file to open")->required();
  AddSaveRunOptions(&app, &options, "file to write");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (!ApplyRunSettings(options)) return 2;
  if (OpenDocumentPath(input.c_str()) != ImportResult::Loaded) return 1;
  return SaveWithRunOptions(options);
}
