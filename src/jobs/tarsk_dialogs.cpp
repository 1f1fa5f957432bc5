// The deconvolution's dialogs: the input parameters (files, component count,
// large circles; Start runs the job behind the progress dialog) and the seven
// control constants. The rules of the fields are those velmora-cli applies too
// (tarsk_controls).
#include <cstdio>
#include <cstring>
#include <string>

#include "document/job_parameters.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/dialog_memory.h"
#include "jobs/job_dialogs.h"
#include "jobs/tarsk_controls.h"
#include "jobs/tarsk_job.h"
#include "settings/help_topics.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "settings/app_settings.h"
#include "unfold/unfold_job.h"

namespace {

void OpenTarskHelp() { OpenHelpTopic("Job_control_Tarskplus", HelpCommand::DisplayTopic, kPathSize); }

std::string ControlText(Dialog* dialog, int id, int size) {
  std::string text(static_cast<size_t>(size), '\0');
  GetControlText(dialog, id, text.data(), size);
  text.resize(strlen(text.c_str()));
  return text;
}

// The job needs the data matrix as stored: unsaved changes are saved first, and
// a matrix that has no file yet cannot be run. False when the dialog must close.
bool DocumentReadyForRun(const char* caption) {
  int modified = SpectrumTable.modified;
  int answer = AskToSaveChanges("Save data file");
  if (answer == 2 || answer == 7) {
    SpectrumTable.modified = modified;
    return false;
  }
  if (SpectrumTable.header.fileName[0] == '\0') {
    ShowMessageBox("Please save the data matrix first.", caption, MessageButtons::Ok, MessageIcon::Error);
    return false;
  }
  return true;
}

// What the last Start left in the fields, for this and the next sessions.
const char kRememberedComponents[] = "TarskComponents";
const char kRememberedLargeCircles[] = "TarskLargeCircles";

void FillTarskInput(Dialog* dialog) {
  TarskParametersRecord& p = TarskParameters;
  p.componentCount = RememberedCount(kRememberedComponents, p.componentCount);
  p.largeCircles = RememberedCount(kRememberedLargeCircles, p.largeCircles);
  char text[kTextSize];
  FormatText(text, sizeof text, "%d", p.componentCount);
  SetControlText(dialog, kTarskComponents, text);
  FormatText(text, sizeof text, "%d", p.largeCircles);
  SetControlText(dialog, kTarskLargeCircles, text);
  SetControlText(dialog, kTarskOutputDirectory,
                 RememberedFolder(kTarskFolderValue, SpectrumTable.header.fileName).c_str());
  if (p.outputFile[0] == '\0') {
    char base[kPathSize];
    BaseNameOf(SpectrumTable.header.fileName, base, sizeof base);
    FormatText(p.outputFile, sizeof p.outputFile, "%s.out", base);
  }
  SetControlText(dialog, kTarskOutputName, p.outputFile);
  SetControlText(dialog, kTarskInputFile, SpectrumTable.header.fileName);
  CopyText(p.inputFile, sizeof p.inputFile, SpectrumTable.header.fileName);
  // The singular values' count is a hint beside the field, never its value: the
  // user decides how many components the run looks for.
  const int suggested = SuggestedComponentsOfDocument();
  if (suggested > 0) {
    FormatText(text, sizeof text, "suggested: %d", suggested);
    SetControlText(dialog, kTarskSuggestion, text);
  }
}

// The dialogs keep their values in TarskParameters for the next opening; a run
// gets them as a request.
TarskRequest StoredRequest() {
  const TarskParametersRecord& p = TarskParameters;
  TarskRequest r;
  CopyText(r.inputFile, sizeof r.inputFile, p.inputFile);
  CopyText(r.outputFile, sizeof r.outputFile, p.outputFile);
  r.componentCount = p.componentCount;
  r.largeCircles = p.largeCircles;
  r.outerTolerance = p.outerTolerance;
  r.minimalEigenvalue = p.minimalEigenvalue;
  r.newtonTolerance = p.newtonTolerance;
  r.innerCircles = p.innerCircles;
  r.calculationTolerance = p.calculationTolerance;
  r.minimalDeviation = p.minimalDeviation;
  r.minimalInnerProduct = p.minimalInnerProduct;
  return r;
}

void StoreRequest(const TarskRequest& r) {
  TarskParametersRecord& p = TarskParameters;
  CopyText(p.inputFile, sizeof p.inputFile, r.inputFile);
  CopyText(p.outputFile, sizeof p.outputFile, r.outputFile);
  p.componentCount = r.componentCount;
  p.largeCircles = r.largeCircles;
  p.outerTolerance = r.outerTolerance;
  p.minimalEigenvalue = r.minimalEigenvalue;
  p.newtonTolerance = r.newtonTolerance;
  p.innerCircles = r.innerCircles;
  p.calculationTolerance = r.calculationTolerance;
  p.minimalDeviation = r.minimalDeviation;
  p.minimalInnerProduct = r.minimalInnerProduct;
}

void StartTarsk(Dialog* dialog) {
  TarskRequest request = StoredRequest();
  std::string components = ControlText(dialog, kTarskComponents, kTextSize);
  std::string circles = ControlText(dialog, kTarskLargeCircles, kTextSize);
  CopyText(AppSettings.OutputDirectory, kPathSize, ControlText(dialog, kTarskOutputDirectory, kPathSize).c_str());
  CopyText(request.outputFile, sizeof request.outputFile, ControlText(dialog, kTarskOutputName, kPathSize).c_str());
  CopyText(request.inputFile, sizeof request.inputFile, ControlText(dialog, kTarskInputFile, kPathSize).c_str());
  // Without an output directory (a first start without a configuration file) the
  // output goes beside the input file, never into the file-system root.
  std::string directory = AppSettings.OutputDirectory[0] ? AppSettings.OutputDirectory : DirectoryOf(request.inputFile);
  ComposeOutputPath(directory.c_str(), request.outputFile, sizeof request.outputFile);
  ScanTarskInputCounts(components.c_str(), circles.c_str(), &request);
  // What was typed stays for the next opening, even when a message follows.
  StoreRequest(request);
  RememberCount(kRememberedComponents, request.componentCount);
  RememberCount(kRememberedLargeCircles, request.largeCircles);
  RememberText(kTarskFolderValue, directory.c_str());
  if (!ShowTarskErrors(TarskRequestErrors(request))) return;
  if (!ConfirmOverwrite(request.outputFile, kTarskCaption)) return;
  RunJobFromWindow(kTarskCaption, [request] { RunTarskJob(request); });
  EndDialog(dialog, 1);
}

void SelectOutputDirectory(Dialog* dialog) {
  std::string directory = ControlText(dialog, kTarskOutputDirectory, kPathSize);
  if (!PickDirectory(&directory)) return;
  CopyText(AppSettings.OutputDirectory, kPathSize, directory.c_str());
  SetControlText(dialog, kTarskOutputDirectory, AppSettings.OutputDirectory);
}

}  // namespace

