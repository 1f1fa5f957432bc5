// The spectrum editor through the window's commands and list activation, with
// the headless dialogs playing the user: the header's working copy, the typed
// data notation, the Gaussian and intensity dialogs with their labels.
#include <cmath>

#include "app/main_window.h"
#include "app/program_state.h"
#include "app_fixture.h"
#include "document/spectrum_editor.h"
#include "platform/text_util.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "resources/editor_dialogs.h"
#include "resources/menus.h"

namespace {

// The tests lean on these numbers. Gaussian1 gives position, intensity and half width, so 220,
// -1.5 and 10 come back as the dialog's opening texts and as the values kept after a refused edit.
// The helix block holds 3 at 200 nm, which the intensity test multiplies. The [Data] column gets
// no slot of its own: the open ends with three slots, not four.
const char kSpectrumFile[] =
    "[Parameters]\r\nIdentifier=Spectrum\r\nOwner=Lab\r\nSolvent=Water\r\nData notation=Molar ellipticity\r\n"
    "\r\n[Components]\r\nGaussian1=220.000000 -1.500000 10.000000\r\nInline1=\"helix\" 3 2.000000\r\n"
    "[helix]\r\n190.000000 1.000000e+00\r\n200.000000 3.000000e+00\r\n210.000000 -2.000000e+00\r\n\r\n"
    "Data=1 2\r\n\r\n[Data]\r\n          \"s\"\r\n   190.000    1.000000\r\n   191.000    2.000000\r\n";

class SpectrumEditorTest : public VelmoraTest {
 protected:
  // Slot 0 the summarized spectrum, 1 the Gaussian at 220 nm, 2 the inline spectrum.
  void OpenSpectrum() {
    // The file name has to be queued first, because the open command runs its file dialog to the
    // end before it returns.
    headless::QueueChosenFile("Open file", WriteFile("s.spf", kSpectrumFile));
    MainWindowCommand(kCmdOpen);
    // A failed ASSERT leaves only this helper, not the test that called it, so a broken open shows
    // up as this failure followed by others.
    ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
    ASSERT_EQ(SpectrumTable.slotCount, 3);
    ASSERT_EQ(SpectrumTable.slots[1].kind, SlotKind::Gaussian);
    ASSERT_EQ(SpectrumTable.slots[2].kind, SlotKind::Spectrum);
    // Cleared after the open, so that a later modified of 1 can only come from the command under
    // test.
    SpectrumTable.modified = 0;
    // This empties the list of recorded dialogs too. The tests count on that when they read
    // RecordedDialogs()[0] as the first dialog after the open.
    headless::ResetDialogScripts();
  }
  void Activate(int row) {
    // The key handler is given no row and works on the current one, so the row is set before Enter
    // (13) is sent.
    ListSetCurrentRow(row);
    SpectrumListKey(13);
  }
};

TEST_F(SpectrumEditorTest, HeaderDialogEditsAWorkingCopyAndStoresATypedNotation) {
  // The name of each value is the list entry itself. Water goes in before Buffer but is expected
  // after it, which is what shows the sorting; the notation list is expected in the order of
  // storing.
  SettingsWriteDword(kSolventListKey, "Water", 1);
  SettingsWriteDword(kSolventListKey, "Buffer", 1);
  SettingsWriteDword(kDataNotationListKey, "Molar ellipticity", 1);
  OpenSpectrum();
  struct Case {
    const char* what;
    headless::DialogScript script;
    // True when the edits should reach the document: the owner becomes "Someone else" and modified
    // becomes 1. The owner is typed in all four cases, so even the picked notation, which equals
    // the old one, counts as a change.
    bool changed;
    const char* notation;
    // Whether "Delta absorbance" is in the settings afterwards. Only a typed notation confirmed
    // with OK puts it there.
    bool notationStored;
  } cases[] = {
      {"typed notation, OK",
       [](Dialog* d) {
         headless::TypeText(d, kSpectrumOwner, "Someone else");
         headless::TypeText(d, kSpectrumDataNotation, "Delta absorbance");
         headless::PressButton(d, kSpectrumOk);
       },
       true, "Delta absorbance", true},
      {"picked notation, OK",
       [](Dialog* d) {
         headless::TypeText(d, kSpectrumOwner, "Someone else");
         // Item 0 is "Molar ellipticity", the one stored notation, as the loop removes "Delta
         // absorbance" before each case.
         headless::ChooseItem(d, kSpectrumDataNotation, 0);
         headless::PressButton(d, kSpectrumOk);
       },
       true, "Molar ellipticity", false},
      {"Cancel",
       [](Dialog* d) {
         headless::TypeText(d, kSpectrumOwner, "Someone else");
         headless::TypeText(d, kSpectrumDataNotation, "Delta absorbance");
         headless::PressButton(d, kSpectrumCancel);
       },
       false, "Molar ellipticity", false},
      {"close box",
       [](Dialog* d) {
         headless::TypeText(d, kSpectrumOwner, "Someone else");
         headless::PressCloseBox(d);
       },
       false, "Molar ellipticity", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case stores this value. Left in place, it would make the three later cases, which
    // expect it absent, fail.
    SettingsDeleteValue(kDataNotationListKey, "Delta absorbance");
    // Both copies are emptied, so "Someone else" left in the working copy by one case cannot pass
    // for the result of the next.
    SpectrumTable.header = HeaderWorkingCopy = DocumentHeader{};
    CopyText(SpectrumTable.header.owner, kTextSize, "Lab");
    CopyText(SpectrumTable.header.dataNotation, kTextSize, "Molar ellipticity");
    SpectrumTable.modified = 0;
    headless::ResetDialogScripts();
    headless::QueueDialogScript("IDD_SPECTRUM_DIALOG", c.script);
    MainWindowCommand(kCmdSpectrumData);
    ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
    const headless::RecordedDialog& r = headless::RecordedDialogs()[0];
    EXPECT_EQ(r.caption, "Spectrum Data");
    // The two lists come from the store; the solvent list is sorted.
    EXPECT_EQ(headless::FindSnapshot(r.opened, kSpectrumSolvent)->items,
              (std::vector<std::string>{"Buffer", "Water"}));
    // The snapshot was taken as the dialog opened, before the script typed, so it still shows the
    // document's owner.
    EXPECT_EQ(headless::FindSnapshot(r.opened, kSpectrumOwner)->text, "Lab");
    EXPECT_STREQ(SpectrumTable.header.owner, c.changed ? "Someone else" : "Lab");
    EXPECT_STREQ(SpectrumTable.header.dataNotation, c.notation);
    EXPECT_EQ(SpectrumTable.modified, c.changed ? 1 : 0);
    uint32_t stored = 0;
    EXPECT_EQ(SettingsReadDword(kDataNotationListKey, "Delta absorbance", &stored), c.notationStored);
  }
  // A stored notation is offered by the next dialog.
  SettingsWriteDword(kDataNotationListKey, "Delta absorbance", 1);
  // No script is queued this time: the check needs only the list as it stood when the dialog
  // opened.
  headless::ResetDialogScripts();
  MainWindowCommand(kCmdSpectrumData);
  EXPECT_EQ(headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kSpectrumDataNotation)->items,
            (std::vector<std::string>{"Molar ellipticity", "Delta absorbance"}));
}

TEST_F(SpectrumEditorTest, AddGaussianWithTheDefaultsAddsAComponentAtZeroNanometres) {
  OpenSpectrum();
  // Slot 0 holds the sum of the components. One point of it is kept to compare with after the new
  // component is in.
  double sumBefore = SpectrumTable.slots[0].y[0];
  headless::QueueDialogScript("IDD_GAUSSIAN_PARAMETER", [](Dialog* d) { headless::PressButton(d, kParameterOk); });
  MainWindowCommand(kCmdAddGaussian);
  const headless::RecordedDialog& r = headless::RecordedDialogs()[0];
  EXPECT_EQ(r.caption, "Gaussian Component Parameters:");
  EXPECT_EQ(headless::FindSnapshot(r.opened, kGaussianIntensity)->text, "1.00000");
  EXPECT_EQ(headless::FindSnapshot(r.opened, kGaussianPeakPosition)->text, "0.0");
  EXPECT_EQ(headless::FindSnapshot(r.opened, kGaussianHalfWidth)->text, "1.00000");
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  // A new component goes behind the existing ones, so with slots 0 to 2 taken it lands in slot 3.
  const SpectrumSlot& g = SpectrumTable.slots[3];
  EXPECT_EQ(g.kind, SlotKind::Gaussian);
  EXPECT_STREQ(g.label, "Gaussian peak at: 0.0 nm , Intensity: 1.00, Half width: 1.00");
  // The label lives in the slot and again as text in the list row; both have to be brought up to
  // date.
  EXPECT_EQ(ListEntryText(3), g.label);
  ASSERT_EQ(g.pointCount, 151);
  // At 200 nm the curve is 200 half widths from its peak at 0, where a Gaussian lies far below the
  // smallest double. The bound accepts an exact zero as well as a tiny remainder.
  for (int k = 0; k < g.pointCount; ++k) EXPECT_LT(g.y[k], 1e-300) << k;
  // The sum is recomputed and stays what it was: the new curve adds nothing.
  EXPECT_EQ(SpectrumTable.slots[0].y[0], sumBefore);
  EXPECT_EQ(SpectrumTable.modified, 1);

  // Cancel adds nothing.
  headless::ResetDialogScripts();
  headless::QueueDialogScript("IDD_GAUSSIAN_PARAMETER", [](Dialog* d) { headless::PressButton(d, kParameterCancel); });
  MainWindowCommand(kCmdAddGaussian);
  EXPECT_EQ(SpectrumTable.slotCount, 4);
}

TEST_F(SpectrumEditorTest, EditGaussianStoresOnOkOnlyAndRebuildsTheLabelAlways) {
  struct Case {
    const char* what;
    const char* peak;
    const char* intensity;
    const char* halfWidth;
    int button;
    // What the slot holds after the dialog, whatever was typed. A field that cannot be read keeps
    // its old value while the others are still taken: "abc", "two", "12.5" gives 220, -1.5, 12.5.
    double wantPeak, wantIntensity, wantHalfWidth;
    const char* label;
    // Messages expected. A 1 also means that OK was refused, so it decides below whether the
    // dialog stays open and whether anything was stored.
    size_t messages;
  } cases[] = {
      {"new peak, OK", "208", "-1.5", "10", kParameterOk, 208, -1.5, 10,
       "Gaussian peak at: 208.0 nm , Intensity: -1.50, Half width: 10.00", 0},
      {"new peak, Cancel", "208", "2", "4", kParameterCancel, 220, -1.5, 10,
       "Gaussian peak at: 220.0 nm , Intensity: -1.50, Half width: 10.00", 0},
      {"letters leave a value", "abc", "two", "12.5", kParameterOk, 220, -1.5, 12.5,
       "Gaussian peak at: 220.0 nm , Intensity: -1.50, Half width: 12.50", 0},
      {"not finite leaves a value", "nan", "inf", "10", kParameterOk, 220, -1.5, 10,
       "Gaussian peak at: 220.0 nm , Intensity: -1.50, Half width: 10.00", 0},
      {"zero half width refused", "230", "2", "0", kParameterOk, 220, -1.5, 10,
       "Gaussian peak at: 220.0 nm , Intensity: -1.50, Half width: 10.00", 1},
      {"negative half width refused", "230", "2", "-3", kParameterOk, 220, -1.5, 10,
       "Gaussian peak at: 220.0 nm , Intensity: -1.50, Half width: 10.00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the file again. Without this the second case would open at 208, stored
    // by the first, and its expected 220 would fail.
    ResetProgramState();
    headless::ResetDialogsAndWindow();
    OpenSpectrum();
    // Planted so that the rebuild is visible: after Cancel or a refused OK the values are the old
    // ones, and only the label shows that it was written anew.
    CopyText(SpectrumTable.slots[1].label, kTextSize, "stale label");
    double sumBefore = SpectrumTable.slots[0].y[0];
    headless::ResetMessages();
    headless::QueueDialogScript("IDD_GAUSSIAN_PARAMETER", [&c](Dialog* d) {
      headless::TypeText(d, kGaussianPeakPosition, c.peak);
      headless::TypeText(d, kGaussianIntensity, c.intensity);
      headless::TypeText(d, kGaussianHalfWidth, c.halfWidth);
      // Leaving a button is no click.
      headless::LeaveControl(d, kParameterOk);
      headless::LeaveControl(d, kParameterCancel);
      ASSERT_FALSE(headless::DialogEnded(d));
      headless::PressButton(d, c.button);
      // A refused OK leaves the dialog open for another try.
      EXPECT_EQ(headless::DialogEnded(d), c.messages == 0);
    });
    Activate(1);
    ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
    // These are the texts before typing, so they are the same for every case.
    EXPECT_EQ(headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kGaussianPeakPosition)->text, "220.0");
    EXPECT_EQ(headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kGaussianIntensity)->text, "-1.50000");
    const SpectrumSlot& g = SpectrumTable.slots[1];
    // Exact comparison works because 208, -1.5, 12.5 and the other expected values have exact
    // binary forms.
    EXPECT_EQ(g.peakPosition, c.wantPeak);
    EXPECT_EQ(g.multiplier, c.wantIntensity);
    EXPECT_EQ(g.halfWidth, c.wantHalfWidth);
    EXPECT_STREQ(g.label, c.label);
    EXPECT_EQ(ListEntryText(1), c.label);
    EXPECT_EQ(ListCurrentRow(), 1);
    ASSERT_EQ(headless::RecordedMessages().size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(headless::RecordedMessages()[0].text, "The half width must be greater than 0.");
    }
    // An accepted OK counts as a store even when no value differs: "nan", "inf", "10" leaves 220,
    // -1.5, 10 as they were, and modified is still expected to be 1.
    bool stored = c.button == kParameterOk && c.messages == 0;
    EXPECT_EQ(SpectrumTable.modified, stored ? 1 : 0);
    // The curve and the sum follow the stored values only.
    for (int k = 0; k < g.pointCount; ++k) ASSERT_TRUE(std::isfinite(g.y[k]));
    if (!stored) {
      EXPECT_EQ(SpectrumTable.slots[0].y[0], sumBefore);
    } else if (c.wantPeak != 220) {
      // Only the move from 220 to 208 gets here. An accepted OK that keeps the peak is not
      // compared, since it may have left the same curve.
      EXPECT_NE(SpectrumTable.slots[0].y[0], sumBefore);
    }
  }
}

