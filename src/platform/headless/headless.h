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
// Print each message to standard error as "Caption: text" when it is shown.
void SetMessageEcho(bool echo);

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
void ResetJobs();

}  // namespace headless
