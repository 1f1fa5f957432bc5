// velmora-cli: the jobs and conversions of the workbench for scripts and batch
// work, over the same core as the program. Messages go to standard error one
// line each, "velmora-cli COMMAND: FILE: message"; a refusal gives a non-zero
// exit code.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_results.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "cli/cli_pictures.h"
#include "velmora_version.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(int, char**);
  const char* summary;
};

// One row per command drives both the dispatch in main and the usage text, which lists the rows in
// this order. A new command needs its row here and its declaration in commands.h.
const Subcommand kSubcommands[] = {
    {"info", RunInfoCommand, "load files into one document and print it"},
    {"convert", RunConvertCommand, "open a file and save it as a native file, a JCAMP-DX export or a table"},
    {"assemble", RunAssembleCommand, "build a data matrix from spectrum files"},
    {"tarsk", RunTarskCommand, "run the Tarsk+ deconvolution on a data matrix"},
    {"mixfit", RunMixfitCommand, "fit a spectrum by combinations of a data matrix's spectra"},
    {"testgen", RunTestgenCommand, "generate a test data matrix of random mixtures"},
    {"process", RunProcessCommand, "prepare spectra: blank, average, zero, smooth, HT cut-off, units"},
    {"secstruct", RunSecstructCommand, "estimate secondary-structure fractions from a reference set"},
    {"plot", RunPlotCommand, "save the plot of files as a PNG, SVG or PDF picture"},
    {"unfold", RunUnfoldCommand, "fit a thermal or chemical unfolding curve, or a series of spectra"},
    {"svd", RunSvdCommand, "singular values of a data matrix and a suggested component count"},
};

void PrintUsage(FILE* out) {
  fprintf(out, "velmora-cli %s\n\nusage: velmora-cli COMMAND [ARGS...]\n\ncommands:\n", VELMORA_VERSION);
  // The names are padded to ten columns; the longest now, "secstruct", has nine letters. A name
  // longer than ten would push its summary out of line.
  for (const Subcommand& c : kSubcommands) fprintf(out, "  %-10s %s\n", c.name, c.summary);
  fprintf(out, "\nvelmora-cli COMMAND --help shows the arguments of a command; --version the version.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Keeps the decimal point a '.' in what the C library prints and scans, whatever the user's
  // environment says.
  setlocale(LC_ALL, "C");
  ResetProgramState();
  InstallCliMessageEcho();
  InstallPictureModule();
  InstallCliInterrupts();
  // Accepted only as the sole argument: "--version x" falls through to the command search and ends
  // as an unknown command, while --help below is taken whatever follows it.
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("velmora-cli %s\n", VELMORA_VERSION);
    return 0;
  }
  if (argc < 2) return CliUsage("a COMMAND is needed; velmora-cli --help lists the commands");
  if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  for (const Subcommand& c : kSubcommands) {
    // The whole name must match, case included, so "Plot" is not "plot".
    if (strcmp(argv[1], c.name) != 0) continue;
    SetCliCommand(c.name);
    ResetRunWarnings();
    // Both vectors are declared here, outside the call that fills them, so they live until the
    // command and FinishStreams have returned.
    std::vector<std::string> storage;
    std::vector<char*> args;
    // From argv + 1 on, the list begins with the command's name, not the program's. A failure ends
    // with exit code 2 before the command has run.
    if (!PrepareStreams(argc - 1, argv + 1, &storage, &args)) return 2;
    // The command gets a count one less than the size of args, but a pointer to its first element;
    // a change to what PrepareStreams puts in args must keep the two in step. The exit code is
    // what FinishStreams returns, not the command's own result directly.
    int code = FinishStreams(c.run(static_cast<int>(args.size()) - 1, args.data()));
    ReleasePictureModule();
    return code;
  }
  return CliUsage(std::string("unknown command '") + argv[1] + "'; velmora-cli --help lists the commands");
}
