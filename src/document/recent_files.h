// The recent-files list of the File menu: the last files opened or saved, newest
// first, kept in the settings store. Only the program keeps it (velmora-cli opens
// and saves without touching it).
#pragma once

#include <string>
#include <vector>

// The value names "File1".."File8" of this key hold the paths, newest first.
extern const char* const kRecentFilesKey;

// Turns the tracking on (the program's start-up) and shows the stored list.
void EnableRecentFiles();
void DisableRecentFiles();
// Moves path to the top (a path already listed moves, others shift down, the
// ninth falls off), stores the list and updates the menu. Nothing while disabled.
void AddRecentFile(const char* path);
void RemoveRecentFile(const char* path);
std::vector<std::string> RecentFiles();
// The File menu's "Recent files" items: "&1 name" with the full path, unused
// items hidden; an empty list shows one grayed item.
void UpdateRecentFilesMenu();
