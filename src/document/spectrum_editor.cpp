// The spectrum editor dialogs. Each dialog procedure works on working values
// (the header copy, the three Gaussian values, the multiplier) and stores them
// on OK only; the label of an edited slot is rebuilt after every closing, so a
// cancelled edit shows the old values again.
#include "document/spectrum_editor.h"

#include <cmath>
#include <cstdio>

#include "settings/help_topics.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "platform/text_util.h"
#include "platform/main_window.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "resources/editor_dialogs.h"

// Fills a working value, runs a dialog procedure over it and acts on the result, where 1 means OK
// and everything else leaves the slot values or header as they were. The header and Gaussian
// procedures talk to their callers through file-level variables, which must be filled before
// RunDialog because the Open event reads them; the intensity procedure gets a slot index as its
// dialog context instead. After OK a Gaussian is stored in its slot first, then its curve is
// computed from the slot, then the summarized spectrum and the window are refreshed.
DocumentHeader HeaderWorkingCopy;

const char* const kSolventListKey = "SOFTWARE\\Orvane\\TarskPlus\\Solvents";
const char* const kDataNotationListKey = "SOFTWARE\\Orvane\\TarskPlus\\Data notation";

namespace {

// The intensity is stored as the slot's multiplier; the other two go to the slot fields of the
// same name.
struct GaussianValues {
  double intensity, peakPosition, halfWidth;
};
// Shared by GaussianProcedure and its two callers, so it serves one dialog at a time. It changes
// only on an accepted OK, and EditGaussian relies on that after a cancel.
GaussianValues gaussianWorking;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Shared by the header dialogs

void FillListFromSettings(Dialog* dialog, int id, const char* key) {
  // Only the value names become entries; the data stored under them is not read.
  for (const SettingsValue& v : SettingsValues(key)) {
    char name[kTextSize];
    CopyText(name, sizeof name, v.name.c_str());
    AddControlItem(dialog, id, name);
  }
}

// The typed text is what a user sees in the box: an entry picked from the list
// shows its own text there. A text that is not in the list yet joins it; an
// empty one does not (it would show as a blank entry).
void ReadDataNotation(Dialog* dialog, int id, char* dest, int destSize) {
  GetControlText(dialog, id, dest, destSize);
  // The text is written as the value's name, since FillListFromSettings takes its entries from the
  // names; the number 1 is only a filler there.
  if (dest[0] && FindControlItem(dialog, id, dest) < 0) SettingsWriteDword(kDataNotationListKey, dest, 1);
}

bool ReadNumberField(Dialog* dialog, int id, double* value) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  double read;
  // The scan accepts a leading number, so "12.5 nm" gives 12.5, while an empty box or "abc" fails.
  // The finite check is needed because "inf" and "nan" scan successfully.
  if (sscanf(text, "%lf", &read) != 1 || !std::isfinite(read)) return false;
  *value = read;
  return true;
}

// The format also decides the precision that survives an OK, because the box is read back: a peak
// position of 222.26 shown with "%.1lf" returns as 222.3 even when nobody typed in it.
static void SetNumberField(Dialog* dialog, int id, const char* format, double value) {
  char text[kTextSize];
  FormatText(text, sizeof text, format, value);
  SetControlText(dialog, id, text);
}

// ---------------------------------------------------------------------------
// [SECTION] Spectrum data

