// The program's settings: directories, help file, X axis, data file threshold and
// cursor mode, read at start-up from the configuration file and the per-user
// settings store, and written back to the store whenever they change.
#pragma once

#include <cstdint>

#include "platform/limits.h"

struct AppSettingsRecord {
  char AppDataFolder[kPathSize];  // per-user folder holding the configuration file
  char DefaultSpectrumDirectory[kTextSize];
  char DefaultDataDirectory[kTextSize];
  char DefaultOutputDirectory[kTextSize];
  char HelpFilePath[kTextSize];
  char SpectrumDirectory[kTextSize];
  char DataDirectory[kTextSize];
  char OutputDirectory[kTextSize];
  char XAxisUnit[kTextSize];
  int32_t XAxisDirection;  // 1: X increases to the right
  int32_t XAxisAutoUnit;   // 1: the unit follows the data on Open
  int32_t XAxisAutoScale;  // 1: the X range follows the data
  double XAxisScaleFrom;
  double XAxisScaleTo;
  char DataFileThresholdText[kTextSize];
  double DataFileThreshold;           // one of 0.1, 0.2, 0.5, 1, 2, 5 after start-up
  int32_t DataFileThresholdCommand;   // 127, 130, 128, 129, 131 or 132
  int32_t CursorDisplayMode;          // 125 No, 124 Independent, 126 Data
};

extern AppSettingsRecord AppSettings;

// The registry key of every setting, relative to the current user.
extern const char* const kSettingsKey;
extern const char* const kXAxisUnitKey;
extern const char* const kDataNotationKey;

// Built-in defaults, as before start-up reads anything.
void ResetAppSettings();
