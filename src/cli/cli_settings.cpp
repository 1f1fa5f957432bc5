// Settings for the file subcommands: read, overridden, never written back.
#include "cli/cli_settings.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup_settings.h"
#include "cli/cli_jobs.h"
#include "cli/cli_streams.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

void ReadUserSettingsReadOnly() {
  ReadStoredSettings();
  if (!CheckDataFileThreshold())
    fprintf(stderr, "Data treshold value: the stored value is invalid; 1.0 nm is used.\n");
}

bool SetThresholdForRun(const std::string& text) {
  static const struct {
    double value;
    int command;
  } kThresholds[] = {{0.1, 127}, {0.2, 130}, {0.5, 128}, {1.0, 129}, {2.0, 131}, {5.0, 132}};
  char* end = nullptr;
  double value = strtod(text.c_str(), &end);
  if (end != text.c_str() && *end == '\0') {
    for (const auto& t : kThresholds) {
      if (value == t.value) {
        AppSettings.DataFileThreshold = t.value;
        AppSettings.DataFileThresholdCommand = t.command;
        FormatText(AppSettings.DataFileThresholdText, sizeof AppSettings.DataFileThresholdText, "%.1f", t.value);
        return true;
      }
    }
  }
  fprintf(stderr, "velmora-cli: --step must be one of 0.1, 0.2, 0.5, 1, 2, 5 (got '%s')\n", text.c_str());
  return false;
}

void AddSaveRunOptions(CLI::App* app, SaveRunOptions* options, const char* outputHelp) {
  app->add_option("-o,--output", options->output, outputHelp)->required();
  RefuseEmptyValue(app, "-o");
  AddQuietFlag(app);
  app->add_option("--step", options->step, "data file threshold for this run: 0.1, 0.2, 0.5, 1, 2 or 5");
  app->add_option("--notation", options->notation, "data notation to save with")->each([options](const std::string&) {
    options->notationGiven = true;
  });
}

bool ApplyRunSettings(const SaveRunOptions& options) {
  ReadUserSettingsReadOnly();
  return options.step.empty() || SetThresholdForRun(options.step);
}

int SaveWithRunOptions(const SaveRunOptions& options) {
  if (options.notationGiven)
    CopyText(SpectrumTable.header.dataNotation, sizeof SpectrumTable.header.dataNotation, options.notation.c_str());
  // The window's message, with what a command line can do about it.
  if (SpectrumTable.slotCount > 0 && strcmp(SpectrumTable.header.dataNotation, "Unknown") == 0) {
    fprintf(stderr, "Save: The data notation is unknown (give it with --notation)\n");
    return 1;
  }
  return SaveDocumentToPath(options.output.c_str()) == -1 ? 1 : 0;
}
