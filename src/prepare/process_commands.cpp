// The Process menu's dialogs and commands. Every field is checked before a
// step runs; a refused field keeps the dialog open with a message, and the
// stored parameters change only on OK.
#include "prepare/process_commands.h"

#include <cstdio>
#include <cstdlib>
#include <string>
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

// The leading number of a header text such as "0.5 mg/ml", or empty.
std::string LeadingNumber(const char* text) {
  char* end = nullptr;
  double v = StrtodC(text, &end);
  if (end == text || !(v > 0)) return std::string();
  char out[64];
  FormatText(out, sizeof out, "%g", v);
  return out;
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

void RunOnTargets(int command) {
  int targets[kMaxSlots];
  int count = ProcessTargets(targets, kMaxSlots);
  if (count == 0) {
    InputError("Tick the spectra to process in the list, or select one.");
    return;
  }
  switch (command) {
    case kCmdProcessAverage: {
      int sd = -1;
      AverageSlots(targets, count, Stored("KeepDeviation", "1") == "1" ? &sd : nullptr);
      return;
    }
    case kCmdProcessBlank:
      for (int k = 0; k < count; ++k)
        if (targets[k] != chosenBlank && SubtractBlank(targets[k], chosenBlank) < 0) return;
      return;
    case kCmdProcessZero:
      for (int k = 0; k < count; ++k) {
        double from = StoredNumber("ZeroFrom"), to = StoredNumber("ZeroTo");
        if (Stored("ZeroHighest", "1") == "1") DefaultZeroWindow(targets[k], &from, &to);
        if (ZeroSlot(targets[k], from, to) < 0) return;
      }
      return;
    case kCmdProcessSmooth:
      for (int k = 0; k < count; ++k)
        if (SmoothSlot(targets[k], static_cast<int>(StoredNumber("SmoothWindow")),
                       static_cast<int>(StoredNumber("SmoothOrder"))) < 0)
          return;
      return;
    case kCmdProcessHt:
      for (int k = 0; k < count; ++k)
        if (CutSlotAtHt(targets[k], StoredNumber("HtLimit")) < 0) return;
      return;
    case kCmdProcessUnits: {
      SampleParameters p{};
      p.concentration = StoredNumber("Concentration");
      p.concentrationMolar = Stored("Molar", "0") == "1";
      p.pathLength = StoredNumber("PathLength");
      p.meanResidueWeight = StoredNumber("MeanResidueWeight");
      p.molecularWeight = StoredNumber("MolecularWeight");
      p.residues = static_cast<int>(StoredNumber("Residues"));
      int from = static_cast<int>(StoredNumber("UnitsFrom")), to = static_cast<int>(StoredNumber("UnitsTo"));
      if (from < 0 || from > 4 || to < 0 || to > 4) return;
      for (int k = 0; k < count; ++k)
        if (ConvertSlotUnits(targets[k], kUnitOrder[from], kUnitOrder[to], p) < 0) return;
      return;
    }
    default: return;
  }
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
  if (row >= 0 && row < SpectrumTable.slotCount && capacity > 0) {
    const SpectrumSlot& s = SpectrumTable.slots[row];
    if (s.kind == SlotKind::Spectrum && s.pointCount > 0) slots[count++] = row;
  }
  return count;
}

bool ProcessBlankDialog(Dialog* dialog, const DialogEvent& event) {
  if (event.kind == DialogEventKind::Open) {
    for (int i = 0; i < SpectrumTable.slotCount; ++i) {
      const SpectrumSlot& s = SpectrumTable.slots[i];
      if (s.kind != SlotKind::Spectrum || s.pointCount < 2) continue;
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
    // The document's notation decides the unit it is in, when it names one.
    CdUnit from = CdUnit::Mdeg;
    int fromIndex = atoi(Stored("UnitsFrom", "0").c_str());
    if (CdUnitFromNotation(SpectrumTable.header.dataNotation, &from))
      for (int i = 0; i < 5; ++i)
        if (kUnitOrder[i] == from) fromIndex = i;
    SetControlSelection(dialog, kProcessUnitsFrom, fromIndex);
    SetControlSelection(dialog, kProcessUnitsTo, atoi(Stored("UnitsTo", "3").c_str()));
    // The header's concentration and cell length, where they give numbers.
    std::string conc = LeadingNumber(SpectrumTable.header.concentration);
    std::string path = LeadingNumber(SpectrumTable.header.cellLength);
    SetControlText(dialog, kProcessUnitsConcentration, conc.empty() ? Stored("Concentration", "").c_str() : conc.c_str());
    SetControlChecked(dialog, kProcessUnitsMolar, Stored("Molar", "0") == "1");
    SetControlText(dialog, kProcessUnitsPath, path.empty() ? Stored("PathLength", "").c_str() : path.c_str());
    FillFromStore(dialog, kProcessUnitsMrw, "MeanResidueWeight", "");
    FillFromStore(dialog, kProcessUnitsMw, "MolecularWeight", "");
    FillFromStore(dialog, kProcessUnitsResidues, "Residues", "");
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
  RunOnTargets(command);
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
}
