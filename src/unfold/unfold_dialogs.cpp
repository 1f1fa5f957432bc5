// The unfolding and singular-value dialogs. A field is read into the request as
// typed, a text that is no number as NaN, so that the request's own check gives
// the same message the command line gives for the same mistake.
#include "unfold/unfold_dialogs.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/dialog_memory.h"
#include "jobs/job_dialogs.h"
#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "settings/help_topics.h"
#include "unfold/unfold_job.h"

// These outlive the dialogs: Start writes the fields here, and the command rebuilds its request
// from them once the dialog has closed.
UnfoldDialogSettings UnfoldDialogState;
SvdDialogSettings SvdDialogState;

namespace {

const char* const kModelItems[] = {"Thermal: against temperature", "Chemical: against denaturant"};
const char* const kUnitItems[] = {"As the file states it", ("\xC2\xB0" "C"), "K", "M (mol/L)"};
// Indexed by the selection in the unit list, so the order must match kUnitItems entry for entry.
const UnfoldAxisUnit kUnits[] = {UnfoldAxisUnit::FromFile, UnfoldAxisUnit::Celsius, UnfoldAxisUnit::Kelvin,
                                 UnfoldAxisUnit::Molar};
constexpr int kModelCount = 2, kUnitCount = 4;

// The output of a run replaces the document: proposed in the folder of the
// dialog's last output (beside the document before the first) under the
// document's base name with this suffix.
std::string ProposedOutput(const char* suffix, const char* rememberedFolder) {
  // "/data/run.1.dat" with "-unfold.out" proposes "run.1-unfold.out": just the last extension
  // goes, and a dot that opens the name is kept. A document without a file name gives "curve".
  // Trailing slashes are stripped from the folder, but a lone "/" stays.
  std::string file = SpectrumTable.header.fileName;
  const size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) name = "curve";
  std::string directory = RememberedFolder(rememberedFolder, file.c_str());
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return JoinDirectory(directory, name + suffix);
}

// Trims spaces and tabs at both ends, so a field holding nothing else comes back empty, which the
// request builders treat as left blank.
std::string ControlText(Dialog* dialog, int id) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  std::string s = text;
  const size_t b = s.find_first_not_of(" \t");
  const size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The number a field holds, NaN when it holds anything else.
