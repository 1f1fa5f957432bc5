// The Options dialogs through the headless backend: what Add, Remove, OK and
// Cancel leave in the settings store and in memory, the checks of the X-axis
// range, and the help topics.
#include <string>
#include <vector>

#include "app/startup_settings.h"
#include "options/program_directories.h"
#include "options/solvent_library.h"
#include "options/xaxis_settings.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/directory.h"
#include "platform/headless/headless_window.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"
#include "resources/options_dialogs.h"
#include "settings/app_settings.h"
#include "test_support.h"

namespace {

using headless::ChooseItem;
using headless::PressButton;
using headless::TypeText;

std::vector<std::string> ValueNames(const char* key) {
  std::vector<std::string> names;
  for (const SettingsValue& v : SettingsValues(key)) names.push_back(v.name);
  return names;
}

std::string StoredString(const char* name) {
  char text[kTextSize] = "<missing>";
  SettingsReadString(kSettingsKey, name, text, sizeof text);
  return text;
}

uint32_t StoredDword(const char* key, const char* name) {
  uint32_t value = 99;
  SettingsReadDword(key, name, &value);
  return value;
}

const headless::ControlSnapshot& Control(const std::vector<headless::ControlSnapshot>& controls, int id) {
  const headless::ControlSnapshot* c = headless::FindSnapshot(controls, id);
  EXPECT_NE(c, nullptr) << id;
  static headless::ControlSnapshot none{};
  return c ? *c : none;
}

class ProgramDirectoriesTest : public VelmoraTest {};

// Select puts the chosen folder into its own row only; OK stores all three in
// memory and in the store; a cancelled chooser, Cancel and the close box change nothing.
TEST_F(ProgramDirectoriesTest, SelectFillsItsRowAndOnlyOkStores) {
  CopyText(AppSettings.SpectrumDirectory, kTextSize, "/spectra/");
  CopyText(AppSettings.DataDirectory, kTextSize, "/data/");
  CopyText(AppSettings.OutputDirectory, kTextSize, "/out/");
  struct Case {
    const char* what;
    int ending;  // button that closes the dialog, 0 for the close box
    bool stored;
  };
  const Case cases[] = {{"OK", kOptionsOk, true}, {"Cancel", kOptionsCancel, false}, {"close box", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ResetDialogsAndWindow();
    const int ending = c.ending;
    headless::QueueChosenFile(kSelectDirectoryTitle, TempDir());
    headless::QueueCancelledChooser(kSelectDirectoryTitle);
    headless::QueueDialogScript("IDD_OPTIONS_DIR", [ending](Dialog* d) {
      PressButton(d, kDirDataSelect);    // confirmed: the data row changes
      PressButton(d, kDirOutputSelect);  // cancelled: the output row stays
      if (ending) PressButton(d, ending);
    });
    DirectoryOptionsCommand();
    const headless::RecordedDialog& r = headless::RecordedDialogs().at(0);
    EXPECT_EQ(r.caption, "Program directories");
    EXPECT_EQ(Control(r.ended, kDirSpectrumEdit).text, "/spectra/");
    EXPECT_EQ(Control(r.ended, kDirDataEdit).text, TempDir() + "/");
    EXPECT_EQ(Control(r.ended, kDirOutputEdit).text, "/out/");
    EXPECT_EQ(std::string(AppSettings.DataDirectory), c.stored ? TempDir() + "/" : "/data/");
    EXPECT_EQ(StoredString("DataDirectory"), c.stored ? TempDir() + "/" : "<missing>");
    if (c.stored) {
      EXPECT_EQ(StoredString("SpectrumDirectory"), "/spectra/");
      EXPECT_EQ(StoredString("OutputDirectory"), "/out/");
      CopyText(AppSettings.DataDirectory, kTextSize, "/data/");
      SettingsDeleteValue(kSettingsKey, "DataDirectory");
    }
  }
}

class SolventLibraryTest : public VelmoraTest {};

TEST_F(SolventLibraryTest, AddCreatesTheKeyAndIgnoresANameInAnotherCase) {
  ASSERT_FALSE(SettingsKeyExists(kSolventsKey));
  headless::QueueDialogScript("IDD_OPTIONS_SOLVENT", [](Dialog* d) {
    TypeText(d, kSolventCombo, "Water");
    PressButton(d, kSolventAdd);
    TypeText(d, kSolventCombo, "TFE 50%");
    PressButton(d, kSolventAdd);
    TypeText(d, kSolventCombo, "WATER");  // already listed: nothing changes
    PressButton(d, kSolventAdd);
    TypeText(d, kSolventCombo, "");  // a nameless value would be the key's default
    PressButton(d, kSolventAdd);
    PressButton(d, kOptionsCancel);  // Add wrote at once: Cancel undoes nothing
  });
  SolventLibraryCommand();
  EXPECT_EQ(ValueNames(kSolventsKey), (std::vector<std::string>{"Water", "TFE 50%"}));
  EXPECT_EQ(StoredDword(kSolventsKey, "Water"), 1u);
  const headless::RecordedDialog& r = headless::RecordedDialogs().at(0);
  EXPECT_EQ(r.caption, "Solvent library");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(Control(r.ended, kSolventCombo).items, (std::vector<std::string>{"TFE 50%", "Water"}));
}

TEST_F(SolventLibraryTest, RemoveNeedsASelectionAndStaysRemovedAfterCancel) {
  for (const char* name : {"Water", "Buffer", "Methanol"}) SettingsWriteDword(kSolventsKey, name, 1);
  headless::QueueDialogScript("IDD_OPTIONS_SOLVENT", [](Dialog* d) {
    PressButton(d, kSolventRemove);  // nothing selected
    ChooseItem(d, kSolventCombo, 1);  // sorted: Buffer, Methanol, Water
    TypeText(d, kSolventCombo, "Methanol-d4");  // typing leaves no item picked
    PressButton(d, kSolventRemove);
    ChooseItem(d, kSolventCombo, 2);
    PressButton(d, kSolventRemove);
    PressButton(d, kOptionsCancel);
  });
  SolventLibraryCommand();
  const headless::RecordedDialog& r = headless::RecordedDialogs().at(0);
  EXPECT_EQ(Control(r.opened, kSolventCombo).items, (std::vector<std::string>{"Buffer", "Methanol", "Water"}));
  EXPECT_EQ(ValueNames(kSolventsKey), (std::vector<std::string>{"Buffer", "Methanol"}));
}

TEST_F(SolventLibraryTest, HelpButtonAndF1OpenTheTopic) {
  CopyText(AppSettings.HelpFilePath, sizeof AppSettings.HelpFilePath, "/opt/help");
  headless::QueueDialogScript("IDD_OPTIONS_SOLVENT", [](Dialog* d) {
    PressButton(d, kOptionsHelp);
    headless::PressHelp(d);
    PressButton(d, kOptionsOk);
  });
  SolventLibraryCommand();
  ASSERT_EQ(headless::HelpRequests().size(), 2u);
  for (const auto& request : headless::HelpRequests()) {
    EXPECT_EQ(request.reference, "/opt/help::/Options_solvents.htm");
    EXPECT_EQ(request.command, HelpCommand::DisplayTopic);
  }
  EXPECT_EQ(headless::RecordedDialogs().at(0).result, 1);
}

class XAxisSettingsTest : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, "Wavelength (nm)");
    WriteFirstStartDefaults();
  }
};

