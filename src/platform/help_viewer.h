// The help viewer: shows the page named by a topic reference of the form
// "help file path::/Topic.htm". A missing viewer or page is never reported.
#pragma once

#include <cstddef>

#include "platform/limits.h"

enum class HelpCommand { DisplayTopic = 0, DisplayToc = 1 };

// Returns 1 when something was shown, 0 otherwise (callers ignore it).
int ShowHelpReference(const char* reference, HelpCommand command);
