// Script and record what the headless backend shows: tests fill the answer queues
// before a run and read back what was shown; velmora-cli echoes messages to stderr.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace headless {

struct RecordedMessage {
  std::string caption;
  std::string text;
  MessageIcon icon;
  MessageButtons buttons;
};

std::vector<RecordedMessage>& RecordedMessages();
// Answers given in order; when the queue is empty the first button answers.
void QueueMessageAnswer(MessageResult answer);
// Forget every recorded message and queued answer.
void ResetMessages();
// Each message is handed to echo when it is shown (velmora-cli prints it on
// standard error); nullptr echoes nothing.
using MessageEcho = void (*)(const char* caption, const char* text);
void SetMessageEcho(MessageEcho echo);
MessageEcho CurrentMessageEcho();

}  // namespace headless

#include "platform/job_progress.h"

namespace headless {

// The next job is cancelled at its n-th progress report (1-based), as a press of
// Cancel in the progress dialog would; 0 lets it finish.
void CancelJobAtReport(int n);
struct RecordedJob {
  std::string caption;
  int reports;
  std::string lastText;
  JobOutcome outcome;
};
std::vector<RecordedJob>& RecordedJobs();
// Progress of a running job goes to standard error as one line rewritten in
// place (velmora-cli on a terminal).
void SetProgressEcho(bool echo);
// Once the job has run this many seconds and its time left can be told, the
// notice "About ... left at the speed so far" goes to the message echo, as a
// message of the job's caption, progress line or not (0: never).
void SetTimeLeftNotice(double seconds);
void ResetJobs();

}  // namespace headless
