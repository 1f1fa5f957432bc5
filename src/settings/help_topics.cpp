// Formats the topic reference from the help file path and hands it to the viewer.
#include "settings/help_topics.h"

#include <cstdio>

#include "settings/app_settings.h"

int OpenHelpTopic(const char* topic, HelpCommand command, size_t referenceSize) {
  if (referenceSize == 0 || referenceSize > kTextSize) referenceSize = kTextSize;
  char reference[kTextSize];
  int length = snprintf(reference, referenceSize, "%s::/%s.htm", AppSettings.HelpFilePath, topic ? topic : "");
  // A cut reference would name another file or page: better to show nothing.
  if (length < 0 || static_cast<size_t>(length) >= referenceSize) return 0;
  return ShowHelpReference(reference, command);
}
