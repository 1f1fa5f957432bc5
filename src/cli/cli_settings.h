// What convert and assemble share: the user's stored settings read without
// writing anything, and the options that override them for one run.
#pragma once

#include <string>

// Reads the user's settings store (threshold, X-axis unit and flags); writes nothing.
void ReadUserSettingsReadOnly();
// Sets the data file threshold for this run; false (after a message on standard
// error) unless the text is one of 0.1, 0.2, 0.5, 1, 2, 5.
bool SetThresholdForRun(const std::string& text);
