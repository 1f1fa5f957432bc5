/*
 * Records each message box instead of showing it, and answers from a queue filled beforehand.
 * ShowMessageBox appends to the shared record, passes the texts to the echo callback if one is
 * set, then takes the oldest queued answer or, with none left, the first button's result.
 */
#include <deque>

#include "platform/headless/headless.h"
#include "platform/message_box.h"

namespace headless {
namespace {
std::vector<RecordedMessage> recorded;
std::deque<MessageResult> answers;
MessageEcho echo = nullptr;
}  // namespace

std::vector<RecordedMessage>& RecordedMessages() { return recorded; }
void QueueMessageAnswer(MessageResult answer) { answers.push_back(answer); }
// The echo callback stays installed; just the record and the queued answers go.
void ResetMessages() {
  recorded.clear();
  answers.clear();
}
void SetMessageEcho(MessageEcho to) { echo = to; }
MessageEcho CurrentMessageEcho() { return echo; }
}  // namespace headless

static MessageResult FirstButton(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
      return MessageResult::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageResult::Yes;
  }
  return MessageResult::Ok;
}

MessageResult ShowMessageBox(const char* text, const char* caption, MessageButtons buttons, MessageIcon icon,
                             MessageOwner) {
  headless::recorded.push_back({caption ? caption : "", text ? text : "", icon, buttons});
  if (headless::echo) headless::echo(caption ? caption : "", text ? text : "");
  if (headless::answers.empty()) return FirstButton(buttons);
  // A queued answer is returned as given, even when buttons does not offer it.
  MessageResult answer = headless::answers.front();
  headless::answers.pop_front();
  return answer;
}
