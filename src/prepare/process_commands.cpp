// The Process menu's dialogs and commands. Every field is checked before a
// step runs; a refused field keeps the dialog open with a message, and the
// stored parameters change only on OK.
#include "prepare/process_commands.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "settings/help_topics.h"
#include "platform/limits.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "platform/text_util.h"
#include "import/import_common.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "prepare/result_document.h"
#include "prepare/sample_parameters.h"
#include "prepare/savitzky_golay.h"
#include "prepare/spectrum_ops.h"
#include "prepare/units.h"
#include "resources/menus.h"
#include "resources/process_templates.h"

const char* const kProcessKey = "SOFTWARE\\Orvane\\TarskPlus\\Process";

namespace {

const CdUnit kUnitOrder[] = {CdUnit::Mdeg, CdUnit::DeltaA, CdUnit::DeltaEpsilon, CdUnit::MeanResidueEllipticity,
                             CdUnit::MolarEllipticity};

// The blank chosen in the blank dialog (a slot), kept for the command.
int chosenBlank = -1;

void InputError(const char* text) { ShowMessageBox(text, "Process", MessageButtons::Ok, MessageIcon::Error); }

std::string Stored(const char* name, const char* fallback) {
  char text[kTextSize];
  if (!SettingsReadString(kProcessKey, name, text, sizeof text)) return fallback;
  return text;
}

void Store(const char* name, const char* text) {
  SettingsCreateKey(kProcessKey);
  SettingsWriteString(kProcessKey, name, text);
}

// The number in an edit field: the whole text, in the C locale.
bool FieldNumber(Dialog* dialog, int id, double* value) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  char* end = nullptr;
  double v = StrtodC(text, &end);
  if (end == text) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  *value = v;
  return true;
}

bool FieldInteger(Dialog* dialog, int id, int* value) {
  double v = 0;
  if (!FieldNumber(dialog, id, &v) || v != static_cast<int>(v)) return false;
  *value = static_cast<int>(v);
  return true;
}

void FillFromStore(Dialog* dialog, int id, const char* name, const char* fallback) {
  SetControlText(dialog, id, Stored(name, fallback).c_str());
}

void StoreField(Dialog* dialog, int id, const char* name) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  Store(name, text);
}

// The common end of a dialog: Cancel and the close box end with 0; OK runs
// `accept`; Help and the help key open the dialog's topic.
bool Buttons(Dialog* dialog, const DialogEvent& event, bool (*accept)(Dialog*), const char* topic) {
  if (event.kind == DialogEventKind::Help) {
    OpenHelpTopic(topic, HelpCommand::DisplayTopic);
    return true;
  }
  if (event.kind == DialogEventKind::Command && event.notification == ControlNotification::Clicked) {
    if (event.controlId == kDialogHelpButton) {
      OpenHelpTopic(topic, HelpCommand::DisplayTopic);
      return true;
    }
    if (event.controlId == kProcessOk) {
      if (accept(dialog)) EndDialog(dialog, 1);
      return true;
    }
    if (event.controlId == kProcessCancel) {
      EndDialog(dialog, 0);
      return true;
    }
  }
  return false;
}

bool AcceptBlank(Dialog* dialog) {
  int selection = GetControlSelection(dialog, kProcessBlankList);
  if (selection < 0) {
    InputError("Choose the blank to subtract.");
    return false;
  }
  chosenBlank = static_cast<int>(GetControlItemData(dialog, kProcessBlankList, selection));
  return true;
}

bool AcceptAverage(Dialog* dialog) {
  Store("KeepDeviation", IsControlChecked(dialog, kProcessKeepDeviation) ? "1" : "0");
  return true;
}

bool AcceptZero(Dialog* dialog) {
  bool highest = IsControlChecked(dialog, kProcessZeroHighest);
  double from = 0, to = 0;
  if (!highest && (!FieldNumber(dialog, kProcessZeroFrom, &from) || !FieldNumber(dialog, kProcessZeroTo, &to))) {
    InputError("Enter the window as two wavelengths in nm.");
    return false;
  }
  Store("ZeroHighest", highest ? "1" : "0");
  StoreField(dialog, kProcessZeroFrom, "ZeroFrom");
  StoreField(dialog, kProcessZeroTo, "ZeroTo");
  return true;
}

