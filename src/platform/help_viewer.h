// The help viewer: shows the page named by a topic reference of the form
// "help file path::/Topic.htm". A missing viewer or page is never reported.
#pragma once

#include <cstddef>

#include "platform/limits.h"

enum class HelpCommand { DisplayTopic = 0, DisplayToc = 1 };

// Returns 1 when something was shown, 0 otherwise (callers ignore it).
int ShowHelpReference(const char* reference, HelpCommand command);

// Help topics: every Help button, F1 and the help index open a topic of the help
// pages as "HelpFilePath::/Topic.htm". The app implements it (app/help_viewer.cpp),
// as it knows the help file path, so that file commands and dialogs of any layer
// open topics through the platform.
// topic: the page name without ".htm" ("Main_menu", "File_new", ...).
// referenceSize: the buffer the caller's reference is built in (2000, or 260
// for most dialogs); a reference that does not fit is not opened. Returns what
// the viewer returned (1 shown, 0 not); callers may ignore it.
int OpenHelpTopic(const char* topic, HelpCommand command, size_t referenceSize = kTextSize);