double FieldNumber(const std::string& text) {
  char* end = nullptr;
  const double v = strtod(text.c_str(), &end);
  // The whole text must be consumed, so "280nm" gives NaN, as do "inf" and a number too large for
  // a double. The empty text needs its own test because strtod stops at its terminator and would
  // pass it as 0.
  if (text.empty() || *end != '\0' || !std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

void ShowProblem(const char* caption, const std::string& text) {
  ShowMessageBox(text.c_str(), caption, MessageButtons::Ok, MessageIcon::Error);
}

void OpenUnfoldHelp() { OpenHelpTopic("Job_control_Unfolding", HelpCommand::DisplayTopic, kPathSize); }

// dCp belongs to the thermal model, the temperature of the experiment to the
// chemical one.
void EnableModelFields(Dialog* dialog) {
  // Anything but entry 1 counts as thermal, the same rule UnfoldRequestOf applies, so the enabled
  // fields are those the request will use.
  const bool thermal = GetControlSelection(dialog, kUnfoldModelList) != 1;
  EnableControl(dialog, kUnfoldHeatCapacityEdit, thermal);
  EnableControl(dialog, kUnfoldFitHeatCapacity, thermal);
  EnableControl(dialog, kUnfoldTemperatureEdit, !thermal);
}

// The fields as the last Start left them, in this or an earlier session.
void RecallUnfoldFields() {
  // The names must match those in RememberUnfoldFields, or a field would not come back. The output
  // file is not among them; StartUnfold remembers its folder separately.
  UnfoldDialogSettings& s = UnfoldDialogState;
  s.model = RememberedCount("UnfoldModel", s.model);
  s.unit = RememberedCount("UnfoldUnit", s.unit);
  s.wavelength = RememberedText("UnfoldWavelength", s.wavelength.c_str());
  s.from = RememberedText("UnfoldFrom", s.from.c_str());
  s.to = RememberedText("UnfoldTo", s.to.c_str());
  s.heatCapacity = RememberedText("UnfoldHeatCapacity", s.heatCapacity.c_str());
  s.fitHeatCapacity = RememberedCount("UnfoldFitHeatCapacity", s.fitHeatCapacity ? 1 : 0) != 0;
  s.temperature = RememberedText("UnfoldTemperature", s.temperature.c_str());
  s.values = RememberedText("UnfoldValues", s.values.c_str());
}

void RememberUnfoldFields() {
  const UnfoldDialogSettings& s = UnfoldDialogState;
  RememberCount("UnfoldModel", s.model);
  RememberCount("UnfoldUnit", s.unit);
  RememberText("UnfoldWavelength", s.wavelength.c_str());
  RememberText("UnfoldFrom", s.from.c_str());
  RememberText("UnfoldTo", s.to.c_str());
  RememberText("UnfoldHeatCapacity", s.heatCapacity.c_str());
  RememberCount("UnfoldFitHeatCapacity", s.fitHeatCapacity ? 1 : 0);
  RememberText("UnfoldTemperature", s.temperature.c_str());
  RememberText("UnfoldValues", s.values.c_str());
}

void FillUnfoldDialog(Dialog* dialog) {
  RecallUnfoldFields();
  const UnfoldDialogSettings& s = UnfoldDialogState;
  for (const char* item : kModelItems) AddControlItem(dialog, kUnfoldModelList, item);
  // The index comes from remembered settings and may lie outside the list, in which case the first
  // entry is selected.
  SetControlSelection(dialog, kUnfoldModelList, s.model >= 0 && s.model < kModelCount ? s.model : 0);
  for (const char* item : kUnitItems) AddControlItem(dialog, kUnfoldUnitList, item);
  SetControlSelection(dialog, kUnfoldUnitList, s.unit >= 0 && s.unit < kUnitCount ? s.unit : 0);
  SetControlText(dialog, kUnfoldWavelengthEdit, s.wavelength.c_str());
  SetControlText(dialog, kUnfoldFromEdit, s.from.c_str());
  SetControlText(dialog, kUnfoldToEdit, s.to.c_str());
  SetControlText(dialog, kUnfoldHeatCapacityEdit, s.heatCapacity.c_str());
  SetControlChecked(dialog, kUnfoldFitHeatCapacity, s.fitHeatCapacity);
  SetControlText(dialog, kUnfoldTemperatureEdit, s.temperature.c_str());
  SetControlText(dialog, kUnfoldValuesEdit, s.values.c_str());
  SetControlText(dialog, kUnfoldOutputEdit, ProposedOutput("-unfold.out", kUnfoldFolderValue).c_str());
  // Must follow the selection of the model above, which it reads back from the list.
  EnableModelFields(dialog);
}

// Disabled fields are stored as well, so a heat capacity typed for the thermal model survives a
// run with the chemical one; UnfoldRequestOf ignores what the chosen model does not use.
void StoreUnfoldFields(Dialog* dialog) {
  UnfoldDialogSettings& s = UnfoldDialogState;
  s.model = GetControlSelection(dialog, kUnfoldModelList);
  s.unit = GetControlSelection(dialog, kUnfoldUnitList);
  s.wavelength = ControlText(dialog, kUnfoldWavelengthEdit);
  s.from = ControlText(dialog, kUnfoldFromEdit);
  s.to = ControlText(dialog, kUnfoldToEdit);
  s.heatCapacity = ControlText(dialog, kUnfoldHeatCapacityEdit);
  s.fitHeatCapacity = IsControlChecked(dialog, kUnfoldFitHeatCapacity);
  s.temperature = ControlText(dialog, kUnfoldTemperatureEdit);
  s.values = ControlText(dialog, kUnfoldValuesEdit);
}

// Translates the stored texts without reporting anything itself. StartUnfold calls it to check the
// fields and UnfoldCommand calls it again to run, so both see the same request as long as the
// state and the output are unchanged. A wavelength of "222" is given as 222, "abc" is given as
// NaN, and an empty field counts as not given.
UnfoldRequest UnfoldRequestOf(const UnfoldDialogSettings& s, const std::string& output) {
  UnfoldRequest r;
  r.inputFile = SpectrumTable.header.fileName;
  r.settings.model = s.model == 1 ? UnfoldModel::Chemical : UnfoldModel::Thermal;
  r.axisUnit = kUnits[s.unit >= 0 && s.unit < kUnitCount ? s.unit : 0];
  r.wavelengthGiven = !s.wavelength.empty();
  if (r.wavelengthGiven) r.wavelength = FieldNumber(s.wavelength);
  // One filled bound is enough to make the range count as given; the empty one then becomes NaN
  // instead of being quietly ignored.
  r.rangeGiven = !s.from.empty() || !s.to.empty();
  if (r.rangeGiven) {
    r.from = FieldNumber(s.from);
    r.to = FieldNumber(s.to);
  }
  const bool thermal = r.settings.model == UnfoldModel::Thermal;
  r.settings.fitHeatCapacity = thermal && s.fitHeatCapacity;
  // A blank heat capacity means 0 and a blank temperature means 25, whereas unreadable text in
  // either becomes NaN.
  if (thermal) r.settings.heatCapacity = s.heatCapacity.empty() ? 0.0 : FieldNumber(s.heatCapacity);
  if (!thermal) r.settings.temperature = s.temperature.empty() ? 25.0 : FieldNumber(s.temperature);
  // A list that cannot be parsed is replaced by a single NaN, because leaving it empty would look
  // like a field left blank.
  if (!s.values.empty() && !ParseValueList(s.values, &r.values)) r.values = {std::numeric_limits<double>::quiet_NaN()};
  r.outputFile = output;
  return r;
}

// The request checked; its problem shown and false when it cannot run.
bool CheckedRequest(const char* caption, const std::string& problem, const std::string& output) {
  // The request's own problem is shown before a missing output name, so the user sees one message
  // at a time.
  if (!problem.empty()) {
    ShowProblem(caption, problem);
    return false;
  }
  if (output.empty()) {
    ShowProblem(caption, "Please name the output file.");
    return false;
  }
  return true;
}

// Set just before a dialog ends with 1, the one result on which the commands go on to read them.
std::string unfoldOutput, svdOutput;  // the output the dialog ended with

// The fields and the output folder are remembered before the check, so even a refused entry is
// there next time. A refusal returns without EndDialog, which leaves the dialog open for
// correction.
void StartUnfold(Dialog* dialog) {
  StoreUnfoldFields(dialog);
  RememberUnfoldFields();
  const std::string output = ControlText(dialog, kUnfoldOutputEdit);
  RememberText(kUnfoldFolderValue, DirectoryOf(output.c_str()).c_str());
  const UnfoldRequest request = UnfoldRequestOf(UnfoldDialogState, output);
  if (!CheckedRequest(kUnfoldCaption, ValidateUnfoldRequest(request), output)) return;
  unfoldOutput = output;
  EndDialog(dialog, 1);
}

SvdRequest SvdRequestOf(const SvdDialogSettings& s, const std::string& output) {
  SvdRequest r;
  r.inputFile = SpectrumTable.header.fileName;
  r.rangeGiven = !s.from.empty() || !s.to.empty();
  if (r.rangeGiven) {
    r.from = FieldNumber(s.from);
    r.to = FieldNumber(s.to);
  }
  // Takes a whole number of magnitude below 1000 and turns anything else into 0: "5" gives 5,
  // while "3.5", "abc" and a blank give 0. The tests come before the cast because converting NaN
  // or an oversized double to int is undefined.
  const double basis = FieldNumber(s.basis);
  r.basisCount = std::isfinite(basis) && basis == std::floor(basis) && std::fabs(basis) < 1000 ? static_cast<int>(basis)
                                                                                                : 0;
  r.outputFile = output;
  return r;
}

// Follows the same order as StartUnfold: store, remember, check, and close the dialog only if the
// check passed.
void StartSvd(Dialog* dialog) {
  SvdDialogState.from = ControlText(dialog, kSvdFromEdit);
  SvdDialogState.to = ControlText(dialog, kSvdToEdit);
  SvdDialogState.basis = ControlText(dialog, kSvdBasisEdit);
  RememberText("SvdFrom", SvdDialogState.from.c_str());
  RememberText("SvdTo", SvdDialogState.to.c_str());
  RememberText("SvdBasis", SvdDialogState.basis.c_str());
  const std::string output = ControlText(dialog, kSvdOutputEdit);
  RememberText(kSvdFolderValue, DirectoryOf(output.c_str()).c_str());
  if (!CheckedRequest(kSvdCaption, ValidateSvdRequest(SvdRequestOf(SvdDialogState, output)), output)) return;
  svdOutput = output;
  EndDialog(dialog, 1);
}

// The jobs read the document's file: unsaved changes are saved first, and a
// document without a file cannot run. False when the command must stop.
bool DocumentReadyForRun(const char* caption) {
  // Kept from before the question and put back on the answers 2 and 7, so a stopped command leaves
  // the document marked as it was.
  const int modified = SpectrumTable.modified;
  const int answer =
      AskToSaveChanges(SpectrumTable.documentKind == DocumentKind::Data ? "Save data file" : "Save spectrum file");
  if (answer == 2 || answer == 7) {
    SpectrumTable.modified = modified;
    return false;
  }
  // Tested after the question, so that a file name gained by saving counts.
  if (SpectrumTable.header.fileName[0] == '\0') {
    ShowProblem(caption, "Please save the document first: the run reads its file.");
    return false;
  }
  return true;
}

// A run that refused its input leaves that input open as the user had it.
void RunFromWindow(const char* caption, const std::function<bool()>& job) {
  // The name is copied because the document may be replaced while the job runs, and the header
  // would then no longer hold it. The input is reopened just when the run finished but the job
  // returned false; after any other outcome the window is left as it stands.
  const std::string document = SpectrumTable.header.fileName;
  bool done = false;
  if (RunJobFromWindow(caption, [&] { done = job(); }) == JobOutcome::Finished && !done) {
    CloseDocument(true);
    OpenDocumentPath(document.c_str());
  }
}

// Shared by both dialogs. True means the event was dealt with, not that the dialog closed: onStart
// ends it itself when the request passes. Notifications other than clicks are refused first, so a
// change in an edit field cannot trigger a button.
bool HandleButtons(Dialog* dialog, const DialogEvent& event, int start, int cancel, void (*onStart)(Dialog*)) {
  if (event.notification != ControlNotification::Clicked) return false;
  if (event.controlId == start) {
    onStart(dialog);
    return true;
  }
  if (event.controlId == cancel) {
    EndDialog(dialog, kDialogClosed);
    return true;
  }
  if (event.controlId == kDialogHelpButton) {
    OpenUnfoldHelp();
    return true;
  }
  return false;
}

bool DocumentFitsJobs() {
  return SpectrumTable.documentKind == DocumentKind::Spectrum || SpectrumTable.documentKind == DocumentKind::Data;
}

}  // namespace

// Resets the states in memory but not the remembered values, which the dialogs read again when
// they open.
void ResetUnfoldDialogStates() {
  UnfoldDialogState = UnfoldDialogSettings{};
  SvdDialogState = SvdDialogSettings{};
}

bool UnfoldDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      FillUnfoldDialog(dialog);
      return true;
    case DialogEventKind::Command:
      // Handled ahead of HandleButtons, which turns down anything that is not a click.
      if (event.controlId == kUnfoldModelList && event.notification == ControlNotification::SelectionChanged) {
        EnableModelFields(dialog);
        return true;
      }
      return HandleButtons(dialog, event, kUnfoldStart, kUnfoldCancel, StartUnfold);
    case DialogEventKind::Help:
      OpenUnfoldHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

bool SvdDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      // Recalled into the state first and shown from there, so the fields and SvdDialogState agree
      // from the start.
      SvdDialogState.from = RememberedText("SvdFrom", SvdDialogState.from.c_str());
      SvdDialogState.to = RememberedText("SvdTo", SvdDialogState.to.c_str());
      SvdDialogState.basis = RememberedText("SvdBasis", SvdDialogState.basis.c_str());
      SetControlText(dialog, kSvdFromEdit, SvdDialogState.from.c_str());
      SetControlText(dialog, kSvdToEdit, SvdDialogState.to.c_str());
      SetControlText(dialog, kSvdBasisEdit, SvdDialogState.basis.c_str());
      SetControlText(dialog, kSvdOutputEdit, ProposedOutput("-svd.out", kSvdFolderValue).c_str());
      return true;
    case DialogEventKind::Command:
      return HandleButtons(dialog, event, kSvdStart, kSvdCancel, StartSvd);
    case DialogEventKind::Help:
      OpenUnfoldHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

// The document is settled before the dialog opens, because the proposed output and the request
// both take its file name. Each step that declines ends the command without starting a job.
void UnfoldCommand() {
  if (!DocumentFitsJobs() || !DocumentReadyForRun(kUnfoldCaption)) return;
  if (RunDialog(kUnfoldDialogTemplate, UnfoldDialog, nullptr) != 1) return;
  const UnfoldRequest request = UnfoldRequestOf(UnfoldDialogState, unfoldOutput);
  // The request is captured by value, so the job works on its own copy. The detailed result is
  // dropped here; the returned bool alone decides whether the input is reopened.
  RunFromWindow(kUnfoldCaption, [request] {
    UnfoldResult result;
    return RunUnfoldJob(request, &result);
  });
}

void SvdCommand() {
  if (!DocumentFitsJobs() || !DocumentReadyForRun(kSvdCaption)) return;
  if (RunDialog(kSvdDialogTemplate, SvdDialog, nullptr) != 1) return;
  // Built again from the state and output that StartSvd stored, since the request it checked was a
  // temporary.
  const SvdRequest request = SvdRequestOf(SvdDialogState, svdOutput);
  RunFromWindow(kSvdCaption, [request] {
    SvdJobResult result;
    return RunSvdJob(request, &result);
  });
}
