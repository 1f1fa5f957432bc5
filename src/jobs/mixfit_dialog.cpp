// The fit's dialog: the spectrum and data matrix files in their directories (the
// side that holds the open document is fixed to it), the two limits and the
// output file; Start runs the fit behind the progress dialog.
#include <cstdio>
#include <cstring>
#include <string>

#include "document/job_parameters.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/dialog_memory.h"
#include "jobs/job_dialogs.h"
#include "jobs/mixfit_job.h"
#include "settings/help_topics.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "settings/app_settings.h"

namespace {

// Copies the control's text out of a stack buffer of kTextSize characters into a string, so the
// result stays valid after the buffer is gone.
std::string ControlText(Dialog* dialog, int id) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  return text;
}

void InputError(const char* text) { ShowMessageBox(text, kMixfitInputCaption, MessageButtons::Ok, MessageIcon::Error); }

// Fills a file list with the files of directory and selects name when present.
void FillFileList(Dialog* dialog, int list, const std::string& directory, const std::string& name, bool dataOnly) {
  // The old entries go first, because the same list is filled again whenever another directory is
  // picked.
  ClearControlItems(dialog, list);
  for (const std::string& file : ListDirectoryFiles(directory, dataOnly)) AddControlItem(dialog, list, file.c_str());
  SetControlSelection(dialog, list, FindControlItem(dialog, list, name.c_str()));
}

// The list holds only the open document's file.
void FixFileList(Dialog* dialog, int list, const std::string& name) {
  ClearControlItems(dialog, list);
  // The index that AddControlItem gives back selects the new entry, so StartMixfit later reads the
  // document's name from this list as from a filled one.
  SetControlSelection(dialog, list, AddControlItem(dialog, list, name.c_str()));
}

// What the last Start left in the fields, for this and the next sessions.
const char kRememberedMaxSpectra[] = "MixfitMaxSpectra";
const char kRememberedMaxCombinations[] = "MixfitMaxCombinations";

// Fills the controls from MixfitParameters. The open document supplies one of the two inputs and
// the parameters of the last run the other; limits and output are filled for every document kind.
void FillMixfitDialog(Dialog* dialog) {
  MixfitParametersRecord& p = MixfitParameters;
  // The limits go into the shared record and not just the fields: StartMixfit falls back on the
  // record when a field holds no number.
  p.maxSubsetSize = RememberedCount(kRememberedMaxSpectra, p.maxSubsetSize);
  p.keptLimit = RememberedCount(kRememberedMaxCombinations, p.keptLimit);
  const char* document = SpectrumTable.header.fileName;
  std::string directory, name;
  switch (SpectrumTable.documentKind) {
    case DocumentKind::Data:
      SplitFilePath(p.spectrumFile, AppSettings.SpectrumDirectory, &directory, &name);
      // The spectrum row must be written to its controls before the next split, which reuses
      // directory and name for the data row.
      FillFileList(dialog, kMixfitSpectrumFile, directory, name, false);
      SetControlText(dialog, kMixfitSpectrumDirectory, directory.c_str());
      SplitFilePath(document, AppSettings.DataDirectory, &directory, &name);
      FixFileList(dialog, kMixfitDataFile, name);
      SetControlText(dialog, kMixfitDataDirectory, directory.c_str());
      // The data row is locked to the open document. StartMixfit still reads both disabled
      // controls, so the fit gets this document's path.
      EnableControl(dialog, kMixfitSelectDataDirectory, false);
      EnableControl(dialog, kMixfitDataFile, false);
      break;
    case DocumentKind::Spectrum:
      SplitFilePath(document, AppSettings.SpectrumDirectory, &directory, &name);
      FixFileList(dialog, kMixfitSpectrumFile, name);
      SetControlText(dialog, kMixfitSpectrumDirectory, directory.c_str());
      SplitFilePath(p.dataFile, AppSettings.DataDirectory, &directory, &name);
      FillFileList(dialog, kMixfitDataFile, directory, name, true);
      SetControlText(dialog, kMixfitDataDirectory, directory.c_str());
      EnableControl(dialog, kMixfitSelectSpectrumDirectory, false);
      EnableControl(dialog, kMixfitSpectrumFile, false);
      break;
    // With neither a data matrix nor a spectrum open, no file row is filled or locked.
    case DocumentKind::None:
    case DocumentKind::Output:
      break;
  }
  char text[kTextSize];
  FormatText(text, sizeof text, "%d", p.maxSubsetSize);
  SetControlText(dialog, kMixfitMaxSpectra, text);
  FormatText(text, sizeof text, "%d", p.keptLimit);
  SetControlText(dialog, kMixfitMaxCombinations, text);
  // Only an empty output name gets a default: document "sample.dat" gives "sample.out". After a
  // Start the record holds a full path, which is kept here even when another document is open.
  if (p.outputFile[0] == '\0') {
    char base[kPathSize];
    BaseNameOf(document, base, sizeof base);
    FormatText(p.outputFile, sizeof p.outputFile, "%s.out", base);
  }
  // The folder of the last run, or beside the open document before the first.
  std::string outputDirectory = RememberedFolder(kMixfitFolderValue, document);
  // outputDirectory counts only when p.outputFile is a bare name, such as the default made above;
  // a path with a directory keeps its own.
  SplitFilePath(p.outputFile, outputDirectory.c_str(), &directory, &name);
  SetControlText(dialog, kMixfitOutputFile, name.c_str());
  SetControlText(dialog, kMixfitOutputDirectory, directory.c_str());
}

