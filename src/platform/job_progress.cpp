// What both backends share of a job run: the cancel flag (set from the UI thread
// or a signal handler, read by the worker), the latest progress report (written
// by the worker, read by the dialog's timer) and the texts shown from it.
#include "platform/job_progress.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

// Running, then either cancelled or committed, whichever comes first.
enum RunState : int { kWorking = 0, kCancelled = 1, kCommitted = 2 };
static_assert(std::atomic<int>::is_always_lock_free, "the cancel is requested from a signal handler");
std::atomic<int> runState{kWorking};
// Tells a run in progress from none; runState alone cannot, as it is kWorking in both cases.
std::atomic<bool> running{false};

// Guards progress and started, which the worker and the dialog use from different threads.
std::mutex progressMutex;
JobProgressSnapshot progress;
std::chrono::steady_clock::time_point started;

}  // namespace

void BeginJobRun(const char* caption) {
  std::lock_guard<std::mutex> lock(progressMutex);
  progress = JobProgressSnapshot();
  progress.caption = caption ? caption : "";
  started = std::chrono::steady_clock::now();
  // Reset before running is raised, so that a commit which sees the run active cannot meet the
  // state of an earlier run.
  runState.store(kWorking);
  running.store(true);
}

void EndJobRun() {
  running.store(false);
  runState.store(kWorking);
}

void ReportJobProgress(const char* text, int64_t done, int64_t total, bool showTimeLeft) {
  {
    // The lock ends with this block, before JobProgressReported: a backend may call
    // CurrentJobProgress there, which takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(progressMutex);
    progress.text = text ? text : "";
    progress.done = done;
    progress.total = total;
    progress.showTimeLeft = showTimeLeft;
    progress.reports += 1;
  }
  JobProgressReported();
}

bool JobCancelRequested() { return runState.load(std::memory_order_relaxed) == kCancelled; }

bool CommitJobResult() {
  // Outside a run there is nothing to cancel, so the result may go ahead.
  if (!running.load()) return true;
  int expected = kWorking;
  // A failed exchange stores the actual state in expected. That makes a repeated commit return
  // true as well, while an earlier cancel gives false.
  return runState.compare_exchange_strong(expected, kCommitted) || expected == kCommitted;
}

void RequestJobCancel() {
  int expected = kWorking;
  // Changes kWorking alone, so a request after the commit has no effect. It uses just a lock-free
  // atomic, as a signal handler must not take the mutex.
  runState.compare_exchange_strong(expected, kCancelled);
}

bool JobRunning() { return running.load(); }

JobProgressSnapshot CurrentJobProgress() {
  std::lock_guard<std::mutex> lock(progressMutex);
  JobProgressSnapshot copy = progress;
  // Worked out at the time of the call, so the elapsed time moves on between reports.
  copy.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return copy;
}

std::string FormatTimeLeft(double elapsedSeconds, int64_t done, int64_t total) {
  // Too early an estimate only jumps about.
  if (done <= 0 || total <= 0 || done > total || elapsedSeconds < 1.0) return std::string();
  // Assumes the rest goes at the average pace so far: 25 of 100 done in 30 s leaves 30 * 75 / 25 =
  // 90 s, shown as "About 2 min left".
  double left = elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
  char text[96];
  if (left < 60) {
    snprintf(text, sizeof text, "About %d s left", static_cast<int>(left + 0.5));
  } else if (left < 3600) {
    snprintf(text, sizeof text, "About %d min left", static_cast<int>(left / 60 + 0.5));
  } else if (left < 48 * 3600.0) {
    snprintf(text, sizeof text, "About %d h left", static_cast<int>(left / 3600 + 0.5));
  } else if (left < 1e6 * 86400.0) {
    snprintf(text, sizeof text, "About %.0f days left", left / 86400);
  } else {
    snprintf(text, sizeof text, "About %.1e days left", left / 86400);
  }
  return text;
}

std::string FormatProgressLine(const JobProgressSnapshot& p) {
  std::string line = p.text;
  if (p.total > 0 && p.done >= 0 && p.done <= p.total) {
    char percent[32];
    // The cast cuts off the fraction, so 999 of 1000 shows 99% and 100% appears only when done
    // equals total.
    snprintf(percent, sizeof percent, " (%d%%)", static_cast<int>(100.0 * p.done / p.total));
    line += percent;
  }
  if (p.showTimeLeft) {
    std::string left = FormatTimeLeft(p.elapsed, p.done, p.total);
    if (!left.empty()) line += ", " + left;
  }
  return line;
}
