// Settings for the file subcommands: read, overridden, never written back.
#include "cli/cli_settings.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup_settings.h"
#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"
#include "cli/cli_streams.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

void ReadUserSettingsReadOnly() {
  ReadStoredSettings();
  // A failed check brings a message but does not stop the run.
  if (!CheckDataFileThreshold())
    CliMessage("", "Data treshold value: the stored value is invalid; 1.0 nm is used.");
}

// Sets the threshold's value, command and text together, since they describe one choice. A refused
// step changes none of them.
bool SetThresholdForRun(double step) {
  static const struct {
    double value;
    int command;
  } kThresholds[] = {{0.1, 127}, {0.2, 130}, {0.5, 128}, {1.0, 129}, {2.0, 131}, {5.0, 132}};
  for (const auto& t : kThresholds) {
    // Exact comparison is enough: "0.1" on the command line parses to the same double as the
    // literal 0.1. A step between the choices, such as 0.25, matches no row and is refused.
    if (step == t.value) {
      AppSettings.DataFileThreshold = t.value;
      AppSettings.DataFileThresholdCommand = t.command;
      FormatText(AppSettings.DataFileThresholdText, sizeof AppSettings.DataFileThresholdText, "%.1f", t.value);
      return true;
    }
  }
  CliMessagef("", "--step must be one of 0.1, 0.2, 0.5, 1, 2, 5 here (got %g)", step);
  return false;
}

CLI::Option* AddStepOption(CLI::App* app, double* step, const std::string& allowed) {
  return app->add_option("--step", *step, "X step of the grid, in nm: " + allowed)->type_name("NUMBER");
}

// CLI11 and the callbacks below hold on to *options, so it must stay in place until the parse is
// done.
void AddSaveRunOptions(CLI::App* app, SaveRunOptions* options, const char* outputHelp) {
  app->add_option("-o,--output", options->output, outputHelp)->required();
  RefuseEmptyValue(app, "-o");
  AddQuietFlag(app);
  // The callback runs only when the option is present. stepGiven therefore tells an absent --step
  // from "--step 0", which leaves the same value but must be refused.
  AddStepOption(app, &options->step,
                "one of 0.1, 0.2, 0.5, 1, 2, 5 (default: the inputs' own step when they share one, else the data file "
                "threshold setting)")
      ->each([options](const std::string&) { options->stepGiven = true; });
  app->add_option("--notation", options->notation, "data notation to save with")->each([options](const std::string&) {
    options->notationGiven = true;
  });
}

bool ApplyRunSettings(const SaveRunOptions& options) {
  // The stored settings come first; read after --step, they would replace the step asked for.
  ReadUserSettingsReadOnly();
  return !options.stepGiven || SetThresholdForRun(options.step);
}

int SaveWithRunOptions(const SaveRunOptions& options) {
  // Applied before the check below, so that --notation can cure a document whose notation is
  // "Unknown". An empty document skips that check.
  if (options.notationGiven)
    CopyText(SpectrumTable.header.dataNotation, sizeof SpectrumTable.header.dataNotation, options.notation.c_str());
  // The window's message, with what a command line can do about it.
  if (SpectrumTable.slotCount > 0 && strcmp(SpectrumTable.header.dataNotation, "Unknown") == 0) {
    CliMessage(options.output, "The data notation is unknown (give it with --notation)");
    return 1;
  }
  // Only -1 from the save counts as failure and becomes exit code 1.
  return SaveDocumentToPath(options.output.c_str()) == -1 ? 1 : 0;
}
