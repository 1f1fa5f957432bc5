// The job dialogs of the window: the deconvolution's input parameters and control
// constants, the fit's parameters and the test data generator, each starting its
// job behind the progress dialog, and what they share (the run from the window,
// the directory rows, the file lists).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/job_progress.h"

// Shows a job dialog modally over the main window (the run it starts resets the
// document and the menus of the main window). Returns the dialog's result.
int ShowJobDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure);

bool TarskInputDialog(Dialog* dialog, const DialogEvent& event);
bool TarskControlDialog(Dialog* dialog, const DialogEvent& event);
bool MixfitDialog(Dialog* dialog, const DialogEvent& event);
bool TestGeneratorDialog(Dialog* dialog, const DialogEvent& event);

// Runs a job behind the progress dialog. A cancelled run leaves the document it
// started from open again as its file holds it, and the user is told under the
// job's caption.
JobOutcome RunJobFromWindow(const char* caption, const std::function<void()>& job);

// Asks before a job replaces an existing file; true when the path is free or the
// user agreed. No sends the user back to the dialog.
bool ConfirmOverwrite(const char* path, const char* caption);

// Directory and file name joined with one "/" (none for an empty directory).
std::string JoinDirectory(const std::string& directory, const std::string& name);
// The directory part of a path with its trailing "/", empty when it has none.
std::string DirectoryOf(const char* path);
// The names of the ordinary files of a directory, hidden ones left out; with
// dataOnly, those ending in ".dat" in any letter case.
std::vector<std::string> ListDirectoryFiles(const std::string& directory, bool dataOnly);
// The directory chooser, starting at path; false (path unchanged) when cancelled.
bool PickDirectory(std::string* path);