TEST_F(XAxisSettingsTest, OpeningListsTheUnitsAndShowsTheRangeDirection) {
  // A falling fixed range: the direction box follows the range, not the stored direction.
  AppSettings.XAxisScaleFrom = 260.4;
  AppSettings.XAxisScaleTo = 190;
  AppSettings.XAxisDirection = 1;
  AppSettings.XAxisAutoScale = 0;
  XAxisSettingsCommand();
  const headless::RecordedDialog& r = headless::RecordedDialogs().at(0);
  EXPECT_EQ(r.caption, "X-axis unit dialog");
  const auto& unit = Control(r.opened, kXAxisUnitCombo);
  EXPECT_EQ(unit.items, (std::vector<std::string>{"Wavelength (nm)", "Wavenumbers (cm-1)"}));
  EXPECT_EQ(unit.text, "Wavelength (nm)");
  EXPECT_EQ(Control(r.opened, kXAxisFromEdit).text, "260");
  EXPECT_EQ(Control(r.opened, kXAxisToEdit).text, "190");
  EXPECT_FALSE(Control(r.opened, kXAxisIncreasing).checked);
  EXPECT_TRUE(Control(r.opened, kXAxisFromEdit).enabled);
  // The opening's own edit put the whole numbers into the range.
  EXPECT_EQ(AppSettings.XAxisScaleFrom, 260.0);
  EXPECT_EQ(r.result, 0);  // the close box
}

