// How velmora-cli runs a job: behind the headless progress service, with a
// progress line on standard error when it is a terminal (--progress forces it,
// --quiet turns it off), and Ctrl+C (SIGINT) cancelling the run cleanly.
#pragma once

#include <functional>

namespace CLI {
class App;
}

struct CliJobOptions {
  bool quiet = false;
  bool progress = false;
};
void AddCliJobOptions(CLI::App* app, CliJobOptions* options);

// The exit code of a cancelled run, as a shell gives a program ended by SIGINT.
constexpr int kCancelledExitCode = 130;

// Runs job; true when it finished, false when SIGINT cancelled it (the job left
// no output file and the user was told).
bool RunCliJob(const char* caption, const CliJobOptions& options, const std::function<void()>& job);
