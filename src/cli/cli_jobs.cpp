// Jobs of velmora-cli: progress on the terminal and SIGINT as the Cancel button.
#include "cli/cli_jobs.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>

#include "platform/headless/headless.h"
#include "platform/job_progress.h"

namespace {

// A running job is asked to stop and cleans up after itself; outside a job there
// is nothing to clean up.
void OnInterrupt(int) {
  if (JobRunning()) {
    RequestJobCancel();
  } else {
    _exit(kCancelledExitCode);
  }
}

}  // namespace

void AddCliJobOptions(CLI::App* app, CliJobOptions* options) {
  app->add_flag("--quiet", options->quiet, "no progress line");
  app->add_flag("--progress", options->progress, "a progress line on standard error even when it is not a terminal");
}

bool RunCliJob(const char* caption, const CliJobOptions& options, const std::function<void()>& job) {
  headless::SetProgressEcho(!options.quiet && (options.progress || isatty(STDERR_FILENO)));
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);
  JobOutcome outcome = RunJobWithProgress(caption, job);
  sigaction(SIGINT, &previous, nullptr);
  headless::SetProgressEcho(false);
  if (outcome == JobOutcome::Cancelled) {
    fprintf(stderr, "%s: The run was cancelled.\nNo output file was written.\n", caption);
    return false;
  }
  return true;
}