bool AcceptSmooth(Dialog* dialog) {
  int window = 0, order = 0;
  if (!FieldInteger(dialog, kProcessSmoothWindow, &window) || !FieldInteger(dialog, kProcessSmoothOrder, &order) ||
      !ValidSavitzkyGolay(window, order)) {
    char text[kTextSize];
    FormatText(text, sizeof text,
               "The window must be an odd number of points from 3 to %d,\n"
               "the order at least 0, less than the window and at most %d.",
               kMaxSgWindow, kMaxSgOrder);
    InputError(text);
    return false;
  }
  StoreField(dialog, kProcessSmoothWindow, "SmoothWindow");
  StoreField(dialog, kProcessSmoothOrder, "SmoothOrder");
  return true;
}

bool AcceptHt(Dialog* dialog) {
  double limit = 0;
  if (!FieldNumber(dialog, kProcessHtLimit, &limit)) {
    InputError("Enter the HT limit in volts.");
    return false;
  }
  StoreField(dialog, kProcessHtLimit, "HtLimit");
  return true;
}

bool AcceptUnits(Dialog* dialog) {
  int from = GetControlSelection(dialog, kProcessUnitsFrom), to = GetControlSelection(dialog, kProcessUnitsTo);
  if (from < 0 || to < 0) {
    InputError("Choose both units.");
    return false;
  }
  // Empty fields are parameters not given; the conversion says which it needs.
  const int fields[] = {kProcessUnitsConcentration, kProcessUnitsPath, kProcessUnitsMrw, kProcessUnitsMw,
                        kProcessUnitsResidues};
  for (int id : fields) {
    char text[kTextSize];
    GetControlText(dialog, id, text, sizeof text);
    double v = 0;
    if (text[0] && (!FieldNumber(dialog, id, &v) || !(v > 0))) {
      InputError("Concentration, path length, weights and residues are positive numbers.");
      return false;
    }
  }
  char text[16];
  FormatText(text, sizeof text, "%d", from);
  Store("UnitsFrom", text);
  FormatText(text, sizeof text, "%d", to);
  Store("UnitsTo", text);
  Store("Molar", IsControlChecked(dialog, kProcessUnitsMolar) ? "1" : "0");
  StoreField(dialog, kProcessUnitsConcentration, "Concentration");
  StoreField(dialog, kProcessUnitsPath, "PathLength");
  StoreField(dialog, kProcessUnitsMrw, "MeanResidueWeight");
  StoreField(dialog, kProcessUnitsMw, "MolecularWeight");
  StoreField(dialog, kProcessUnitsResidues, "Residues");
  return true;
}

double StoredNumber(const char* name) { return atof(Stored(name, "0").c_str()); }

// A row of intensity 0 in a spectrum document adds nothing to the summarized
// spectrum: it is a standard deviation that an average left beside its mean
// (or a row the user took out of the sum). Like the deviations of
// velmora-cli process it follows unit conversions and the HT cut-off, and no
// other step.
bool IsDeviationRow(int slot) {
  return SpectrumTable.documentKind == DocumentKind::Spectrum && SpectrumTable.slots[slot].multiplier == 0;
}

// The targets a step takes: the ticked rows (or the current row), the
// deviation rows only for a step they follow; empty after a message.
std::vector<int> StepTargets(bool withDeviations) {
  int targets[kMaxSlots];
  int count = ProcessTargets(targets, kMaxSlots);
  std::vector<int> kept;
  for (int k = 0; k < count; ++k)
    if (withDeviations || !IsDeviationRow(targets[k])) kept.push_back(targets[k]);
  if (kept.empty()) InputError("Tick the spectra to process in the list, or select one.");
  return kept;
}

// What a step may have to give back when one of its rows is refused: a step
// changes the document whole or not at all.
struct StepStart {
  int slotCount;
  DocumentHeader header;
  int modified;
};

StepStart BeginStep() { return {SpectrumTable.slotCount, SpectrumTable.header, SpectrumTable.modified}; }

// Drops the results appended since the step began and gives the log back.
void AbandonStep(const StepStart& start) {
  while (SpectrumTable.slotCount > start.slotCount) DeleteSlot(SpectrumTable.slotCount - 1);
  SpectrumTable.header = start.header;
  SpectrumTable.modified = start.modified;
}

