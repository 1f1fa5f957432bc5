// Jobs of velmora-cli: progress on the terminal and SIGINT or SIGTERM as the
// Cancel button.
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
  static const char kText[] = "velmora-cli: interrupted; no output file was written.\n";
  ssize_t ignored = write(STDERR_FILENO, kText, sizeof kText - 1);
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
    ReportCancelledRun(caption);
    return false;
  }
  return true;
}

int ReportCancelledRun(const char* caption) {
  fprintf(stderr, "%s: The run was cancelled.\nNo output file was written.\n", caption);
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
        // A number with something after it would be read as the number alone.
        if (parsed.ec == std::errc() && parsed.ptr != end) return std::string("'" + text + "' is not a whole number");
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
        if (end != text.c_str() && (!std::isfinite(value) || *end != '\0'))
          return std::string("'" + text + "' is not a finite number");
        return std::string();
      },
      "NUMBER"));
}
