// Defaults of the configuration file for a first start. Nothing else writes the
// file: an existing file, readable or not, is left as it is.
#include "app/first_start.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "document/text_file_writer.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a quoted path that may start
// with $HOME. Empty when absent or not of that form.
std::string DocumentsFromUserDirs(const std::string& home) {
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string file = config && config[0] == '/' ? std::string(config) : home + "/.config";
  std::ifstream in(file + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.find('"', key.size());
    if (end == std::string::npos) return std::string();
    std::string value = line.substr(key.size(), end - key.size());
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    return value.empty() || value[0] != '/' ? std::string() : value;
  }
  return std::string();
}

}  // namespace

std::string UserDocumentsFolder() {
  const char* home = getenv("HOME");
  if (!home || home[0] != '/') return std::string();
  std::string documents = DocumentsFromUserDirs(home);
  if (!documents.empty() && IsDirectory(documents)) return WithSlash(documents);
  if (IsDirectory(std::string(home) + "/Documents")) return WithSlash(std::string(home) + "/Documents");
  return WithSlash(home);
}

bool WriteDefaultConfigurationFile(const char* path) {
  std::string documents = UserDocumentsFolder();
  TextFileWriter writer;
  if (!BeginTextFile(&writer, path)) return false;
  WriteText(&writer, "[Configuration]\n");
  WriteText(&writer, "DefaultSpectrumDirectory=%s\n", documents.c_str());
  WriteText(&writer, "DefaultDataDirectory=%s\n", documents.c_str());
  WriteText(&writer, "DefaultOutputDirectory=%s\n", documents.c_str());
  WriteText(&writer, "HelpFilePath=\n");
  return FinishTextFile(&writer);
}
