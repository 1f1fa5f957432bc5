/*
 * Holds the one global settings record and fills it with built-in defaults during static
 * initialisation, so code running from main onwards finds usable values.
 */
#include "settings/app_settings.h"

#include "platform/text_util.h"

AppSettingsRecord AppSettings;

const char* const kSettingsKey = "SOFTWARE\\Orvane\\TarskPlus";
const char* const kXAxisUnitKey = "SOFTWARE\\Orvane\\TarskPlus\\X-axis unit";
const char* const kDataNotationKey = "SOFTWARE\\Orvane\\TarskPlus\\Data notation";

void ResetAppSettings() {
  AppSettings = AppSettingsRecord{};
  AppSettings.XAxisDirection = 1;
  AppSettings.XAxisAutoUnit = 1;
  AppSettings.XAxisAutoScale = 1;
  AppSettings.XAxisScaleFrom = 180.0;
  AppSettings.XAxisScaleTo = 240.0;
  // The text and the number state the same threshold, so both are set together.
  CopyText(AppSettings.DataFileThresholdText, sizeof AppSettings.DataFileThresholdText, "1.0");
  AppSettings.DataFileThreshold = 1.0;
  AppSettings.DataFileThresholdCommand = 129;
  AppSettings.CursorDisplayMode = 125;
}

static const bool kSettingsInitialised = (ResetAppSettings(), true);
