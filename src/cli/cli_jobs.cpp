// Jobs of velmora-cli: progress on the terminal and SIGINT as the Cancel button.
#include "cli/cli_jobs.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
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
  app->add_flag("-q,--quiet", options->quiet, "no progress line, and no path of the file written");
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

void RefuseEmptyValue(CLI::App* app, const char* name) {
  app->get_option(name)->check(CLI::Validator(
      [](std::string& text) { return text.empty() ? std::string("an empty text names no file") : std::string(); },
      "FILE"));
}

void RequireWholeCount(CLI::App* app, const char* name) {
  app->get_option(name)->check(CLI::Validator(
      [](std::string& text) {
        // Parsed into a wider type first, so that a value beyond an int is caught
        // instead of wrapped; a text that is no number at all is left to the
        // dialog's own rule and message.
        long long value = 0;
        const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
        const char* end = text.data() + text.size();
        auto parsed = std::from_chars(begin, end, value);
        if (parsed.ec == std::errc::result_out_of_range || (parsed.ec == std::errc() && parsed.ptr == end &&
                                                            (value < INT_MIN || value > INT_MAX)))
          return std::string("'" + text + "' is out of range");
        return std::string();
      },
      "INT"));
}

void RequireFiniteNumber(CLI::App* app, const char* name) {
  app->get_option(name)->check(CLI::Validator(
      [](std::string& text) {
        // "inf", "nan" and numbers beyond a double would pass the dialog's scan;
        // other texts are left to the dialog's own rule and message.
        char* end = nullptr;
        double value = strtod(text.c_str(), &end);
        if (end != text.c_str() && !std::isfinite(value)) return std::string("'" + text + "' is not a finite number");
        return std::string();
      },
      "NUMBER"));
}
