// The recent-files list, stored whole on every change as "File1".."File8".
#include "document/recent_files.h"

#include <algorithm>
#include <cstdio>

#include "platform/limits.h"
#include "platform/menus.h"
#include "platform/settings_store.h"
#include "resources/menus.h"

// Keeps the recent-files list in the settings store alone, with no copy in memory. A change reads
// the stored list into a vector, edits it, writes every slot back and then rebuilds the menu from
// the store. Adding and removing do nothing until tracking is enabled, while reading the list and
// refreshing the menu work either way.
const char* const kRecentFilesKey = "SOFTWARE\\Orvane\\TarskPlus\\Recent files";

namespace {

bool enabled = false;

void StoreRecentFiles(const std::vector<std::string>& files) {
  char name[16];
  for (int i = 0; i < kRecentFileCount; ++i) {
    snprintf(name, sizeof name, "File%d", i + 1);
    // Slots past the end are deleted, or a shortened list would keep its old tail.
    if (i < static_cast<int>(files.size()))
      SettingsWriteString(kRecentFilesKey, name, files[static_cast<size_t>(i)].c_str());
    else
      SettingsDeleteValue(kRecentFilesKey, name);
  }
}

}  // namespace

std::vector<std::string> RecentFiles() {
  std::vector<std::string> files;
  char name[16], path[kTextSize];
  for (int i = 0; i < kRecentFileCount; ++i) {
    snprintf(name, sizeof name, "File%d", i + 1);
    // Missing or empty slots are skipped, so with only File1 and File3 stored the result has two
    // adjacent entries.
    if (SettingsReadString(kRecentFilesKey, name, path, sizeof path) && path[0]) files.push_back(path);
  }
  return files;
}

void UpdateRecentFilesMenu() {
  std::vector<std::string> files = RecentFiles();
  for (int i = 0; i < kRecentFileCount; ++i) {
    // Relies on the command ids being consecutive from kCmdRecentFile1.
    int command = kCmdRecentFile1 + i;
    bool used = i < static_cast<int>(files.size());
    std::string text;
    if (used) {
      // A "&" of the path would be taken as a mnemonic.
      std::string path = files[static_cast<size_t>(i)];
      // Resuming at + 2 steps over the doubled pair; at + 1 would find the same "&" forever.
      for (size_t at = path.find('&'); at != std::string::npos; at = path.find('&', at + 2)) path.insert(at, "&");
      text = "&" + std::to_string(i + 1) + " " + path;
    } else if (i == 0) {
      text = "(none)";
    }
    MenuSetItemText(command, text.c_str());
    MenuShowItem(command, used || i == 0);
    MenuEnableItem(command, used);
  }
}

void EnableRecentFiles() {
  enabled = true;
  UpdateRecentFilesMenu();
}

void DisableRecentFiles() { enabled = false; }

void AddRecentFile(const char* path) {
  if (!enabled || !path || !path[0]) return;
  std::vector<std::string> files = RecentFiles();
  // Paths match by exact text, so two spellings of one file stay separate entries.
  files.erase(std::remove(files.begin(), files.end(), std::string(path)), files.end());
  files.insert(files.begin(), path);
  if (files.size() > static_cast<size_t>(kRecentFileCount)) files.resize(kRecentFileCount);
  StoreRecentFiles(files);
  UpdateRecentFilesMenu();
}

void RemoveRecentFile(const char* path) {
  if (!enabled || !path) return;
  std::vector<std::string> files = RecentFiles();
  files.erase(std::remove(files.begin(), files.end(), std::string(path)), files.end());
  StoreRecentFiles(files);
  UpdateRecentFilesMenu();
}
