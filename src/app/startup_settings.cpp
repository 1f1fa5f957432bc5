// Start-up's settings: the configuration file read through the sectioned text,
// the registry defaults of the first start, the reading of every setting and the
// validation of the data file threshold, with their messages.
#include "app/startup_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/first_start.h"
#include "document/sectioned_text.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

// UseText is handed a pointer into this buffer, so it must not be changed or freed while its text
// is the current one.
std::vector<char> configurationText;  // the whole configuration file
SectionedText textBeforeConfiguration = {nullptr, 0};
// True while the configuration is the current text; textBeforeConfiguration holds something to
// restore only then.
bool configurationCurrent = false;

void ShowConfigurationError(const char* text) {
  ShowMessageBox(text, "Tarsk+ configuration", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
}

// Leaves *field alone when the value is missing, so the caller decides on the default.
bool ReadDword(const char* name, int32_t* field) {
  uint32_t value;
  if (!SettingsReadDword(kSettingsKey, name, &value)) return false;
  *field = static_cast<int32_t>(value);
  return true;
}

// The default is set first and replaced only if the stored text starts with a number. A missing
// value or "abc" therefore gives defaultValue, while "200 nm" gives 200.
void ReadScale(const char* name, double defaultValue, double* field) {
  *field = defaultValue;
  char text[kTextSize];
  if (SettingsReadString(kSettingsKey, name, text, sizeof text)) {
    double value;
    if (sscanf(text, "%lf", &value) == 1) *field = value;
  }
}

// Creates every level from the top: "/home/u/data" makes "/home", "/home/u" and "/home/u/data" in
// turn. Results of mkdir are ignored because the upper levels normally exist already; a level that
// could not be made shows only when something inside it is opened.
void MakeFolders(const char* path) {
  std::string partial;
  for (const char* p = path; *p; ++p) {
    partial += *p;
    if ((p[1] == '/' || p[1] == '\0') && partial != "/") mkdir(partial.c_str(), 0700);
  }
}

}  // namespace

bool GetLocalAppDataFolder(char* dest, int destSize) {
  // A relative XDG_DATA_HOME is passed over in favour of HOME, as if it were not set.
  const char* data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') {
    CopyText(dest, static_cast<size_t>(destSize), data);
    // False also means the path did not fit, and dest then must not be used. The strict comparison
    // leaves room for the terminating zero: a path of 20 characters needs a destSize of at least
    // 21.
    return strlen(data) < static_cast<size_t>(destSize);
  }
  const char* home = getenv("HOME");
  if (!home || home[0] != '/') return false;
  FormatText(dest, static_cast<size_t>(destSize), "%s/.local/share", home);
  return strlen(home) + strlen("/.local/share") < static_cast<size_t>(destSize);
}

int LoadConfigurationFile() {
  char folder[kTextSize];
  if (!GetLocalAppDataFolder(folder, sizeof folder)) {
    ShowConfigurationError("Can't get application data information.");
    return -1;
  }
  if (strlen(folder) >= static_cast<size_t>(kPathSize)) {
    ShowConfigurationError("Can't setup application data information.");
    return -1;
  }
  char path[kTextSize];
  FormatText(path, sizeof path, "%s/TarskPlus/TarskPlus.ini", folder);
  if (strlen(path) >= static_cast<size_t>(kPathSize)) {
    ShowConfigurationError("Can't build application configuration information.");
    return -1;
  }
  // Nothing installs the file: a missing one is written with defaults once, and
  // only a file that exists but cannot be read is reported.
  struct stat st;
  // Only ENOENT leads to writing the defaults. After any other failure, such as a folder without
  // access, an existing file might be there and is left alone.
  if (stat(path, &st) != 0 && errno == ENOENT) WriteDefaultConfigurationFile(path);
  FILE* f = fopen(path, "rb");
  // The type is checked on the opened file, since fopen can also open a folder for reading. The
  // size used below comes from this same fstat.
  if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (f) fclose(f);
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't open file: %s.", path);
    ShowMessageBox(text, "Open", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
    return -1;
  }
  // The sectioned text measures sizes in 32-bit positions.
  if (st.st_size > 0x7fffffff) {
    fclose(f);
    ShowMessageBox("Can't allocate memory\nfor file buffer.", "Open", MessageButtons::Ok, MessageIcon::Error,
                   MessageOwner::None);
    return -1;
  }
  std::vector<char> bytes(static_cast<size_t>(st.st_size));
  size_t n = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  // Cut to what was really read, in case the file became shorter after fstat; otherwise zero bytes
  // would trail the text.
  bytes.resize(n);
  // On a repeated load this replaces the buffer the current text still points into, so UseText
  // must follow at once.
  configurationText = std::move(bytes);
  SectionedText previous = UseText(configurationText.data(), static_cast<int32_t>(configurationText.size()));
  // Only the first load saves the earlier text. On a second load without a restore, previous is
  // the old configuration text, whose buffer has just been replaced, and restoring it would bring
  // back a dangling pointer.
  if (!configurationCurrent) textBeforeConfiguration = previous;
  configurationCurrent = true;
  return 0;
}

