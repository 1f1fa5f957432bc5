// One input, one result: a command given --outdir runs once for each of its
// inputs, with the same options, writing DIR/NAME.EXT.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

struct BatchOptions {
  std::string outdir;
  std::string extension;  // without the dot; empty: the command's own choice
};
// Adds --outdir and --ext; --outdir excludes -o when the command has one.
void AddBatchOptions(CLI::App* app, BatchOptions* options, const char* extensionHelp);

// Runs run (the command itself) once per input, as "NAME OPTIONS INPUT -o
// DIR/BASE.EXT": the options are those of argv without the inputs, --outdir
// and --ext. defaultExtension serves when --ext was not given. Every input is
// tried; the exit code is the first failure's, else 0.
int RunForEachInput(CLI::App* app, int argc, char** argv, const std::vector<std::string>& inputs,
                    const BatchOptions& options, const char* defaultExtension, int (*run)(int, char**));
// The same for a command that writes no file: each input alone, without the
// option named skip (the one that asked for it).
int RunEachInputAlone(CLI::App* app, int argc, char** argv, const std::vector<std::string>& inputs, const char* skip,
                      int (*run)(int, char**));