// One in-place step on one row: the step reads the row with its intensity and
// its result has intensity 1; a deviation row is read as stored and keeps its
// intensity 0. Returns the result's slot, or -1 after the step's message.
int StepOnRow(int slot, int (*step)(int slot, const void* parameters), const void* parameters) {
  bool deviation = IsDeviationRow(slot);
  if (deviation) SpectrumTable.slots[slot].multiplier = 1;
  int result = step(slot, parameters);
  if (deviation) SpectrumTable.slots[slot].multiplier = 0;
  if (result >= 0 && deviation) SpectrumTable.slots[result].multiplier = 0;
  return result;
}

// A row as it was before a step changed it, to give back when the step is
// refused for a later row.
struct RowBefore {
  int slot;
  std::vector<double> x, y, ht;
  bool hadHt;
  std::string name, columnTitle;
  double multiplier;
};

RowBefore KeepRow(int slot) {
  const SpectrumSlot& s = SpectrumTable.slots[slot];
  RowBefore r{slot, std::vector<double>(s.x, s.x + s.pointCount), std::vector<double>(s.y, s.y + s.pointCount),
              std::vector<double>(), s.ht != nullptr, s.name, s.columnTitle, s.multiplier};
  if (s.ht) r.ht.assign(s.ht, s.ht + s.pointCount);
  return r;
}

void GiveRowBack(const RowBefore& r) {
  SpectrumSlot& s = SpectrumTable.slots[r.slot];
  s.pointCount = static_cast<int>(r.x.size());
  std::copy(r.x.begin(), r.x.end(), s.x);
  std::copy(r.y.begin(), r.y.end(), s.y);
  if (!r.hadHt) ReleaseSlotHt(r.slot);
  if (r.hadHt && AllocateSlotHt(r.slot) == 1) std::copy(r.ht.begin(), r.ht.end(), s.ht);
  CopyText(s.name, kTextSize, r.name.c_str());
  CopyText(s.columnTitle, kTextSize, r.columnTitle.c_str());
  s.multiplier = r.multiplier;
  UpdateSlotExtremes(r.slot);
  RefreshSlotLabel(r.slot);
}

// Runs step on every row, each result taking its row's place at once (so a
// step needs one free slot, however many rows it changes); when a row is
// refused, the rows changed before it are given back and nothing of the
// document has changed.
bool StepInPlace(const std::vector<int>& rows, int (*step)(int, const void*), const void* parameters) {
  StepStart start = BeginStep();
  std::vector<RowBefore> changed;
  for (int row : rows) {
    RowBefore before = KeepRow(row);
    int result = StepOnRow(row, step, parameters);
    if (result < 0) {
      for (size_t k = changed.size(); k-- > 0;) GiveRowBack(changed[k]);
      AbandonStep(start);
      return false;
    }
    TakeResultInPlace(row, result, SpectrumTable.slots[result].multiplier);
    changed.push_back(std::move(before));
  }
  return true;
}

struct ZeroParameters {
  bool highest;
  double from, to;
};

int ZeroStep(int slot, const void* parameters) {
  const ZeroParameters& p = *static_cast<const ZeroParameters*>(parameters);
  double from = p.from, to = p.to;
  if (p.highest) DefaultZeroWindow(slot, &from, &to);
  return ZeroSlot(slot, from, to);
}

struct SmoothParameters {
  int window, order;
};

int SmoothStep(int slot, const void* parameters) {
  const SmoothParameters& p = *static_cast<const SmoothParameters*>(parameters);
  return SmoothSlot(slot, p.window, p.order);
}

int HtStep(int slot, const void* parameters) { return CutSlotAtHt(slot, *static_cast<const double*>(parameters)); }

struct ConvertParameters {
  CdUnit from, to;
  SampleParameters sample;
};

int ConvertStep(int slot, const void* parameters) {
  const ConvertParameters& p = *static_cast<const ConvertParameters*>(parameters);
  return ConvertSlotUnits(slot, p.from, p.to, p.sample);
}

