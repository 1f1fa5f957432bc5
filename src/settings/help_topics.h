// Help topics: every Help button, F1 and the help index open a topic of the help
// pages as "HelpFilePath::/Topic.htm". It sits with the settings, which hold the
// help file path, so that file commands and dialogs of any layer above open
// topics without knowing where the pages are.
#pragma once

#include <cstddef>

#include "platform/help_viewer.h"
#include "platform/limits.h"

// topic: the page name without ".htm" ("Main_menu", "File_new", ...).
// referenceSize: the buffer the caller's reference is built in (2000, or 260
// for most dialogs); a reference that does not fit is not opened. Returns what
// the viewer returned (1 shown, 0 not); callers may ignore it.
int OpenHelpTopic(const char* topic, HelpCommand command, size_t referenceSize = kTextSize);