void RestoreConfigurationText() {
  // Without this guard a second call, or one after a failed load, would install a stale or empty
  // saved text.
  if (!configurationCurrent) return;
  UseText(textBeforeConfiguration.data, textBeforeConfiguration.size);
  configurationCurrent = false;
}

void ReadConfigurationKeys() {
  GetSectionValue("Configuration", "DefaultSpectrumDirectory", "", AppSettings.DefaultSpectrumDirectory, kTextSize);
  GetSectionValue("Configuration", "DefaultDataDirectory", "", AppSettings.DefaultDataDirectory, kTextSize);
  GetSectionValue("Configuration", "DefaultOutputDirectory", "", AppSettings.DefaultOutputDirectory, kTextSize);
  GetSectionValue("Configuration", "HelpFilePath", "", AppSettings.HelpFilePath, kTextSize);
}

// The three folders come from the configuration defaults in AppSettings, so ReadConfigurationKeys
// has to run first. The axis limits and the step are written as text because ReadStoredSettings
// parses them from text.
void WriteFirstStartDefaults() {
  SettingsWriteString(kSettingsKey, "SpectrumDirectory", AppSettings.DefaultSpectrumDirectory);
  SettingsWriteString(kSettingsKey, "DataDirectory", AppSettings.DefaultDataDirectory);
  SettingsWriteString(kSettingsKey, "OutputDirectory", AppSettings.DefaultOutputDirectory);
  SettingsWriteString(kSettingsKey, "Wavelengthstep", "1.0");
  SettingsWriteString(kSettingsKey, "XAxisUnit", "Wavelength (nm)");
  SettingsWriteDword(kSettingsKey, "XAxisDirection", 1);
  SettingsWriteDword(kSettingsKey, "XAxisAutoUnit", 1);
  SettingsWriteDword(kSettingsKey, "XAxisAutoScale", 1);
  SettingsWriteString(kSettingsKey, "XAxisScaleFrom", "180");
  SettingsWriteString(kSettingsKey, "XAxisScaleTo", "240");
  SettingsCreateKey(kXAxisUnitKey);
  SettingsWriteDword(kXAxisUnitKey, "Wavelength (nm)", 1);
  SettingsWriteDword(kXAxisUnitKey, "Wavenumbers (cm-1)", 0);
  SettingsCreateKey(kDataNotationKey);
  static const char* const kNotations[] = {"CD",           "ORD",          "Molar ellipticity",
                                           "Molar CD",     "Specific ellipticity", "Molar rotation",
                                           "Specific rotation"};
  for (const char* notation : kNotations) SettingsWriteDword(kDataNotationKey, notation, 1);
}

void ReadStoredSettings() {
  SettingsReadString(kSettingsKey, "SpectrumDirectory", AppSettings.SpectrumDirectory, kTextSize);
  SettingsReadString(kSettingsKey, "DataDirectory", AppSettings.DataDirectory, kTextSize);
  SettingsReadString(kSettingsKey, "OutputDirectory", AppSettings.OutputDirectory, kTextSize);
  SettingsReadString(kSettingsKey, "XAxisUnit", AppSettings.XAxisUnit, kTextSize);
  if (!ReadDword("XAxisDirection", &AppSettings.XAxisDirection)) AppSettings.XAxisDirection = 1;
  if (!ReadDword("XAxisAutoUnit", &AppSettings.XAxisAutoUnit)) AppSettings.XAxisAutoUnit = 1;
  if (!ReadDword("XAxisAutoScale", &AppSettings.XAxisAutoScale)) AppSettings.XAxisAutoScale = 1;
  ReadScale("XAxisScaleFrom", 180.0, &AppSettings.XAxisScaleFrom);
  ReadScale("XAxisScaleTo", 240.0, &AppSettings.XAxisScaleTo);
  SettingsReadString(kSettingsKey, "Wavelengthstep", AppSettings.DataFileThresholdText, kTextSize);
  // No default is needed on failure: whatever the field holds, anything but 124 and 126 ends up as
  // 125.
  ReadDword("CursorDisplayMode", &AppSettings.CursorDisplayMode);
  if (AppSettings.CursorDisplayMode != 124 && AppSettings.CursorDisplayMode != 126)
    AppSettings.CursorDisplayMode = 125;
}

