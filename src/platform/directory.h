// Folders as the core sees them: choosing one (the desktop's folder chooser, or
// a test's script through the headless file chooser), resolving a folder that is
// a symbolic link, and listing the files of a folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The chooser's title; the headless backend answers choosers by title.
constexpr const char* kSelectDirectoryTitle = "Select directory";

// Shows the folder chooser starting in path (its last component is taken as a
// folder too, with or without a trailing "/"). When the user confirms, path
// becomes the chosen folder followed by "/" and 1 is returned; on cancel, or
// when the chosen folder does not fit pathSize bytes, path is left as it was and
// 0 is returned.
int SelectDirectory(char* path, size_t pathSize);

// When path (trailing "/" ignored) is a symbolic link to a folder, replaces it by
// the link's resolved target followed by "/". Anything else, or a target that
// does not fit pathSize bytes, leaves path unchanged.
void ResolveDirectoryLink(char* path, size_t pathSize);

// Names of the ordinary files of folder (symbolic links to files count as
// files), without folders and without hidden names (starting with "."), in the
// order the file system gives them. Empty when the folder cannot be read.
std::vector<std::string> ListFolderFiles(const char* folder);
