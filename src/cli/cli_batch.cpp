// --outdir: the command run again for each input on its own.
#include "cli/cli_batch.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/program_state.h"
#include "cli/cli_messages.h"
#include "cli/cli_outputs.h"
#include "cli/cli_results.h"
#include "platform/text_util.h"

namespace {

bool IsBatchOption(const std::string& name, const char* skip) {
  return name == "--outdir" || name == "--ext" || (skip && name == skip);
}

// The tokens of argv that are options and their values, without the
// positional arguments and the batch options.
std::vector<std::string> OptionTokens(CLI::App* app, int argc, char** argv, const char* skip) {
  // Example, where -n takes a value: "a.txt -n 5 --ext csv --outdir=out b.txt" yields "-n", "5".
  // Both inputs and both batch options are gone, so a rerun is not asked to go into batch mode
  // again.
  std::vector<std::string> kept;
  for (int i = 1; i < argc; ++i) {
    std::string token = argv[i];
    // Everything after "--" is positional, so no options can follow.
    if (token == "--") break;
    if (token.size() < 2 || token[0] != '-') continue;  // a positional argument
    size_t equals = token.find('=');
    std::string name = token.substr(0, equals);
    const CLI::Option* option = app->get_option_no_throw(name);
    // With "--name=value" the value is part of the token and nothing more is consumed. An option
    // unknown to app counts as taking no value.
    bool takesValue = option && option->get_type_size_max() > 0 && equals == std::string::npos;
    if (IsBatchOption(name, skip)) {
      // The value has to be skipped too, or it would be examined as a token of its own.
      if (takesValue) ++i;
      continue;
    }
    kept.push_back(token);
    if (takesValue && i + 1 < argc) kept.push_back(argv[++i]);
  }
  return kept;
}

// Runs each argument list; every run is tried, the first failure's code is kept.
int RunEach(std::vector<std::vector<std::string>>& runs, int (*run)(int, char**)) {
  int code = 0;
  for (std::vector<std::string>& args : runs) {
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    // Ends the list with a null pointer, as argv does in main; it is not counted in argc. The
    // pointers lead into the strings of runs, which must stay in place during the call.
    pointers.push_back(nullptr);
    // Each run starts from the state a fresh process starts from.
    ResetProgramState();
    ResetRunWarnings();
    int result = run(static_cast<int>(args.size()), pointers.data());
    // Results of 0, 3 and 2 give 3.
    if (result != 0 && code == 0) code = result;
  }
  return code;
}

}  // namespace

void AddBatchOptions(CLI::App* app, BatchOptions* options, const char* extensionHelp) {
  CLI::Option* outdir =
      app->add_option("--outdir", options->outdir, "treat each input on its own and write DIR/NAME.EXT");
  app->add_option("--ext", options->extension, extensionHelp)->needs(outdir);
  // The lookup finds -o only if the command has already added it, so this function has to be
  // called after that; otherwise the two options would not exclude each other.
  if (CLI::Option* output = app->get_option_no_throw("-o")) outdir->excludes(output);
}

int RunForEachInput(CLI::App* app, int argc, char** argv, const std::vector<std::string>& inputs,
                    const BatchOptions& options, const char* defaultExtension, int (*run)(int, char**)) {
  struct stat info;
  // The folder must exist already; it is not created. An empty name fails here too, which is why
  // folder.back() below always has a character to look at.
  if (stat(options.outdir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    CliMessage(options.outdir, "--outdir names no folder");
    return 2;
  }
  std::string extension = options.extension.empty() ? defaultExtension : options.extension;
  NativeExtensionByKind = options.extension.empty();
  // Both ".csv" and "csv" are accepted; the dot is added again when the output name is built.
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
  std::string folder = options.outdir;
  if (folder.back() != '/') folder += '/';
  std::vector<std::string> common = OptionTokens(app, argc, argv, nullptr);
  std::vector<std::vector<std::string>> runs;
  for (const std::string& input : inputs) {
    std::vector<std::string> args = {argv[0]};
    args.insert(args.end(), common.begin(), common.end());
    // The input follows the shared options, and its own -o comes last. That -o cannot clash with
    // one from the user, because --outdir excludes it.
    args.push_back(input);
    args.push_back("-o");
    args.push_back(folder + BaseNameOf(input.c_str(), PathOrigin::ThisSystem) + "." + extension);
    runs.push_back(args);
  }
  return RunEach(runs, run);
}

// Unlike RunForEachInput it adds no output name; skip names one further option, with its value, to
// leave out of the reruns, or is null for none.
int RunEachInputAlone(CLI::App* app, int argc, char** argv, const std::vector<std::string>& inputs, const char* skip,
                      int (*run)(int, char**)) {
  std::vector<std::string> common = OptionTokens(app, argc, argv, skip);
  std::vector<std::vector<std::string>> runs;
  for (const std::string& input : inputs) {
    std::vector<std::string> args = {argv[0]};
    args.insert(args.end(), common.begin(), common.end());
    args.push_back(input);
    runs.push_back(args);
  }
  return RunEach(runs, run);
}
