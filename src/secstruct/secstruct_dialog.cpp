// The secondary-structure dialog and command. The fields are checked here, so
// the job only ever sees a range of two numbers (or none) and a non-empty
// output path; the reference set itself is checked when the job reads it.
#include "secstruct/secstruct_dialog.h"

#include <algorithm>
#include <cstdio>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/job_dialogs.h"
#include "platform/directory.h"
#include "settings/help_topics.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "prepare/sample_parameters.h"
#include "prepare/units.h"
#include "secstruct/secstruct_checks.h"
#include "secstruct/secstruct_job.h"
#include "settings/app_settings.h"

// The state shared by the dialog and the command. StoreFields fills it once every field has passed
// its check, and SecstructCommand and RequestSample then build the job's request from it after the
// dialog has closed. Numbers are kept as typed text, so an empty string can stand for "not given".
SecstructDialogSettings SecstructDialogState;

namespace {

const char kParametersCaption[] = "Secondary structure parameters";

// The units of the list, after its first entry (the document's own).
const CdUnit kSecstructUnits[] = {CdUnit::Mdeg, CdUnit::DeltaA, CdUnit::DeltaEpsilon, CdUnit::MeanResidueEllipticity,
                                  CdUnit::MolarEllipticity};

void InputError(const char* text) {
  ShowMessageBox(text, kParametersCaption, MessageButtons::Ok, MessageIcon::Error);
}

// Gives the field's text without blanks and tabs at either end; a field of blanks alone comes back
// empty, so the callers need only one test for "nothing entered". For "  sp175 " b is 2 and e is
// 6, and five characters are kept.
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
  // Only the last extension goes, so "run.1.gen" becomes "run.1-secstruct.out". A dot in first
  // place is part of the name and stays, since cutting there would leave nothing.
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) name = "spectrum";
  // A directory from the settings replaces the document's own. The slashes at its end are then
  // dropped, as one is added when the parts are joined.
  if (AppSettings.OutputDirectory[0]) directory = AppSettings.OutputDirectory;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return (directory.empty() ? std::string() : directory + "/") + name + "-secstruct.out";
}

// The unit list and the sample's fields, from the open document's own header.
void FillSampleFields(Dialog* dialog) {
  const char* notation = SpectrumTable.header.dataNotation;
  CdUnit stated = CdUnit::DeltaEpsilon;
  std::string first = CdUnitFromNotation(notation, &stated)
                          ? std::string("As the document states (") + CdUnitName(stated) + ")"
                          : std::string("The document states none: choose one");
  // This entry takes index 0, so the unit at place i of kSecstructUnits stands at i + 1 in the
  // list. RequestSample relies on that shift.
  AddControlItem(dialog, kSecstructUnitList, first.c_str());
  for (CdUnit u : kSecstructUnits) AddControlItem(dialog, kSecstructUnitList, CdUnitNotation(u));
  SetControlSelection(dialog, kSecstructUnitList, 0);
  // Read as the Process menu's conversion reads them; the field takes a molar
  // concentration as "2e-05M", there being no molar box here.
  DocumentSample sample = DocumentSampleParameters();
  char text[64];
  FormatSampleConcentration(sample, text, sizeof text);
  SetControlText(dialog, kSecstructConcentrationEdit, text);
  FormatSampleNumber(sample.hasPathLength, sample.values.pathLength, text, sizeof text);
  SetControlText(dialog, kSecstructPathEdit, text);
}

void FillDialog(Dialog* dialog) {
  for (const std::string& name : BuiltinReferenceSetNames()) AddControlItem(dialog, kSecstructReferenceCombo, name.c_str());
  // The text is set directly instead of selecting an entry, because the reference may be a folder
  // that is not in the list of built-in sets.
  SetControlText(dialog, kSecstructReferenceCombo, SecstructDialogState.reference.c_str());
  // The list follows the order of kSecstructMethods, and StoreFields turns the selected index
  // straight back into a method. Sorting the list or leaving an entry out would select the wrong
  // one.
  for (int i = 0; i < kSecstructMethodCount; ++i) {
    std::string item = std::string(kSecstructMethods[i].title);
    if (kSecstructMethods[i].method == kDefaultSecstructMethod) item += " (default)";
    AddControlItem(dialog, kSecstructMethodList, item.c_str());
    if (kSecstructMethods[i].method == SecstructDialogState.method) SetControlSelection(dialog, kSecstructMethodList, i);
  }
  SetControlText(dialog, kSecstructFromEdit, SecstructDialogState.from.c_str());
  SetControlText(dialog, kSecstructToEdit, SecstructDialogState.to.c_str());
  SetControlText(dialog, kSecstructOutputEdit, ProposedOutput().c_str());
  FillSampleFields(dialog);
  SetControlText(dialog, kSecstructExcludeEdit, SecstructDialogState.exclude.c_str());
}

