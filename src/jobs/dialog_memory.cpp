// The job dialogs' remembered fields. Counts are kept as 32-bit values (a
// negative one as its two's complement, read back the same way), texts as
// typed; a store that cannot be written only loses the memory, never the run.
#include "jobs/dialog_memory.h"

#include <sys/stat.h>

#include <cstdint>

#include "jobs/job_dialogs.h"
#include "platform/limits.h"
#include "platform/settings_store.h"
#include "settings/app_settings.h"

std::string RememberedText(const char* name, const char* fallback) {
  char text[kTextSize];
  if (!SettingsReadString(kSettingsKey, name, text, sizeof text)) return fallback ? fallback : "";
  return text;
}

void RememberText(const char* name, const char* text) { SettingsWriteString(kSettingsKey, name, text ? text : ""); }

int RememberedCount(const char* name, int fallback) {
  uint32_t value = 0;
  if (!SettingsReadDword(kSettingsKey, name, &value)) return fallback;
  return static_cast<int32_t>(value);
}

void RememberCount(const char* name, int value) {
  SettingsWriteDword(kSettingsKey, name, static_cast<uint32_t>(static_cast<int32_t>(value)));
}

std::string RememberedFolder(const char* name, const char* inputFile) {
  // A folder removed since its run is no proposal: the output could not be written there.
  std::string folder = RememberedText(name, "");
  struct stat st;
  if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DirectoryOf(inputFile);
  return folder;
}

void RememberChosenProgramFolders(const char* outputFolder, const char* dataFolder) {
  if (outputFolder)
    for (const char* name : {kTarskFolderValue, kMixfitFolderValue, kUnfoldFolderValue, kSvdFolderValue})
      RememberText(name, outputFolder);
  if (dataFolder) RememberText(kTestgenFolderValue, dataFolder);
}