// Every row the document's unit applies to: its spectra (in a spectrum
// document the components, or the summarized spectrum when there are none).
std::vector<int> EverySpectrumRow() {
  std::vector<int> rows;
  bool spectrumDocument = SpectrumTable.documentKind == DocumentKind::Spectrum;
  for (int i = spectrumDocument ? 1 : 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind == SlotKind::Spectrum && s.pointCount > 0) rows.push_back(i);
  }
  if (rows.empty() && spectrumDocument && SpectrumTable.slotCount == 1 && SpectrumTable.slots[0].pointCount > 0)
    rows.push_back(0);
  return rows;
}

bool HasGaussians() {
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (SpectrumTable.slots[i].kind == SlotKind::Gaussian) return true;
  return false;
}

// Gaussian bands are the document's too: their intensity is their height in
// the document's unit.
void ConvertGaussians(double factor) {
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind != SlotKind::Gaussian) continue;
    s.multiplier *= factor;
    ComputeGaussianCurve(i);
    RefreshSlotLabel(i);
  }
}

// Every Process step is one function, run after its dialog ended with OK.

int SubtractStep(int slot, const void* blank) { return SubtractBlank(slot, *static_cast<const int*>(blank)); }

void RunSubtractBlank() {
  std::vector<int> samples;
  for (int t : StepTargets(false))
    if (t != chosenBlank) samples.push_back(t);
  if (samples.empty()) {
    InputError("Tick the sample to subtract the blank from: the blank is the only spectrum chosen.");
    return;
  }
  if (!StepInPlace(samples, SubtractStep, &chosenBlank)) return;
  // The blank has been used; it is not a spectrum of the sample.
  DeleteSlot(chosenBlank);
}

void RunAverage() {
  std::vector<int> rows = StepTargets(false);
  if (rows.empty()) return;
  bool keepDeviation = Stored("KeepDeviation", "1") == "1";
  int sd = -1;
  int mean = AverageSlots(rows.data(), static_cast<int>(rows.size()), keepDeviation ? &sd : nullptr);
  if (mean < 0) return;
  // The mean takes the first averaged row's place, the others go; the
  // deviation stays last, unticked, and (in a spectrum document) out of the sum.
  TakeResultInPlace(rows[0], mean, 1.0);
  for (size_t k = rows.size(); k-- > 1;) DeleteSlot(rows[k]);
  if (keepDeviation) {
    int deviation = SpectrumTable.slotCount - 1;
    SpectrumSlot& d = SpectrumTable.slots[deviation];
    d.shown = 0;
    if (SpectrumTable.documentKind == DocumentKind::Spectrum) d.multiplier = 0;
    UpdateSlotExtremes(deviation);
    RefreshSlotLabel(deviation);
  }
}

void RunZero() {
  std::vector<int> rows = StepTargets(false);
  if (rows.empty()) return;
  ZeroParameters p{Stored("ZeroHighest", "1") == "1", StoredNumber("ZeroFrom"), StoredNumber("ZeroTo")};
  StepInPlace(rows, ZeroStep, &p);
}

void RunSmooth() {
  std::vector<int> rows = StepTargets(false);
  if (rows.empty()) return;
  SmoothParameters p{static_cast<int>(StoredNumber("SmoothWindow")), static_cast<int>(StoredNumber("SmoothOrder"))};
  StepInPlace(rows, SmoothStep, &p);
}

void RunHtCutoff() {
  std::vector<int> rows = StepTargets(true);
  if (rows.empty()) return;
  double limit = StoredNumber("HtLimit");
  StepInPlace(rows, HtStep, &limit);
}