// Both readers must accept the text. The stored fields are read again with sscanf when the request
// is built, so a number that passes here is also read there, and value holds what sscanf gives.
bool ReadNumber(const std::string& text, double* value) {
  return !text.empty() && ParseNumber(text.c_str(), value) && sscanf(text.c_str(), "%lf", value) == 1;
}

// Start: checks and stores the fields. False (dialog stays open) after a message.
bool StoreFields(Dialog* dialog) {
  // All checks come before the first assignment to SecstructDialogState, so a refused field leaves
  // the earlier settings untouched.
  std::string reference = ControlText(dialog, kSecstructReferenceCombo);
  if (reference.empty()) {
    InputError("Name a reference set: sp175 or a folder holding\nspectra.dat and fractions.tsv.");
    return false;
  }
  std::string from = ControlText(dialog, kSecstructFromEdit), to = ControlText(dialog, kSecstructToEdit);
  if (!from.empty() || !to.empty()) {
    double a = 0, b = 0;
    // One filled field is enough to require both. The test is written as !(a < b), which refuses
    // equal limits and a NaN as well as reversed ones: 190 and 240 pass, 240 and 190 do not.
    if (!ReadNumber(from, &a) || !ReadNumber(to, &b) || !(a < b)) {
      InputError("The range needs two wavelengths in nm, the first below\nthe second, or none at all.");
      return false;
    }
  }
  std::string output = ControlText(dialog, kSecstructOutputEdit);
  // A length equal to kPathSize is refused too, as it would leave no room for the terminating
  // zero.
  if (output.empty() || output.size() >= static_cast<size_t>(kPathSize)) {
    InputError("Name the output file (at most 259 characters).");
    return false;
  }
  std::string concentration = ControlText(dialog, kSecstructConcentrationEdit);
  double value = 0;
  bool molar = false;
  if (!concentration.empty() && !ParseConcentration(concentration.c_str(), &value, &molar)) {
    InputError("The concentration needs a positive number in mg/ml,\nor in mol/l followed by M (2e-5M).");
    return false;
  }
  std::string path = ControlText(dialog, kSecstructPathEdit), mrw = ControlText(dialog, kSecstructMrwEdit),
              mw = ControlText(dialog, kSecstructMwEdit), residues = ControlText(dialog, kSecstructResiduesEdit);
  for (const std::string* field : {&path, &mrw, &mw}) {
    if (!field->empty() && !(ReadNumber(*field, &value) && value > 0)) {
      InputError("The path length and the weights need positive numbers,\nor nothing.");
      return false;
    }
  }
  int count = 0;
  char tail = 0;
  // The extra %c catches anything behind the number: "120" gives one conversion and passes, "120a"
  // gives two and is refused, and "1" is refused by the lower limit.
  if (!residues.empty() && !(sscanf(residues.c_str(), "%d%c", &count, &tail) == 1 && count >= 2)) {
    InputError("The number of residues needs a whole number of 2 or more,\nor nothing.");
    return false;
  }
  // With nothing selected, a negative index is raised to 0, the document's own unit.
  SecstructDialogState.unit = std::max(0, GetControlSelection(dialog, kSecstructUnitList));
  SecstructDialogState.concentration = concentration;
  SecstructDialogState.path = path;
  SecstructDialogState.mrw = mrw;
  SecstructDialogState.mw = mw;
  SecstructDialogState.residues = residues;
  SecstructDialogState.exclude = ControlText(dialog, kSecstructExcludeEdit);
  int method = GetControlSelection(dialog, kSecstructMethodList);
  SecstructDialogState.reference = reference;
  // An index outside the method table falls back to the default method, so the table is never read
  // past its ends.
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
  // A slash is what tells a folder from a built-in name; a folder typed without one is treated as
  // a name here.
  bool isFolder = current.find('/') != std::string::npos;
  CopyText(folder, sizeof folder, isFolder ? current.c_str() : AppSettings.DataDirectory);
  // The field changes only when a folder was chosen; otherwise it keeps its text.
  if (SelectDirectory(folder, sizeof folder)) SetControlText(dialog, kSecstructReferenceCombo, folder);
}

void ShowSecstructHelp() { OpenHelpTopic("Job_control_Secondary_structure", HelpCommand::DisplayTopic, kPathSize); }

}  // namespace

void ResetSecstructDialogState() {
  // The values are matched to the members by position, so a member added to or moved within
  // SecstructDialogSettings needs the same change here.
  SecstructDialogState = SecstructDialogSettings{"sp175", kDefaultSecstructMethod, "", "", "", 0, "", "", "", "", "", ""};
}