TEST_F(SpectrumEditorTest, IntensityDialogSetsTheMultiplierAndTheSpectrumLabel) {
  OpenSpectrum();
  // Slot 0 of a spectrum document opens nothing.
  Activate(0);
  EXPECT_TRUE(headless::RecordedDialogs().empty());

  // The document is opened once and the cases build on each other: "x" and the cancelled "3"
  // expect the 0.5 that the first case stored.
  struct Case {
    const char* typed;
    int button;
    double multiplier;
    const char* label;
  } cases[] = {
      {"0.5", kParameterOk, 0.5, "Spectrum: helix, Intensity: 0.500000."},
      {"x", kParameterOk, 0.5, "Spectrum: helix, Intensity: 0.500000."},
      {"3", kParameterCancel, 0.5, "Spectrum: helix, Intensity: 0.500000."},
      {"-2", kParameterOk, -2, "Spectrum: helix, Intensity: -2.000000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Drops the previous case's recorded dialog, so that the count of 1 below speaks for this
    // activation alone.
    headless::ResetDialogScripts();
    headless::QueueDialogScript("IDD_SPECTRUM_PARAMETER", [&c](Dialog* d) {
      headless::TypeText(d, kSpectrumMultiplier, c.typed);
      headless::PressButton(d, c.button);
    });
    Activate(2);
    ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
    EXPECT_EQ(headless::RecordedDialogs()[0].caption, "Spectrum parameters");
    EXPECT_EQ(SpectrumTable.slots[2].multiplier, c.multiplier);
    EXPECT_STREQ(SpectrumTable.slots[2].label, c.label);
    EXPECT_EQ(ListEntryText(2), c.label);
  }
  // The sum follows the multiplier: at 200 nm the inline spectrum gives 3 x -2.
  double sum200 = 0;
  // The point is found by its wavelength, not by an assumed index. If 200 nm were not on the grid,
  // sum200 would stay 0 and the check below would fail.
  for (int k = 0; k < SpectrumTable.slots[0].pointCount; ++k)
    if (SpectrumTable.slots[0].x[k] == 200) sum200 = SpectrumTable.slots[0].y[k];
  // A Gaussian's y is the curve before scaling, so its multiplier is applied here; y[50] is its
  // point at 200 nm. The helix gives 3 x -2 = -6, to which -1.5 x y[50] is added.
  EXPECT_NEAR(sum200, -6 + SpectrumTable.slots[1].multiplier * SpectrumTable.slots[1].y[50], 1e-9);
}

TEST_F(SpectrumEditorTest, DataMatrixColumnOpensTheIntensityDialog) {
  headless::QueueChosenFile("Open file", TestDataPath("document/matrix3.dat"));
  MainWindowCommand(kCmdOpen);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  headless::ResetDialogScripts();
  headless::QueueDialogScript("IDD_SPECTRUM_PARAMETER", [](Dialog* d) {
    headless::TypeText(d, kSpectrumMultiplier, "2");
    headless::PressButton(d, kParameterOk);
  });
  // Row 0 is an ordinary column in a data matrix, so here it does open the dialog, unlike the sum
  // in row 0 of a spectrum document.
  Activate(0);
  ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
  EXPECT_EQ(headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kSpectrumMultiplier)->text, "1.00000");
  EXPECT_EQ(SpectrumTable.slots[0].multiplier, 2);
}

}  // namespace