bool TarskInputDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      if (!DocumentReadyForRun(kTarskCaption)) {
        EndDialog(dialog, 0);
        return true;
      }
      FillTarskInput(dialog);
      return true;
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return false;
      switch (event.controlId) {
        case kTarskStart:
          StartTarsk(dialog);
          return true;
        case kTarskControlButton:
          RunDialog(kTarskControlDialogTemplate, TarskControlDialog, nullptr);
          return true;
        case kTarskSelectDirectory:
          SelectOutputDirectory(dialog);
          return true;
        case kTarskCancel:
          EndDialog(dialog, 0);
          return true;
        case kDialogHelpButton:
          OpenTarskHelp();
          return true;
        default:
          return false;
      }
    case DialogEventKind::Help:
      OpenTarskHelp();
      return true;
    case DialogEventKind::Close:
      EndDialog(dialog, 0);
      return true;
  }
  return false;
}

bool TarskControlDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open: {
      char texts[kTarskControlCount][kTextSize];
      FormatTarskControlConstants(StoredRequest(), texts);
      for (int i = 0; i < kTarskControlCount; ++i) SetControlText(dialog, kTarskControlEdits[i], texts[i]);
      return true;
    }
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return false;
      if (event.controlId == kTarskControlOk) {
        std::string read[kTarskControlCount];
        const char* texts[kTarskControlCount];
        for (int i = 0; i < kTarskControlCount; ++i) {
          read[i] = ControlText(dialog, kTarskControlEdits[i], kTextSize);
          texts[i] = read[i].c_str();
        }
        // Stored only when every constant is good.
        TarskRequest request = StoredRequest();
        ScanTarskControlConstants(texts, &request);
        if (ShowTarskErrors(TarskConstantErrors(request))) {
          StoreRequest(request);
          EndDialog(dialog, 1);
        }
        return true;
      }
      if (event.controlId == kTarskControlCancel) {
        EndDialog(dialog, 0);
        return true;
      }
      if (event.controlId == kDialogHelpButton) {
        OpenTarskHelp();
        return true;
      }
      return false;
    case DialogEventKind::Help:
      OpenTarskHelp();
      return true;
    case DialogEventKind::Close:
      EndDialog(dialog, 0);
      return true;
  }
  return false;
}
