// Headless job runs: the job runs on the calling thread. A test may cancel it
// at a chosen progress report; velmora-cli may echo the progress to its terminal.
#include <chrono>
#include <cstdio>

#include "platform/headless/headless.h"
#include "platform/job_progress.h"

namespace headless {
namespace {
int cancelAt = 0;
std::vector<RecordedJob> recorded;
bool echo = false;
bool echoed = false;
double noticeAfter = 0;
bool noticed = false;
std::chrono::steady_clock::time_point lastEcho;
// A terminal line is rewritten at most this often.
constexpr auto kEchoInterval = std::chrono::milliseconds(200);
}  // namespace

void CancelJobAtReport(int n) { cancelAt = n; }
std::vector<RecordedJob>& RecordedJobs() { return recorded; }
void SetProgressEcho(bool on) { echo = on; }
void SetTimeLeftNotice(double seconds) { noticeAfter = seconds; }
void ResetJobs() {
  cancelAt = 0;
  recorded.clear();
}

}  // namespace headless

void JobProgressReported() {
  using namespace headless;
  if (!JobRunning()) return;
  JobProgressSnapshot p = CurrentJobProgress();
  if (cancelAt > 0 && p.reports >= cancelAt) RequestJobCancel();
  if (noticeAfter > 0 && !noticed && p.elapsed >= noticeAfter) {
    std::string left = FormatTimeLeft(p.elapsed, p.done, p.total);
    if (!left.empty()) {
      noticed = true;
      // The notice takes a line of its own below the progress line.
      if (echoed) fprintf(stderr, "\n");
      if (MessageEcho to = CurrentMessageEcho()) to(p.caption.c_str(), (left + " at the speed so far").c_str());
    }
  }
  if (!echo) return;
  auto now = std::chrono::steady_clock::now();
  if (echoed && now - lastEcho < kEchoInterval && p.done != p.total) return;
  lastEcho = now;
  echoed = true;
  fprintf(stderr, "\r%s: %s\033[K", p.caption.c_str(), FormatProgressLine(p).c_str());
  fflush(stderr);
}

JobOutcome RunJobWithProgress(const char* caption, const std::function<void()>& job) {
  using namespace headless;
  BeginJobRun(caption);
  echoed = false;
  noticed = false;
  job();
  JobOutcome outcome = JobCancelRequested() ? JobOutcome::Cancelled : JobOutcome::Finished;
  JobProgressSnapshot p = CurrentJobProgress();
  recorded.push_back({p.caption, p.reports, p.text, outcome});
  if (echoed) fprintf(stderr, "\n");
  cancelAt = 0;
  EndJobRun();
  return outcome;
}
