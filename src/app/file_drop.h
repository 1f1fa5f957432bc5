// Files dropped on the window and files of the recent-files list: opened as
// File > Open does, without the chooser.
#pragma once

#include <string>
#include <vector>

// The files in order. An open data matrix takes them all as added spectra (as the
// selection dialog's OK adds its files); otherwise the first file is opened (after
// the save question) and, when it opened a spectrum or data document, the others
// are added to it.
void DropFiles(const std::vector<std::string>& paths);
// Entry index of the recent-files list: opened after the save question; a file
// that is gone is reported and taken off the list.
void OpenRecentFile(int index);
// Loads each file into the open document in order, as the selection dialog's OK
// does: every load that succeeds marks the document modified and makes the
// current row drawn first.
void AddFilesToDocument(const std::vector<std::string>& paths);
