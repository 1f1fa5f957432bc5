// The secondary-structure dialog and command. The fields are checked here, so
// the job only ever sees a range of two numbers (or none) and a non-empty
// output path; the reference set itself is checked when the job reads it.
#include "secstruct/secstruct_dialog.h"

#include <cstdio>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/directory.h"
#include "settings/help_topics.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "secstruct/secstruct_job.h"
#include "settings/app_settings.h"

SecstructDialogSettings SecstructDialogState;

namespace {

const char kParametersCaption[] = "Secondary structure parameters";

void InputError(const char* text) {
  ShowMessageBox(text, kParametersCaption, MessageButtons::Ok, MessageIcon::Error);
}

std::string ControlText(Dialog* dialog, int id) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  std::string s = text;
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The output proposed for the open document: its base name with
// "-secstruct.out", in the output directory (else beside the document).
std::string ProposedOutput() {
  std::string file = SpectrumTable.header.fileName;
  size_t slash = file.find_last_of("/\\");
  std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) name = "spectrum";
  if (AppSettings.OutputDirectory[0]) directory = AppSettings.OutputDirectory;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return (directory.empty() ? std::string() : directory + "/") + name + "-secstruct.out";
}

void FillDialog(Dialog* dialog) {
  for (const std::string& name : BuiltinReferenceSetNames()) AddControlItem(dialog, kSecstructReferenceCombo, name.c_str());
  SetControlText(dialog, kSecstructReferenceCombo, SecstructDialogState.reference.c_str());
  for (int i = 0; i < kSecstructMethodCount; ++i) {
    std::string item = std::string(kSecstructMethods[i].title);
    if (kSecstructMethods[i].method == kDefaultSecstructMethod) item += " (default)";
    AddControlItem(dialog, kSecstructMethodList, item.c_str());
    if (kSecstructMethods[i].method == SecstructDialogState.method) SetControlSelection(dialog, kSecstructMethodList, i);
  }
  SetControlText(dialog, kSecstructFromEdit, SecstructDialogState.from.c_str());
  SetControlText(dialog, kSecstructToEdit, SecstructDialogState.to.c_str());
  SetControlText(dialog, kSecstructOutputEdit, ProposedOutput().c_str());
}

bool ReadNumber(const std::string& text, double* value) {
  return !text.empty() && ParseNumber(text.c_str(), value) && sscanf(text.c_str(), "%lf", value) == 1;
}

// Start: checks and stores the fields. False (dialog stays open) after a message.
bool StoreFields(Dialog* dialog) {
  std::string reference = ControlText(dialog, kSecstructReferenceCombo);
  if (reference.empty()) {
    InputError("Name a reference set: sp175 or a folder holding\nspectra.dat and fractions.tsv.");
    return false;
  }
  std::string from = ControlText(dialog, kSecstructFromEdit), to = ControlText(dialog, kSecstructToEdit);
  if (!from.empty() || !to.empty()) {
    double a = 0, b = 0;
    if (!ReadNumber(from, &a) || !ReadNumber(to, &b) || !(a < b)) {
      InputError("The range needs two wavelengths in nm, the first below\nthe second, or none at all.");
      return false;
    }
  }
  std::string output = ControlText(dialog, kSecstructOutputEdit);
  if (output.empty() || output.size() >= static_cast<size_t>(kPathSize)) {
    InputError("Name the output file (at most 259 characters).");
    return false;
  }
  int method = GetControlSelection(dialog, kSecstructMethodList);
  SecstructDialogState.reference = reference;
  SecstructDialogState.method = method >= 0 && method < kSecstructMethodCount ? kSecstructMethods[method].method
                                                                              : kDefaultSecstructMethod;
  SecstructDialogState.from = from;
  SecstructDialogState.to = to;
  SecstructDialogState.outputFile = output;
  return true;
}

// The folder chooser starts in the folder the field names; a built-in name is
// no folder, so it then starts in the data directory.
void ChooseReferenceFolder(Dialog* dialog) {
  char folder[kPathSize];
  std::string current = ControlText(dialog, kSecstructReferenceCombo);
  bool isFolder = current.find('/') != std::string::npos;
  CopyText(folder, sizeof folder, isFolder ? current.c_str() : AppSettings.DataDirectory);
  if (SelectDirectory(folder, sizeof folder)) SetControlText(dialog, kSecstructReferenceCombo, folder);
}

void ShowSecstructHelp() { OpenHelpTopic("Job_control_Secondary_structure", HelpCommand::DisplayTopic, kPathSize); }

}  // namespace

void ResetSecstructDialogState() {
  SecstructDialogState = SecstructDialogSettings{"sp175", kDefaultSecstructMethod, "", "", ""};
}

bool SecstructDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      FillDialog(dialog);
      return true;
    case DialogEventKind::Command:
      if (event.controlId == kSecstructStart && event.notification == ControlNotification::Clicked) {
        if (StoreFields(dialog)) EndDialog(dialog, 1);
        return true;
      }
      if (event.controlId == kSecstructFolderButton && event.notification == ControlNotification::Clicked) {
        ChooseReferenceFolder(dialog);
        return true;
      }
      if (event.controlId == kSecstructCancel && event.notification == ControlNotification::Clicked) {
        EndDialog(dialog, kDialogClosed);
        return true;
      }
      if (event.controlId == kDialogHelpButton && event.notification == ControlNotification::Clicked) {
        ShowSecstructHelp();
        return true;
      }
      return false;
    case DialogEventKind::Help:
      ShowSecstructHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

void SecstructCommand() {
  if (SpectrumTable.documentKind != DocumentKind::Spectrum) return;
  // The output replaces the document; the spectrum itself is taken as shown.
  if (AskToSaveChanges("Save spectrum file") == 2) return;
  if (SecstructDialogState.reference.empty()) ResetSecstructDialogState();
  if (RunDialog(kSecstructDialogTemplate, SecstructDialog, nullptr) != 1) return;
  SecstructRequest request{};
  request.reference = SecstructDialogState.reference;
  request.method = SecstructDialogState.method;
  if (!SecstructDialogState.from.empty()) {
    sscanf(SecstructDialogState.from.c_str(), "%lf", &request.from);
    sscanf(SecstructDialogState.to.c_str(), "%lf", &request.to);
  }
  request.outputFile = SecstructDialogState.outputFile;
  RunJobWithProgress(kSecstructCaption, [&request] { RunSecstructJob(request); });
}
