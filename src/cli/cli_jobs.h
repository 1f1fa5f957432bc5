// How velmora-cli runs a job: behind the headless progress service, with a
// progress line on standard error when it is a terminal (--progress forces it,
// --quiet turns it off), and Ctrl+C (SIGINT) or SIGTERM cancelling the run
// cleanly.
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

// A usage check the parser does not make on its own: an option given as ""
// names no file (its message, exit code 2).
void RefuseEmptyValue(CLI::App* app, const char* name);

// SIGINT and SIGTERM for the whole run of a command. Before its output file
// takes the place of the target, an interrupt stops the command: a running job
// is cancelled (it removes its temporary file, the caller returns
// CancelledExitCode()), outside a job the process ends at once with the same
// code after removing a temporary file in the making. Once the output is in
// place the interrupt is ignored and the command finishes normally.
void InstallCliInterrupts();
// The exit code of an interrupted run, as a shell gives a program ended by the
// signal: 130 for SIGINT, 143 for SIGTERM.
int CancelledExitCode();
// Tells the user that the run was cancelled and wrote nothing; returns
// CancelledExitCode().
int ReportCancelledRun();

// Runs job; true when it finished, false when SIGINT cancelled it (the job left
// no output file and the user was told).
bool RunCliJob(const char* caption, const CliJobOptions& options, const std::function<void()>& job);
