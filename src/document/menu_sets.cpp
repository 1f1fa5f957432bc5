// The four menu sets. Each removes the six popups of the previous set and
// appends them again with the states of its row, so applying a set twice still
// leaves one copy of each popup; the popups are reused, so their check marks
// survive every change.
#include "document/menu_sets.h"

#include "platform/menus.h"
#include "resources/menus.h"

namespace {

struct MenuSetStates {
  bool spectrumEditor, dataMatrix, jobControl, options, help;
  bool tarsk, mixfit, testgen;
  bool save, saveAs, appendData, saveAppended;
};

const MenuSetStates& StatesFor(DocumentKind kind) {
  //                                      SpEd   DaMa   Job    Opt   Help  Tarsk  Mixfit Testgen Save  SaveAs Append SaveApp
  static const MenuSetStates kNone     = {false, false, false, true, true, false, false, false, false, false, false, false};
  static const MenuSetStates kSpectrum = {true, false, true, true, true, false, true, false, true, true, false, false};
  static const MenuSetStates kData     = {false, true, true, true, true, true, true, true, true, true, true, true};
  static const MenuSetStates kOutput   = {false, false, false, true, true, false, false, false, false, true, false, false};
  switch (kind) {
    case DocumentKind::None:
      return kNone;
    case DocumentKind::Spectrum:
      return kSpectrum;
    case DocumentKind::Data:
      return kData;
    case DocumentKind::Output:
      return kOutput;
  }
  return kNone;
}

DocumentKind currentSet = DocumentKind::None;

}  // namespace

void ApplyMenuSet(DocumentKind kind) {
  const MenuSetStates& s = StatesFor(kind);
  for (int i = 0; i < 6; ++i) MenuBarRemoveAt(1);
  MenuEnableItem(kCmdTarsk, s.tarsk);
  MenuEnableItem(kCmdMixfit, s.mixfit);
  MenuEnableItem(kCmdTestgen, s.testgen);
  // The secondary-structure job estimates one spectrum: the summarized one.
  MenuEnableItem(kCmdSecstruct, kind == DocumentKind::Spectrum || kind == DocumentKind::Data);
  // The unfolding fit and the singular values read a ramp, a spectrum or a series.
  MenuEnableItem(kCmdUnfold, kind == DocumentKind::Spectrum || kind == DocumentKind::Data);
  MenuEnableItem(kCmdSvd, kind == DocumentKind::Spectrum || kind == DocumentKind::Data);
  MenuBarAppendPopup(MenuId::SpectrumEditor, "&Spectrum Editor", s.spectrumEditor);
  MenuBarAppendPopup(MenuId::DataMatrix, "&Data Matrix", s.dataMatrix);
  // Preparing spectra: for the documents whose slots are spectra.
  MenuBarAppendPopup(MenuId::Process, "&Process", kind == DocumentKind::Spectrum || kind == DocumentKind::Data);
  MenuBarAppendPopup(MenuId::JobControl, "&Job Control", s.jobControl);
  MenuBarAppendPopup(MenuId::Options, "&Options", s.options);
  MenuBarAppendPopup(MenuId::Help, "&Help", s.help);
  MenuEnableItem(kCmdSave, s.save);
  MenuEnableItem(kCmdSaveAs, s.saveAs);
  MenuEnableItem(kCmdAppendData, s.appendData);
  MenuEnableItem(kCmdSaveAppended, s.saveAppended);
  MenuBarRedraw();
  currentSet = kind;
}

DocumentKind CurrentMenuSet() { return currentSet; }