void RunConvertUnits() {
  ConvertParameters p{};
  p.sample.concentration = StoredNumber("Concentration");
  p.sample.concentrationMolar = Stored("Molar", "0") == "1";
  p.sample.pathLength = StoredNumber("PathLength");
  p.sample.meanResidueWeight = StoredNumber("MeanResidueWeight");
  p.sample.molecularWeight = StoredNumber("MolecularWeight");
  p.sample.residues = static_cast<int>(StoredNumber("Residues"));
  int from = static_cast<int>(StoredNumber("UnitsFrom")), to = static_cast<int>(StoredNumber("UnitsTo"));
  if (from < 0 || from > 4 || to < 0 || to > 4) return;
  p.from = kUnitOrder[from];
  p.to = kUnitOrder[to];
  double factor = 1;
  char text[kTextSize];
  if (!UnitConversionFactor(p.from, p.to, p.sample, &factor, text, sizeof text)) {
    InputError(text);
    return;
  }
  std::vector<int> rows = EverySpectrumRow();
  if (rows.empty() && !HasGaussians()) {
    InputError("The document holds no spectrum to convert.");
    return;
  }
  if (!StepInPlace(rows, ConvertStep, &p)) return;
  if (rows.empty()) {
    FormatText(text, sizeof text, "Gaussian bands converted from %s to %s (factor %.9g)", CdUnitName(p.from),
               CdUnitName(p.to), factor);
    AppendProcessingLog(text);
  }
  ConvertGaussians(factor);
  // The header states the unit every row is now in, and the sample it took.
  CopyText(SpectrumTable.header.dataNotation, kTextSize, CdUnitNotation(p.to));
  StateSampleParameters(p.sample);
  SpectrumTable.modified = 1;
}

}  // namespace

int ProcessTargets(int* slots, int capacity) {
  int count = 0;
  int first = SpectrumTable.documentKind == DocumentKind::Spectrum ? 1 : 0;
  for (int i = first; i < SpectrumTable.slotCount && count < capacity; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.shown && s.kind == SlotKind::Spectrum && s.pointCount > 0) slots[count++] = i;
  }
  if (count > 0) return count;
  int row = ListCurrentRow();
  // The summarized spectrum is the sum of the rows below it; it is a row of
  // its own only in a document that has no other. Over a single row it stands
  // for that row, which a document opened from one spectrum shows selected.
  if (row == 0 && first == 1 && SpectrumTable.slotCount == 2) row = 1;
  if (row == 0 && first == 1 && SpectrumTable.slotCount > 2) return 0;
  if (row >= 0 && row < SpectrumTable.slotCount && capacity > 0) {
    const SpectrumSlot& s = SpectrumTable.slots[row];
    if (s.kind == SlotKind::Spectrum && s.pointCount > 0) slots[count++] = row;
  }
  return count;
}

bool ProcessBlankDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open) {
    // Neither the summarized spectrum nor a deviation row is a blank: the
    // blank's row goes once it has been subtracted.
    bool spectrumDocument = SpectrumTable.documentKind == DocumentKind::Spectrum;
    for (int i = spectrumDocument && SpectrumTable.slotCount > 1 ? 1 : 0; i < SpectrumTable.slotCount; ++i) {
      const SpectrumSlot& s = SpectrumTable.slots[i];
      if (s.kind != SlotKind::Spectrum || s.pointCount < 2 || IsDeviationRow(i)) continue;
      int item = AddControlItem(dialog, kProcessBlankList, ProcessSlotTitle(i));
      SetControlItemData(dialog, kProcessBlankList, item, i);
    }
    return true;
  }
  return Buttons(dialog, event, AcceptBlank, "Process_subtract_blank");
}

bool ProcessAverageDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open) {
    SetControlChecked(dialog, kProcessKeepDeviation, Stored("KeepDeviation", "1") == "1");
    return true;
  }
  return Buttons(dialog, event, AcceptAverage, "Process_average");
}

bool ProcessZeroDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open ||
      (event.kind == DialogEventKind::Command && event.controlId == kProcessZeroHighest)) {
    if (event.kind == DialogEventKind::Open) {
      SetControlChecked(dialog, kProcessZeroHighest, Stored("ZeroHighest", "1") == "1");
      FillFromStore(dialog, kProcessZeroFrom, "ZeroFrom", "255");
      FillFromStore(dialog, kProcessZeroTo, "ZeroTo", "265");
    }
    bool own = !IsControlChecked(dialog, kProcessZeroHighest);
    EnableControl(dialog, kProcessZeroFrom, own);
    EnableControl(dialog, kProcessZeroTo, own);
    return true;
  }
  return Buttons(dialog, event, AcceptZero, "Process_zero");
}

bool ProcessSmoothDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open) {
    char window[16], order[16];
    FormatText(window, sizeof window, "%d", kDefaultSgWindow);
    FormatText(order, sizeof order, "%d", kDefaultSgOrder);
    FillFromStore(dialog, kProcessSmoothWindow, "SmoothWindow", window);
    FillFromStore(dialog, kProcessSmoothOrder, "SmoothOrder", order);
    return true;
  }
  return Buttons(dialog, event, AcceptSmooth, "Process_smooth");
}

