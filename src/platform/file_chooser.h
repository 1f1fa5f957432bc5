// Open and save file choosers: the core states title, filters, preselected
// filter, default extension, initial folder and file name; the backend shows a
// chooser (Qt) or answers from a test's script (headless).
#pragma once

#include <string>

struct FileFilter {
  const char* description;  // "Spectrum files (*.spf)"
  const char* pattern;      // "*.spf"
};

// Directory: the user picks an existing folder; the path comes back without a
// trailing separator (SelectDirectory in platform/directory.h adds it).
enum class FileChooserMode { Open, Save, Directory };

struct FileChooserRequest {
  FileChooserMode mode;
  const char* title;
  const FileFilter* filters;
  int filterCount;
  int filterIndex;               // preselected filter, 1-based
  const char* defaultExtension;  // without the dot; null or "*": none is added
  const char* initialFolder;     // null or empty: the chooser's own choice; Directory: the folder shown first
  const char* initialFileName;   // text of the file name field; may hold a folder
  bool askBeforeOverwrite;       // save: confirm before an existing file is replaced
  bool fileMustExist;            // open: only an existing file can be chosen
  bool showHidden;               // hidden files are listed
};

enum class FileChooserOutcome { Chosen, Cancelled, Failed };

struct FileChooserResult {
  FileChooserOutcome outcome;
  std::string path;     // Chosen: the full path
  int filterIndex;      // Chosen: the filter in force, 1-based
  int errorNumber;      // Failed: the backend's error number
};

FileChooserResult ShowFileChooser(const FileChooserRequest& request);
