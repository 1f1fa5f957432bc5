// Folder selection, link resolution and folder listing, shared by both backends:
// the chooser itself is the file-chooser service in its directory mode.
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_chooser.h"
#include "platform/message_box.h"

namespace {

// Copies text with a trailing "/" into path when it fits; false leaves path as it was.
bool StoreFolder(const std::string& folder, char* path, size_t pathSize) {
  std::string text = folder;
  if (text.empty() || text.back() != '/') text += '/';
  if (text.size() + 1 > pathSize) return false;
  memcpy(path, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

int SelectDirectory(char* path, size_t pathSize) {
  if (!path || pathSize == 0) return 0;
  FileChooserRequest request{};
  request.mode = FileChooserMode::Directory;
  request.title = kSelectDirectoryTitle;
  request.filters = nullptr;
  request.filterCount = 0;
  request.filterIndex = 1;
  request.defaultExtension = nullptr;
  request.initialFolder = path;
  request.initialFileName = nullptr;
  FileChooserResult result = ShowFileChooser(request);
  if (result.outcome != FileChooserOutcome::Chosen) return 0;
  if (!StoreFolder(result.path, path, pathSize)) {
    // Cutting the path would name another folder; say so rather than do nothing.
    ShowMessageBox("The path of the chosen directory is too long.", kSelectDirectoryTitle, MessageButtons::Ok,
                   MessageIcon::Error);
    return 0;
  }
  return 1;
}

void ResolveDirectoryLink(char* path, size_t pathSize) {
  if (!path || pathSize == 0) return;
  std::string link = path;
  while (link.size() > 1 && link.back() == '/') link.pop_back();
  struct stat st;
  if (link.empty() || lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
  if (stat(link.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  char target[PATH_MAX];
  if (!realpath(link.c_str(), target)) return;
  StoreFolder(target, path, pathSize);
}

std::vector<std::string> ListFolderFiles(const char* folder) {
  std::vector<std::string> names;
  if (!folder || !*folder) return names;
  DIR* dir = opendir(folder);
  if (!dir) return names;
  std::string base = folder;
  if (base.back() != '/') base += '/';
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat st;
    if (stat((base + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
  }
  closedir(dir);
  return names;
}