// Copies the fields into the shared record and settings, checks them, then runs the fit. The
// copying comes before the checks, so a refused start keeps what was typed, and the dialog stays
// open for another try.
void StartMixfit(Dialog* dialog) {
  MixfitParametersRecord& p = MixfitParameters;
  std::string directory = ControlText(dialog, kMixfitSpectrumDirectory);
  CopyText(p.spectrumFile, kPathSize, JoinDirectory(directory, ControlText(dialog, kMixfitSpectrumFile)).c_str());
  CopyText(AppSettings.SpectrumDirectory, kPathSize, directory.c_str());
  directory = ControlText(dialog, kMixfitDataDirectory);
  CopyText(p.dataFile, kPathSize, JoinDirectory(directory, ControlText(dialog, kMixfitDataFile)).c_str());
  CopyText(AppSettings.DataDirectory, kPathSize, directory.c_str());
  directory = ControlText(dialog, kMixfitOutputDirectory);
  CopyText(p.outputFile, kPathSize, JoinDirectory(directory, ControlText(dialog, kMixfitOutputFile)).c_str());
  CopyText(AppSettings.OutputDirectory, kPathSize, directory.c_str());
  // A text that is not a number keeps the previous value; L is taken only once K
  // is good, as the dialog checks them in turn.
  sscanf(ControlText(dialog, kMixfitMaxSpectra).c_str(), "%d", &p.maxSubsetSize);
  // Scanned into a local first, because the check of K decides whether the record takes it.
  int keptLimit = p.keptLimit;
  sscanf(ControlText(dialog, kMixfitMaxCombinations).c_str(), "%d", &keptLimit);
  MixfitRequest request;
  CopyText(request.spectrumFile, kPathSize, p.spectrumFile);
  CopyText(request.dataFile, kPathSize, p.dataFile);
  CopyText(request.outputFile, kPathSize, p.outputFile);
  request.maxSubsetSize = p.maxSubsetSize;
  request.keptLimit = keptLimit;
  request.gridStep = AppSettings.DataFileThreshold;
  const char* error = MixfitRequestError(request);
  // This compares pointers, which works because MixfitRequestError returns the shared message
  // array itself. With K = 12 and L = 50 the record keeps its old L; with K = 4 and L = 500 it
  // takes 500, although the start is refused.
  if (error != kMixfitSubsetSizeMessage) p.keptLimit = keptLimit;
  RememberCount(kRememberedMaxSpectra, p.maxSubsetSize);
  RememberCount(kRememberedMaxCombinations, p.keptLimit);
  RememberText(kMixfitFolderValue, directory.c_str());
  if (error) {
    InputError(error);
    return;
  }
  // Asked only for limits that passed, so nobody confirms an overwrite for a run that cannot
  // start.
  if (!ConfirmOverwrite(request.outputFile, kMixfitInputCaption)) return;
  // The request is captured by value with its path arrays, so the job works on its own copy and
  // not on the shared record.
  RunJobFromWindow("Mixfit job control", [request] { RunMixfitJob(request); });
  EndDialog(dialog, 1);
}

// A Select button: the chosen directory goes into the row's edit and setting,
// and the row's list (if any) is filled from it.
void SelectRowDirectory(Dialog* dialog, int edit, char* setting, int list, bool dataOnly) {
  std::string directory = ControlText(dialog, edit);
  if (!PickDirectory(&directory)) return;
  CopyText(setting, kPathSize, directory.c_str());
  SetControlText(dialog, edit, setting);
  // No file name is carried over from the previous directory. The output row passes 0, as it has
  // no list.
  if (list != 0) FillFileList(dialog, list, directory, std::string(), dataOnly);
}

void OpenMixfitHelp() { OpenHelpTopic("Job_control_Mixfit", HelpCommand::DisplayTopic, kPathSize); }

}  // namespace

// Returns true for events handled here and false for the rest. The dialog ends with 1 after a run
// was started, and with 0 when it is left without one.
bool MixfitDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open: {
      int modified = SpectrumTable.modified;
      DocumentKind kind = SpectrumTable.documentKind;
      if (kind == DocumentKind::Data || kind == DocumentKind::Spectrum) {
        // The run closes the document and reads both inputs from disk, so edits that were not
        // saved would be missing from the fit.
        int answer = AskToSaveChanges(kind == DocumentKind::Data ? "Save data file" : "Save spectrum file");
        if (answer == 2 || answer == 7) {
          // The question may have changed the modified flag; it is put back because the document
          // stays open when the dialog is given up.
          SpectrumTable.modified = modified;
          EndDialog(dialog, 0);
          return true;
        }
      }
      FillMixfitDialog(dialog);
      return true;
    }
    case DialogEventKind::Command:
      // Other notifications, such as a changed selection, need no handling: StartMixfit reads
      // every field when it is clicked.
      if (event.notification != ControlNotification::Clicked) return false;
      switch (event.controlId) {
        case kMixfitStart:
          StartMixfit(dialog);
          return true;
        case kMixfitSelectSpectrumDirectory:
          SelectRowDirectory(dialog, kMixfitSpectrumDirectory, AppSettings.SpectrumDirectory, kMixfitSpectrumFile,
                             false);
          return true;
        case kMixfitSelectDataDirectory:
          SelectRowDirectory(dialog, kMixfitDataDirectory, AppSettings.DataDirectory, kMixfitDataFile, true);
          return true;
        case kMixfitSelectOutputDirectory:
          SelectRowDirectory(dialog, kMixfitOutputDirectory, AppSettings.OutputDirectory, 0, false);
          return true;
        case kMixfitCancel:
          EndDialog(dialog, 0);
          return true;
        case kDialogHelpButton:
          OpenMixfitHelp();
          return true;
        default:
          return false;
      }
    case DialogEventKind::Help:
      OpenMixfitHelp();
      return true;
    case DialogEventKind::Close:
      EndDialog(dialog, 0);
      return true;
  }
  return false;
}
