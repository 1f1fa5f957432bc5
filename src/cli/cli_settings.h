// What convert and assemble share: the user's stored settings read without
// writing anything, and the options that override them for one run.
#pragma once

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

// Reads the user's settings store (threshold, X-axis unit and flags); writes nothing.
void ReadUserSettingsReadOnly();
// Sets the data file threshold for this run; false (after a usage message)
// unless the step is one of 0.1, 0.2, 0.5, 1, 2, 5.
bool SetThresholdForRun(double step);

// --step has one meaning in every command: the X step of a grid in nm, a
// number; allowed says which steps the command takes and its default.
CLI::Option* AddStepOption(CLI::App* app, double* step, const std::string& allowed);

// The options convert and assemble share: the file to write, the threshold for
// this run and the notation to save with.
struct SaveRunOptions {
  std::string output;
  double step = 0;
  bool stepGiven = false;
  std::string notation;
  bool notationGiven = false;
};
void AddSaveRunOptions(CLI::App* app, SaveRunOptions* options, const char* outputHelp);
// Reads the stored settings and applies --step; false after a message when the step is refused.
bool ApplyRunSettings(const SaveRunOptions& options);
// Applies --notation and saves to the output path; returns the exit code.
int SaveWithRunOptions(const SaveRunOptions& options);