bool ProcessHtDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open) {
    FillFromStore(dialog, kProcessHtLimit, "HtLimit", "600");
    return true;
  }
  return Buttons(dialog, event, AcceptHt, "Process_ht_cutoff");
}

bool ProcessUnitsDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open) {
    for (CdUnit u : kUnitOrder) {
      AddControlItem(dialog, kProcessUnitsFrom, CdUnitNotation(u));
      AddControlItem(dialog, kProcessUnitsTo, CdUnitNotation(u));
    }
    // The document's notation decides the unit it is in, when it names one;
    // the notation itself is changed in the header dialog.
    CdUnit from = CdUnit::Mdeg;
    int fromIndex = atoi(Stored("UnitsFrom", "0").c_str());
    bool stated = CdUnitFromNotation(SpectrumTable.header.dataNotation, &from);
    if (stated)
      for (int i = 0; i < 5; ++i)
        if (kUnitOrder[i] == from) fromIndex = i;
    SetControlSelection(dialog, kProcessUnitsFrom, fromIndex);
    EnableControl(dialog, kProcessUnitsFrom, !stated);
    SetControlSelection(dialog, kProcessUnitsTo, atoi(Stored("UnitsTo", "3").c_str()));
    // The sample's parameters come from the document alone: a value typed for
    // another file is never offered for this one. What the document does not
    // state stays empty, and the conversion names what it needs.
    DocumentSample sample = DocumentSampleParameters();
    char text[64];
    FormatSampleNumber(sample.hasConcentration, sample.values.concentration, text, sizeof text);
    SetControlText(dialog, kProcessUnitsConcentration, text);
    SetControlChecked(dialog, kProcessUnitsMolar, sample.hasConcentration && sample.values.concentrationMolar);
    FormatSampleNumber(sample.hasPathLength, sample.values.pathLength, text, sizeof text);
    SetControlText(dialog, kProcessUnitsPath, text);
    FormatSampleNumber(sample.hasMeanResidueWeight, sample.values.meanResidueWeight, text, sizeof text);
    SetControlText(dialog, kProcessUnitsMrw, text);
    FormatSampleNumber(sample.hasMolecularWeight, sample.values.molecularWeight, text, sizeof text);
    SetControlText(dialog, kProcessUnitsMw, text);
    FormatSampleNumber(sample.hasResidues, sample.values.residues, text, sizeof text);
    SetControlText(dialog, kProcessUnitsResidues, text);
    return true;
  }
  return Buttons(dialog, event, AcceptUnits, "Process_convert_units");
}

void ProcessCommand(int command) {
  RecordUndoStep(MenuCommandName(command).c_str());
  DocumentKind kind = SpectrumTable.documentKind;
  if (kind != DocumentKind::Spectrum && kind != DocumentKind::Data) return;
  const DialogTemplate* t = nullptr;
  DialogProcedure procedure = nullptr;
  switch (command) {
    case kCmdProcessBlank: t = &kProcessBlankTemplate, procedure = ProcessBlankDialog; break;
    case kCmdProcessAverage: t = &kProcessAverageTemplate, procedure = ProcessAverageDialog; break;
    case kCmdProcessZero: t = &kProcessZeroTemplate, procedure = ProcessZeroDialog; break;
    case kCmdProcessSmooth: t = &kProcessSmoothTemplate, procedure = ProcessSmoothDialog; break;
    case kCmdProcessHt: t = &kProcessHtTemplate, procedure = ProcessHtDialog; break;
    case kCmdProcessUnits: t = &kProcessUnitsTemplate, procedure = ProcessUnitsDialog; break;
    default: return;
  }
  if (RunDialog(*t, procedure, nullptr) != 1) return;
  switch (command) {
    case kCmdProcessBlank: RunSubtractBlank(); break;
    case kCmdProcessAverage: RunAverage(); break;
    case kCmdProcessZero: RunZero(); break;
    case kCmdProcessSmooth: RunSmooth(); break;
    case kCmdProcessHt: RunHtCutoff(); break;
    case kCmdProcessUnits: RunConvertUnits(); break;
    default: break;
  }
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
}
