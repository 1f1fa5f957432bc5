// Jobs of velmora-cli: progress on the terminal and SIGINT or SIGTERM as the
// Cancel button.
#include "cli/cli_jobs.h"
#include "cli/cli_messages.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <string>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "document/text_file_writer.h"
#include "platform/headless/headless.h"
#include "platform/job_progress.h"

namespace {

volatile sig_atomic_t interruptSignal = SIGINT;

// A running job is asked to stop and cleans up after itself; outside a job the
// only thing to clean up is a save's named temporary file. Once an output is in
// place it is too late to take it back, so the command runs to its end.
void OnInterrupt(int signal) {
  if (TextFileCommitted()) return;
  interruptSignal = signal;
  if (JobRunning()) {
    RequestJobCancel();
    return;
  }
  const char* temp = PendingTextFile();
  if (temp[0]) unlink(temp);
  const char* line = InterruptedLine();
  ssize_t ignored = write(STDERR_FILENO, line, strlen(line));
  (void)ignored;
  _exit(128 + signal);
}

}  // namespace

void AddCliJobOptions(CLI::App* app, CliJobOptions* options) {
  app->add_flag("-q,--quiet", options->quiet, "no progress line, and no path of the file written");
  app->add_flag("--progress", options->progress, "a progress line on standard error even when it is not a terminal");
}

bool RunCliJob(const char* caption, const CliJobOptions& options, const std::function<void()>& job) {
  headless::SetProgressEcho(!options.quiet && (options.progress || isatty(STDERR_FILENO)));
  JobOutcome outcome = RunJobWithProgress(caption, job);
  headless::SetProgressEcho(false);
  if (outcome == JobOutcome::Cancelled) {
    ReportCancelledRun();
    return false;
  }
  return true;
}

int ReportCancelledRun() {
  CliMessage("", "The run was cancelled.\nNo output file was written.");
  return CancelledExitCode();
}

void InstallCliInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // A write or read of a running job goes on after the handler instead of failing.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int CancelledExitCode() { return 128 + interruptSignal; }

void RefuseEmptyValue(CLI::App* app, const char* name) {
  app->get_option(name)->check(CLI::Validator(
      [](std::string& text) { return text.empty() ? std::string("an empty text names no file") : std::string(); },
      "FILE"));
}