void ReadRegistrySettings() {
  bool created = false;
  // Defaults are written only by the run that really created the key, so settings already stored
  // are never overwritten by them. They are then read back by ReadStoredSettings like any others.
  if (!SettingsKeyExists(kSettingsKey) && SettingsCreateKey(kSettingsKey, &created) && created) {
    CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, "Wavelength (nm)");
    WriteFirstStartDefaults();
  }
  ReadStoredSettings();
}

bool CheckDataFileThreshold() {
  sscanf(AppSettings.DataFileThresholdText, "%lf", &AppSettings.DataFileThreshold);
  // Rounds down to one decimal: 0.57 becomes 0.5 and is accepted, while 0.3 stays 0.3, matches no
  // entry and is reset.
  AppSettings.DataFileThreshold = floor(AppSettings.DataFileThreshold * 10) / 10;
  static const struct {
    double value;
    int32_t command;
  } kThresholds[] = {{0.1, 127}, {0.2, 130}, {0.5, 128}, {1.0, 129}, {2.0, 131}, {5.0, 132}};
  for (const auto& t : kThresholds) {
    // Exact comparison works here because a whole number divided by 10 gives the same double as
    // the literal in the table. On a match DataFileThresholdText keeps its original spelling.
    if (AppSettings.DataFileThreshold == t.value) {
      AppSettings.DataFileThresholdCommand = t.command;
      return true;
    }
  }
  AppSettings.DataFileThresholdCommand = 129;
  AppSettings.DataFileThreshold = 1.0;
  FormatText(AppSettings.DataFileThresholdText, sizeof AppSettings.DataFileThresholdText, "%.1f",
             AppSettings.DataFileThreshold);
  return false;
}

void ValidateDataFileThreshold() {
  if (CheckDataFileThreshold()) return;
  ShowMessageBox("Invalid data treshold value found in the registry file. Resetting it to 1.0 nm.",
                 "Data treshold value", MessageButtons::Ok, MessageIcon::Warning, MessageOwner::MainWindow);
  // Stores the text that CheckDataFileThreshold has just reset to "1.0", so that the next start
  // finds a valid value.
  SettingsWriteString(kSettingsKey, "Wavelengthstep", AppSettings.DataFileThresholdText);
}

int LoadStartupSettings() {
  char folder[kTextSize];
  if (!GetLocalAppDataFolder(folder, sizeof folder)) {
    ShowMessageBox("Can't get application data information.", "Tarsk+ startup", MessageButtons::Ok,
                   MessageIcon::Error, MessageOwner::MainWindow);
    return -1;
  }
  // A folder path that does not fit ends the program without a message.
  if (strlen(folder) + strlen("/TarskPlus") >= sizeof AppSettings.AppDataFolder) return -1;
  FormatText(AppSettings.AppDataFolder, sizeof AppSettings.AppDataFolder, "%s/TarskPlus", folder);
  struct stat st;
  // XDG_DATA_HOME itself may not exist yet on a new account: make every level.
  if (stat(AppSettings.AppDataFolder, &st) != 0) MakeFolders(AppSettings.AppDataFolder);
  // A configuration file that cannot be loaded does not stop the start: its message has been
  // shown, and the stored settings are still read. The keys must be read between load and restore,
  // while the file is the current text, and before ReadRegistrySettings, which may write them as
  // first-start defaults.
  if (LoadConfigurationFile() == 0) {
    ReadConfigurationKeys();
    RestoreConfigurationText();
  }
  ReadRegistrySettings();
  ValidateDataFileThreshold();
  return 0;
}

void ResetStartupSettings() {
  // Must come before the buffer is freed, or the current text would point into released memory.
  RestoreConfigurationText();
  configurationText.clear();
  configurationText.shrink_to_fit();
}
