// Help topics: every Help button, F1 and the help index open a topic of the help
// pages as "HelpFilePath::/Topic.htm".
#pragma once

#include <cstddef>

#include "document/limits.h"
#include "platform/help_viewer.h"

// topic: the page name without ".htm" ("Main_menu", "File_new", ...).
// referenceSize: the buffer the caller's reference is built in (2000, or 260
// for most dialogs); a reference that does not fit is not opened. Returns what
// the viewer returned (1 shown, 0 not); callers may ignore it.
int OpenHelpTopic(const char* topic, HelpCommand command, size_t referenceSize = kTextSize);
