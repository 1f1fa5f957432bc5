// Long jobs behind a progress dialog with Cancel.
//
// The caller, on the UI thread, hands the whole job to RunJobWithProgress and
// gets back whether it finished or was cancelled. The Qt backend runs the job on
// a worker thread while a modal progress dialog shows the job's latest report
// and offers Cancel; until the job returns, the window shows what it showed
// before (the document belongs to the job meanwhile) and the menus are out of
// reach, so no second job can start. The headless backend runs the job on the
// calling thread: tests script a cancel, velmora-cli prints a progress line.
//
// The job may call every platform service (message boxes, menus, the list, the
// caption): the Qt backend carries those calls over to the UI thread and waits
// for them, so the job never touches a widget itself.
//
// The job's side is two calls at natural points of its work (a chunk, a sweep,
// an output row): ReportJobProgress says how far it is, JobCancelRequested says
// whether to stop. A job that sees a cancel stops writing, leaves no output file
// (nor a partial one) and returns; CommitJobResult closes the window in which a
// cancel could still arrive. What the user sees afterwards is the caller's
// business.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class JobOutcome { Finished, Cancelled };

// Runs job to its end and returns how it ended. caption titles the progress
// dialog (the job's caption, "Tarsk+ job control"). Not reentrant: a job never
// starts another.
JobOutcome RunJobWithProgress(const char* caption, const std::function<void()>& job);

// From the job (any thread). text says what it is doing ("Bregman search: large
// circle 3 of 100"); done of total is how far (total 0: unknown, the dialog shows
// a busy bar). showTimeLeft adds an estimate from the time taken so far, for
// jobs whose total is the real amount of work.
void ReportJobProgress(const char* text, int64_t done, int64_t total, bool showTimeLeft);
// True once the user (or a signal) asked the running job to stop.
bool JobCancelRequested();
// From the job, just before its result becomes visible (the rename of its output
// file): false when a cancel came first; after true, a cancel comes too late and
// is ignored, so the run counts as finished.
bool CommitJobResult();
// Asks the running job to stop. Safe from a signal handler.
void RequestJobCancel();
// True while RunJobWithProgress runs a job.
bool JobRunning();

// For the backends: the latest report, and the frame around a run.
struct JobProgressSnapshot {
  std::string caption;
  std::string text;
  int64_t done = 0;
  int64_t total = 0;
  bool showTimeLeft = false;
  int reports = 0;        // reports since the job started
  double elapsed = 0;     // seconds since the job started
};
JobProgressSnapshot CurrentJobProgress();
void BeginJobRun(const char* caption);
void EndJobRun();
// Called by ReportJobProgress on the job's thread after each report.
void JobProgressReported();
// "About 2 min left" from the time taken for done of total; empty when there is
// nothing to estimate from yet.
std::string FormatTimeLeft(double elapsedSeconds, int64_t done, int64_t total);
// One line for a terminal or a dialog: text, percentage and time left.
std::string FormatProgressLine(const JobProgressSnapshot& progress);