static bool SpectrumDataProcedure(Dialog* dialog, const DialogEvent& event) {
  // A reference to the working copy, so the texts read on OK land there and reach the table only
  // when SpectrumDataDialog copies them back.
  DocumentHeader& h = HeaderWorkingCopy;
  switch (event.kind) {
    case DialogEventKind::Open:
      FillListFromSettings(dialog, kSpectrumSolvent, kSolventListKey);
      FillListFromSettings(dialog, kSpectrumDataNotation, kDataNotationListKey);
      SetControlText(dialog, kSpectrumFileName, h.fileName);
      SetControlText(dialog, kSpectrumSubstance, h.substance);
      SetControlText(dialog, kSpectrumOwner, h.owner);
      SetControlText(dialog, kSpectrumSolvent, h.solvent);
      SetControlText(dialog, kSpectrumConcentration, h.concentration);
      SetControlText(dialog, kSpectrumCellLength, h.cellLength);
      SetControlText(dialog, kSpectrumDataNotation, h.dataNotation);
      SetControlText(dialog, kSpectrumAnnotation, h.annotation);
      SetControlText(dialog, kSpectrumResidueWeight, h.meanResidueWeight);
      SetControlText(dialog, kSpectrumMolecularWeight, h.molecularWeight);
      SetControlText(dialog, kSpectrumResidues, h.residues);
      return true;
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return true;  // a button left, a text typed
      if (event.controlId == kSpectrumOk) {
        GetControlText(dialog, kSpectrumFileName, h.fileName, kTextSize);
        GetControlText(dialog, kSpectrumSubstance, h.substance, kTextSize);
        GetControlText(dialog, kSpectrumOwner, h.owner, kTextSize);
        GetControlText(dialog, kSpectrumSolvent, h.solvent, kTextSize);
        GetControlText(dialog, kSpectrumConcentration, h.concentration, kTextSize);
        GetControlText(dialog, kSpectrumCellLength, h.cellLength, kTextSize);
        GetControlText(dialog, kSpectrumAnnotation, h.annotation, kTextSize);
        GetControlText(dialog, kSpectrumResidueWeight, h.meanResidueWeight, kTextSize);
        GetControlText(dialog, kSpectrumMolecularWeight, h.molecularWeight, kTextSize);
        GetControlText(dialog, kSpectrumResidues, h.residues, kTextSize);
        ReadDataNotation(dialog, kSpectrumDataNotation, h.dataNotation, kTextSize);
        // Set on every OK, without comparing the texts with the old header.
        SpectrumTable.modified = 1;
        EndDialog(dialog, 1);
      } else if (event.controlId == kSpectrumCancel) {
        EndDialog(dialog, 0);
      } else if (event.controlId == kEditorHelpButton) {
        OpenHelpTopic("Spectrum_editor_data", HelpCommand::DisplayTopic);
      }
      return true;
    case DialogEventKind::Help:
      OpenHelpTopic("Spectrum_editor_data", HelpCommand::DisplayTopic);
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

int SpectrumDataDialog() {
  // Comes before the dialog, while the table still holds the old header; a cancelled dialog has
  // made this call too.
  RecordUndoStep("Spectrum data");
  HeaderWorkingCopy = SpectrumTable.header;
  if (RunDialog(kSpectrumDialogTemplate, SpectrumDataProcedure, nullptr) != 1) return 0;
  SpectrumTable.header = HeaderWorkingCopy;
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Gaussian components

static void GaussianLabel(int index) {
  // The intensity shown is the slot's multiplier. With peak position 222.04, multiplier 1 and half
  // width 10 the label reads "Gaussian peak at: 222.0 nm , Intensity: 1.00, Half width: 10.00".
  SpectrumSlot& s = SpectrumTable.slots[index];
  FormatText(s.label, kTextSize, "Gaussian peak at: %.1lf nm , Intensity: %.2lf, Half width: %.2lf", s.peakPosition,
             s.multiplier, s.halfWidth);
}

// A half width of 0 or less has no curve (0 divides by zero into NaN, which
// would spread into the sum, the plot range and every saved file): the dialog
// says so and stays open.
static bool GaussianProcedure(Dialog* dialog, const DialogEvent& event) {
  GaussianValues& g = gaussianWorking;
  switch (event.kind) {
    case DialogEventKind::Open:
      SetNumberField(dialog, kGaussianIntensity, "%.5lf", g.intensity);
      SetNumberField(dialog, kGaussianPeakPosition, "%.1lf", g.peakPosition);
      SetNumberField(dialog, kGaussianHalfWidth, "%.5lf", g.halfWidth);
      return true;
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return true;  // a button left, a text typed
      if (event.controlId == kParameterOk) {
        // Starts from the current values, so a box that does not read as a number keeps its old
        // value. Being a local copy, it also keeps a refused half width out of the working values:
        // 10 with 0 typed over it is still 10 after the message and a cancel.
        GaussianValues read = g;
        ReadNumberField(dialog, kGaussianIntensity, &read.intensity);
        ReadNumberField(dialog, kGaussianPeakPosition, &read.peakPosition);
        ReadNumberField(dialog, kGaussianHalfWidth, &read.halfWidth);
        // Written as a negation so that NaN is refused as well; a plain "<= 0" would let it
        // through.
        if (!(read.halfWidth > 0)) {
          ShowMessageBox("The half width must be greater than 0.", "Gaussian Component Parameters",
                         MessageButtons::Ok, MessageIcon::Error);
          FocusControl(dialog, kGaussianHalfWidth);
          return true;
        }
        g = read;
        EndDialog(dialog, 1);
      } else if (event.controlId == kParameterCancel) {
        EndDialog(dialog, 0);
      } else if (event.controlId == kEditorHelpButton) {
        OpenHelpTopic("Spectrum_editor_add_gaussian", HelpCommand::DisplayTopic);
      }
      return true;
    case DialogEventKind::Help:
      OpenHelpTopic("Spectrum_editor_add_gaussian", HelpCommand::DisplayTopic);
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

void AddGaussian() {
  RecordUndoStep("Add Gaussian");
  // Starting values for a new component; the half width of 1 passes the check on OK.
  gaussianWorking = {1, 0, 1};
  if (RunDialog(kGaussianDialogTemplate, GaussianProcedure, nullptr) != 1) return;
  int index = SpectrumTable.slotCount;
  // The new slot goes just behind the last used one. AllocateSlot clears the slot's fields before
  // giving it arrays, so the values below must be set after it; when it fails or the table is
  // full, the count and the list stay unchanged.
  if (index >= kMaxSlots || !AllocateSlot(index)) return;
  SpectrumSlot& s = SpectrumTable.slots[index];
  s.multiplier = gaussianWorking.intensity;
  s.peakPosition = gaussianWorking.peakPosition;
  s.halfWidth = gaussianWorking.halfWidth;
  s.kind = SlotKind::Gaussian;
  s.shown = 1;
  GaussianLabel(index);
  // List entries are addressed by slot index elsewhere, so the entry is appended just as the slot
  // is.
  ListAddEntry(s.label);
  // Needs the slot's values and arrays in place. It fills 151 points from 150 to 300 with a peak
  // height of 1; the multiplier is not in the points. A half width of 10 gives a sigma of
  // 4.246609, so 5 away from the peak the curve is 0.5.
  ComputeGaussianCurve(index);
  // The slot is counted only once its curve is complete, and before the sum is computed, since
  // loops over the table stop at slotCount.
  SpectrumTable.slotCount = index + 1;
  SpectrumTable.modified = 1;
  ComputeSummarizedSpectrum();
  RepaintMainWindow();
}

void EditGaussian(int index) {
  RecordUndoStep("Edit Gaussian");
  if (index < 0 || index >= SpectrumTable.slotCount) return;
  SpectrumSlot& s = SpectrumTable.slots[index];
  gaussianWorking = {s.multiplier, s.peakPosition, s.halfWidth};
  int result = RunDialog(kGaussianDialogTemplate, GaussianProcedure, nullptr);
  // Built from the working values before the result is looked at. After a cancel these still equal
  // the slot's, so the text matches what GaussianLabel would give.
  char label[kTextSize];
  FormatText(label, sizeof label, "Gaussian peak at: %.1lf nm , Intensity: %.2lf, Half width: %.2lf",
             gaussianWorking.peakPosition, gaussianWorking.intensity, gaussianWorking.halfWidth);
  CopyText(s.label, kTextSize, label);
  ListSetEntryText(index, s.label);
  if (result != 1) return;
  s.multiplier = gaussianWorking.intensity;
  s.peakPosition = gaussianWorking.peakPosition;
  s.halfWidth = gaussianWorking.halfWidth;
  // The curve is computed from the slot, so the three values must be stored first.
  ComputeGaussianCurve(index);
  SpectrumTable.modified = 1;
  ComputeSummarizedSpectrum();
  RepaintMainWindow();
}

// ---------------------------------------------------------------------------
// [SECTION] Spectrum intensity

static bool IntensityProcedure(Dialog* dialog, const DialogEvent& event) {
  // The context pointer carries the slot index itself and points to no memory. The slot is looked
  // up at every event, so the index must be in range before the dialog opens.
  int index = static_cast<int>(reinterpret_cast<intptr_t>(DialogContext(dialog)));
  SpectrumSlot& s = SpectrumTable.slots[index];
  switch (event.kind) {
    case DialogEventKind::Open:
      SetNumberField(dialog, kSpectrumMultiplier, "%.5lf", s.multiplier);
      return true;
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return true;  // a button left, a text typed
      if (event.controlId == kParameterOk) {
        // The number goes straight into the slot. A text that cannot be read leaves both the
        // multiplier and the modified mark alone, and the dialog still closes.
        if (ReadNumberField(dialog, kSpectrumMultiplier, &s.multiplier)) SpectrumTable.modified = 1;
        // The slot's points stay unscaled, as UpdateExtremes shows by multiplying them itself;
        // only a Spectrum document has its sum recomputed here.
        if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
        EndDialog(dialog, 1);
      } else if (event.controlId == kParameterCancel) {
        EndDialog(dialog, 0);
      } else if (event.controlId == kEditorHelpButton) {
        OpenHelpTopic("Spectrum_editor_add_gaussian", HelpCommand::DisplayTopic);
      }
      return true;
    case DialogEventKind::Help:
      OpenHelpTopic("Spectrum_editor_add_gaussian", HelpCommand::DisplayTopic);
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

void EditSpectrumIntensity(int index) {
  RecordUndoStep("Spectrum intensity");
  if (index < 0 || index >= SpectrumTable.slotCount) return;
  // The result is not needed: the label is rebuilt from the slot, which a cancel has not changed.
  RunDialog(kSpectrumParameterTemplate, IntensityProcedure, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
  SpectrumSlot& s = SpectrumTable.slots[index];
  // Slots of another kind keep their label. For a Spectrum slot with multiplier 1.5 the label ends
  // in "Intensity: 1.500000."
  if (s.kind == SlotKind::Spectrum) {
    char base[kTextSize];
    BaseNameOf(s.name, base, sizeof base);
    FormatText(s.label, kTextSize, "Spectrum: %s, Intensity: %lf.", base, s.multiplier);
    ListSetEntryText(index, s.label);
  }
  RepaintMainWindow();
}