bool SecstructDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      FillDialog(dialog);
      return true;
    case DialogEventKind::Command:
      if (event.controlId == kSecstructStart && event.notification == ControlNotification::Clicked) {
        // The dialog ends with 1 only after the fields were stored, and SecstructCommand runs the
        // job on no other value.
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

namespace {

// The request's sample and unit from the fields as stored.
void RequestSample(SecstructRequest* request) {
  const SecstructDialogSettings& st = SecstructDialogState;
  // Entry 0 leaves unitGiven as the caller initialised it. Entry 2 gives kSecstructUnits[1], that
  // is DeltaA. The upper bound is taken from the array itself, so a unit added there needs no
  // change here.
  if (st.unit > 0 && st.unit <= static_cast<int>(sizeof kSecstructUnits / sizeof kSecstructUnits[0])) {
    request->unitGiven = true;
    request->unit = kSecstructUnits[st.unit - 1];
  }
  if (!st.concentration.empty())
    ParseConcentration(st.concentration.c_str(), &request->sample.concentration, &request->sample.concentrationMolar);
  // On an empty string sscanf converts nothing and leaves its target alone, so a blank field keeps
  // the value the request started with. The contents need no second check because StoreFields has
  // made it.
  sscanf(st.path.c_str(), "%lf", &request->sample.pathLength);
  sscanf(st.mrw.c_str(), "%lf", &request->sample.meanResidueWeight);
  sscanf(st.mw.c_str(), "%lf", &request->sample.molecularWeight);
  sscanf(st.residues.c_str(), "%d", &request->sample.residues);
  request->exclude = SplitReferenceNames(st.exclude);
}

// The output's name with another extension.
std::string Beside(const std::string& output, const char* extension) {
  size_t slash = output.find_last_of('/');
  size_t dot = output.find_last_of('.');
  // A dot counts only behind the last slash. "/data/run.out" becomes "/data/run.tsv", while
  // "/data.old/run" has its dot in the folder's name and becomes "/data.old/run.tsv".
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? output.substr(0, dot) : output;
  return base + extension;
}

// What NRMSD alone would not tell: the warnings of the estimate, said once.
void TellWarnings(const std::vector<SecstructResult>& results) {
  std::string text;
  int shown = 0;
  for (const SecstructResult& r : results) {
    // A result without an estimate contributes its error as its one message, so a failed column is
    // told along with the warnings.
    for (const std::string& w : r.estimated ? r.estimate.warnings : std::vector<std::string>{r.error}) {
      // Counting goes on past the fifth message although no more text is added. With eight
      // messages, five are shown and the last line says that 3 more are in the output.
      if (++shown > 5) continue;
      text += (results.size() > 1 ? r.name + ": " : std::string()) + w + "\n\n";
    }
  }
  if (shown == 0) return;
  if (shown > 5) text += "... " + std::to_string(shown - 5) + " more in the output.";
  if (text.size() > static_cast<size_t>(kMaxTextLength)) text.resize(static_cast<size_t>(kMaxTextLength));
  ShowMessageBox(text.c_str(), kSecstructCaption, MessageButtons::Ok, MessageIcon::Warning);
}

}  // namespace

void SecstructCommand() {
  const DocumentKind kind = SpectrumTable.documentKind;
  if (kind != DocumentKind::Spectrum && kind != DocumentKind::Data) return;
  // The output replaces the document; the spectrum itself is taken as shown.
  if (AskToSaveChanges(kind == DocumentKind::Data ? "Save data file" : "Save spectrum file") == 2) return;
  // An empty reference means the state was never filled, since StoreFields refuses one. Later
  // openings therefore keep the last settings.
  if (SecstructDialogState.reference.empty()) ResetSecstructDialogState();
  if (RunDialog(kSecstructDialogTemplate, SecstructDialog, nullptr) != 1) return;
  SecstructRequest request{};
  request.reference = SecstructDialogState.reference;
  request.method = SecstructDialogState.method;
  // Testing from alone is enough, as StoreFields accepts both limits or neither. Without them the
  // request keeps its initial limits.
  if (!SecstructDialogState.from.empty()) {
    sscanf(SecstructDialogState.from.c_str(), "%lf", &request.from);
    sscanf(SecstructDialogState.to.c_str(), "%lf", &request.to);
  }
  request.outputFile = SecstructDialogState.outputFile;
  RequestSample(&request);
  // WriteSecstructTable picks its separator from the extension, so the two names give a
  // tab-separated and a comma-separated copy of one table.
  if (kind == DocumentKind::Data) request.tableFiles = {Beside(request.outputFile, ".tsv"), Beside(request.outputFile, ".csv")};
  std::vector<SecstructResult> results;
  bool ok = false;
  // The job's own success is carried out of the lambda in ok, apart from the outcome of running
  // it. Warnings are told only when both are good.
  if (RunJobFromWindow(kSecstructCaption, [&] { ok = RunSecstructJob(request, nullptr, nullptr, &results); }) ==
      JobOutcome::Finished && ok)
    TellWarnings(results);
}
