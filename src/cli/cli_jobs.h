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

// Usage checks the parser does not make on its own; each turns the value down
// as a usage error (its message, exit code 2). An option given as "" names no
// file; a whole number beyond an int is refused, never wrapped; a number that
// reads as infinite or not-a-number is refused. Other texts keep the dialogs'
// own rules and messages.
void RefuseEmptyValue(CLI::App* app, const char* name);
void RequireWholeCount(CLI::App* app, const char* name);
void RequireFiniteNumber(CLI::App* app, const char* name);

// The exit code of a cancelled run, as a shell gives a program ended by SIGINT.
constexpr int kCancelledExitCode = 130;

// Runs job; true when it finished, false when SIGINT cancelled it (the job left
// no output file and the user was told).
bool RunCliJob(const char* caption, const CliJobOptions& options, const std::function<void()>& job);
