// The settings store's reader on arbitrary bytes: the parser alone (whatever it
// accepts must survive being written and read again unchanged), then
// the same bytes as the store file of a fresh run, read through the store's
// functions as start-up reads them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup_settings.h"
#include "platform/headless/headless.h"
#include "platform/settings_store.h"
#include "settings/app_settings.h"

namespace {

const std::string& StoreFile() {
  static std::string path = [] {
    char pattern[] = "/tmp/velmora-fuzz-settings-XXXXXX";
    if (!mkdtemp(pattern)) abort();
    setenv("XDG_CONFIG_HOME", pattern, 1);
    return SettingsStoreFile();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Whatever the parser accepts, the store writes a file that reads back to itself.
  std::string written, again;
  if (ParseSettingsText(reinterpret_cast<const char*>(data), size, &written)) {
    if (!ParseSettingsText(written.data(), written.size(), &again) || again != written) abort();
  }

  const std::string& path = StoreFile();
  std::error_code ec;
  std::filesystem::create_directories(path.substr(0, path.rfind('/')), ec);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  ResetSettingsStore();
  ResetAppSettings();
  headless::ResetMessages();
  ReadStoredSettings();
  CheckDataFileThreshold();
  SettingsValues(kXAxisUnitKey);
  SettingsSubkeys(kSettingsKey);
  return 0;
}