TEST_F(XAxisSettingsTest, RangeEditsCheckTheNumbersAndOkStoresTheTextsAsTyped) {
  AppSettings.XAxisAutoScale = 1;
  headless::QueueDialogScript("IDD_XAXIS_DIALOG", [](Dialog* d) {
    TypeText(d, kXAxisFromEdit, "250");  // read-only while the scale is automatic
    EXPECT_FALSE(IsControlEnabled(d, kXAxisFromEdit));
    PressButton(d, kXAxisAutoScaleBox);
    EXPECT_TRUE(IsControlEnabled(d, kXAxisToEdit));
    TypeText(d, kXAxisFromEdit, "260");
    TypeText(d, kXAxisToEdit, "190");
    EXPECT_FALSE(IsControlChecked(d, kXAxisIncreasing));
    EXPECT_EQ(AppSettings.XAxisScaleFrom, 260.0);
    EXPECT_EQ(AppSettings.XAxisScaleTo, 190.0);
    TypeText(d, kXAxisToEdit, "");  // does not scan: the end stays
    EXPECT_EQ(AppSettings.XAxisScaleTo, 190.0);
    TypeText(d, kXAxisToEdit, "0300");
    EXPECT_TRUE(IsControlChecked(d, kXAxisIncreasing));
    PressButton(d, kOptionsOk);
  });
  XAxisSettingsCommand();
  EXPECT_EQ(headless::RecordedDialogs().at(0).result, 1);
  EXPECT_EQ(AppSettings.XAxisAutoScale, 0);
  EXPECT_EQ(AppSettings.XAxisScaleTo, 300.0);
  EXPECT_EQ(StoredString("XAxisScaleFrom"), "260");
  EXPECT_EQ(StoredString("XAxisScaleTo"), "0300");
  EXPECT_EQ(StoredDword(kSettingsKey, "XAxisAutoScale"), 0u);
  EXPECT_EQ(StoredDword(kSettingsKey, "XAxisDirection"), 1u);
}

TEST_F(XAxisSettingsTest, CancelWritesNothingButKeepsTheRangeEditsInMemory) {
  headless::QueueDialogScript("IDD_XAXIS_DIALOG", [](Dialog* d) {
    PressButton(d, kXAxisAutoScaleBox);
    TypeText(d, kXAxisFromEdit, "200");
    TypeText(d, kXAxisUnitCombo, "Energy (eV)");
    PressButton(d, kOptionsCancel);
  });
  XAxisSettingsCommand();
  EXPECT_EQ(headless::RecordedDialogs().at(0).result, 1);  // Cancel closes with 1
  EXPECT_EQ(AppSettings.XAxisScaleFrom, 200.0);
  EXPECT_EQ(AppSettings.XAxisAutoScale, 1);
  EXPECT_STREQ(AppSettings.XAxisUnit, "Wavelength (nm)");
  EXPECT_EQ(StoredString("XAxisScaleFrom"), "180");
}

TEST_F(XAxisSettingsTest, UnitsAddAndRemoveAtOnceAndOkTakesThePickedOrTypedUnit) {
  headless::QueueDialogScript("IDD_XAXIS_DIALOG", [](Dialog* d) {
    TypeText(d, kXAxisUnitCombo, "WAVELENGTH (NM)");  // listed in another case
    PressButton(d, kXAxisAdd);
    TypeText(d, kXAxisUnitCombo, "Energy (eV)");
    PressButton(d, kXAxisIncreasing);  // off: energies fall to the right
    PressButton(d, kXAxisAdd);
    ChooseItem(d, kXAxisUnitCombo, 1);  // Wavelength (nm): its direction, 1
    EXPECT_TRUE(IsControlChecked(d, kXAxisIncreasing));
    ChooseItem(d, kXAxisUnitCombo, 0);  // the unit just added carries its direction
    EXPECT_FALSE(IsControlChecked(d, kXAxisIncreasing));
    ChooseItem(d, kXAxisUnitCombo, 2);
    PressButton(d, kXAxisRemove);
    PressButton(d, kXAxisRemove);  // nothing selected now
    PressButton(d, kOptionsCancel);
  });
  XAxisSettingsCommand();
  EXPECT_EQ(ValueNames(kXAxisUnitKey), (std::vector<std::string>{"Wavelength (nm)", "Energy (eV)"}));
  EXPECT_EQ(StoredDword(kXAxisUnitKey, "Energy (eV)"), 0u);

  // OK: a picked item wins; typing afterwards makes the typed text the unit.
  for (bool typeAfterPick : {false, true}) {
    SCOPED_TRACE(typeAfterPick);
    headless::QueueDialogScript("IDD_XAXIS_DIALOG", [typeAfterPick](Dialog* d) {
      ChooseItem(d, kXAxisUnitCombo, 0);
      if (typeAfterPick) TypeText(d, kXAxisUnitCombo, "Angle (deg)");
      PressButton(d, kXAxisAutoUnitBox);
      PressButton(d, kOptionsOk);
    });
    XAxisSettingsCommand();
    std::string expected = typeAfterPick ? "Angle (deg)" : "Energy (eV)";
    EXPECT_EQ(AppSettings.XAxisUnit, expected);
    EXPECT_EQ(StoredString("XAxisUnit"), expected);
    // The box toggles on each round; the picked unit's direction stays with a typed one.
    EXPECT_EQ(StoredDword(kSettingsKey, "XAxisAutoUnit"), typeAfterPick ? 1u : 0u);
    EXPECT_EQ(StoredDword(kSettingsKey, "XAxisDirection"), 0u);
  }
}

}  // namespace
