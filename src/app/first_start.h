// The first start on a machine without a configuration file: the file is written
// once with defaults, so a new user is not greeted with an error.
#pragma once

#include <string>

// The user's documents folder ending in "/": XDG_DOCUMENTS_DIR of the desktop's
// user-dirs.dirs, else ~/Documents when it exists, else the home folder. Empty
// when there is no home folder.
std::string UserDocumentsFolder();
// Writes the [Configuration] section with the three default directories set to
// the documents folder and an empty HelpFilePath (the bundled help). False when
// the file cannot be written.
bool WriteDefaultConfigurationFile(const char* path);
