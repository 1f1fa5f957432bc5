// The Process menu's dialogs, driven as a user would: the targets (ticked rows,
// else the current row), the checks of the fields, the parameters remembered in
// the settings store, and the results taking their inputs' places.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "document/spectrum_table.h"
#include "platform/text_util.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_window.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "prepare/process_commands.h"
#include "prepare_fixture.h"
#include "resources/menus.h"
#include "resources/process_templates.h"

using headless::PressButton;
using headless::QueueDialogScript;
using headless::TypeText;

TEST_F(PrepareTest, SmoothDialogChecksItsFieldsAndRemembersThem) {
  std::vector<double> x = Grid(200, 1, 11);
  AddSlot("s", x, x);
  ListSetCurrentRow(0);
  QueueDialogScript("IDD_PROCESS_SMOOTH", [](Dialog* d) {
    char text[16];
    GetControlText(d, kProcessSmoothWindow, text, sizeof text);
    EXPECT_STREQ(text, "7");  // the default for 1 nm data
    TypeText(d, kProcessSmoothWindow, "6");
    PressButton(d, kProcessOk);  // an even window is refused, the dialog stays
    EXPECT_FALSE(headless::DialogEnded(d));
    TypeText(d, kProcessSmoothWindow, "5");
    TypeText(d, kProcessSmoothOrder, "2");
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessSmooth);
  ASSERT_EQ(SpectrumTable.slotCount, 1);  // smoothed in place
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "s smoothed");
  EXPECT_EQ(ListEntryCount(), 1);
  EXPECT_EQ(ListEntryText(0), "Spectrum: s smoothed, Intensity: 1.00.");
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  char stored[16];
  ASSERT_TRUE(SettingsReadString(kProcessKey, "SmoothWindow", stored, sizeof stored));
  EXPECT_STREQ(stored, "5");

  // The next dialog opens with the remembered values; Cancel runs nothing.
  QueueDialogScript("IDD_PROCESS_SMOOTH", [](Dialog* d) {
    char text[16];
    GetControlText(d, kProcessSmoothWindow, text, sizeof text);
    EXPECT_STREQ(text, "5");
    PressButton(d, kProcessCancel);
  });
  ProcessCommand(kCmdProcessSmooth);
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "s smoothed");
}

TEST_F(PrepareTest, TickedRowsAreTheTargetsOfAverageAndBlank) {
  std::vector<double> x = Grid(200, 1, 5);
  AddSlot("a", x, {1, 1, 1, 1, 1});
  AddSlot("b", x, {3, 3, 3, 3, 3});
  AddSlot("buffer", Grid(190, 1, 30), std::vector<double>(30, 0.5));
  SpectrumTable.slots[0].shown = 1;
  SpectrumTable.slots[1].shown = 1;
  int targets[8];
  ASSERT_EQ(ProcessTargets(targets, 8), 2);

  QueueDialogScript("IDD_PROCESS_AVERAGE", [](Dialog* d) {
    EXPECT_TRUE(IsControlChecked(d, kProcessKeepDeviation));
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessAverage);
  // The mean replaces the two rows; its deviation comes last, unticked.
  ASSERT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_EQ(SpectrumTable.slots[0].y[0], 2);
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "buffer");
  EXPECT_EQ(SpectrumTable.slots[2].y[0], sqrt(2.0));
  EXPECT_EQ(SpectrumTable.slots[2].shown, 0);
  EXPECT_EQ(ListEntryCount(), 3);

  // Only the current row when nothing is ticked.
  for (int i = 0; i < SpectrumTable.slotCount; ++i) SpectrumTable.slots[i].shown = 0;
  ListSetCurrentRow(0);
  QueueDialogScript("IDD_PROCESS_BLANK", [](Dialog* d) {
    int buffer = FindControlItem(d, kProcessBlankList, "buffer");
    ASSERT_GE(buffer, 0);
    headless::ChooseItem(d, kProcessBlankList, buffer);
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessBlank);
  // The blank's row is gone; the deviation is not a sample and keeps its values.
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_EQ(SpectrumTable.slots[0].y[0], 1.5);
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "a average of 2 minus buffer");
  EXPECT_EQ(SpectrumTable.slots[1].y[0], sqrt(2.0));
  EXPECT_EQ(ListEntryCount(), 2);
}

TEST_F(PrepareTest, UnitsDialogStartsFromTheDocumentsOwnParametersAndNamesWhatIsMissing) {
  std::vector<double> x = Grid(200, 1, 5);
  AddSlot("s", x, std::vector<double>(5, 10));
  ListSetCurrentRow(0);
  CopyText(SpectrumTable.header.concentration, kTextSize, "0.5 mg/ml");
  CopyText(SpectrumTable.header.cellLength, kTextSize, "0.1 cm");
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD");
  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    char text[64];
    GetControlText(d, kProcessUnitsConcentration, text, sizeof text);
    EXPECT_STREQ(text, "0.5");
    GetControlText(d, kProcessUnitsPath, text, sizeof text);
    EXPECT_STREQ(text, "0.1");
    EXPECT_EQ(GetControlSelection(d, kProcessUnitsFrom), 0);  // mdeg, from the notation "CD"
    headless::ChooseItem(d, kProcessUnitsTo, 3);               // mean residue ellipticity
    PressButton(d, kProcessOk);  // no residue weight: the conversion refuses
  });
  ProcessCommand(kCmdProcessUnits);
  EXPECT_EQ(SpectrumTable.slotCount, 1);
  ASSERT_FALSE(headless::RecordedMessages().empty());
  EXPECT_EQ(headless::RecordedMessages().back().text,
            "Converting to mean residue ellipticity needs the mean residue weight, or the molecular weight and the "
            "number of residues.");

  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    TypeText(d, kProcessUnitsMrw, "110");
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessUnits);
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_NEAR(SpectrumTable.slots[0].y[0], 2200, 1e-9);
  // The header states the unit and the sample the conversion took.
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Mean residue ellipticity (deg cm2 dmol-1)");
  EXPECT_STREQ(SpectrumTable.header.concentration, "0.5 mg/ml");
  EXPECT_STREQ(SpectrumTable.header.meanResidueWeight, "110");

  // Another document that states nothing of its sample: the values typed for
  // the first one are not offered, though the store still holds them.
  CloseDocument(false);
  AddSlot("t", x, std::vector<double>(5, 10));
  ListSetCurrentRow(0);
  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    for (int id : {kProcessUnitsConcentration, kProcessUnitsPath, kProcessUnitsMrw, kProcessUnitsMw,
                   kProcessUnitsResidues}) {
      char text[64];
      GetControlText(d, id, text, sizeof text);
      EXPECT_STREQ(text, "") << id;
    }
    PressButton(d, kProcessCancel);
  });
  ProcessCommand(kCmdProcessUnits);
  char stored[64];
  ASSERT_TRUE(SettingsReadString(kProcessKey, "MeanResidueWeight", stored, sizeof stored));
  EXPECT_STREQ(stored, "110");
}

TEST_F(PrepareTest, HelpButtonAndTheHelpKeyOpenEachDialogsTopic) {
  AddSlot("s", Grid(200, 1, 11), Grid(200, 1, 11));
  ListSetCurrentRow(0);
  struct Case {
    int command;
    const char* dialog;
    const char* topic;
  } cases[] = {
      {kCmdProcessBlank, "IDD_PROCESS_BLANK", "Process_subtract_blank"},
      {kCmdProcessAverage, "IDD_PROCESS_AVERAGE", "Process_average"},
      {kCmdProcessZero, "IDD_PROCESS_ZERO", "Process_zero"},
      {kCmdProcessSmooth, "IDD_PROCESS_SMOOTH", "Process_smooth"},
      {kCmdProcessHt, "IDD_PROCESS_HT", "Process_ht_cutoff"},
      {kCmdProcessUnits, "IDD_PROCESS_UNITS", "Process_convert_units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    headless::HelpRequests().clear();
    QueueDialogScript(c.dialog, [](Dialog* d) {
      PressButton(d, kDialogHelpButton);
      headless::PressHelp(d);
      EXPECT_FALSE(headless::DialogEnded(d));
      PressButton(d, kProcessCancel);
    });
    ProcessCommand(c.command);
    ASSERT_EQ(headless::HelpRequests().size(), 2u);
    for (const auto& request : headless::HelpRequests())
      EXPECT_EQ(request.reference, std::string("::/") + c.topic + ".htm");
    // The topic is one of the bundled pages.
    EXPECT_TRUE(std::filesystem::exists(std::string(VELMORA_HELP_DIR) + "/" + c.topic + ".htm"));
  }
  EXPECT_EQ(SpectrumTable.slotCount, 1);
}

// In a spectrum document the summarized spectrum stands for its only row; over
// several rows it stands for none, and the step asks which.
TEST_F(PrepareTest, TheSelectedSumOfASpectrumDocumentTargetsItsOnlyRow) {
  std::vector<double> x = Grid(200, 1, 5);
  AddSlot("summarized", x, {2, 2, 2, 2, 2});
  AddSlot("a", x, {2, 2, 2, 2, 2});
  SpectrumTable.documentKind = DocumentKind::Spectrum;
  for (int i = 0; i < SpectrumTable.slotCount; ++i) SpectrumTable.slots[i].shown = 0;
  ListSetCurrentRow(0);
  int targets[8];
  ASSERT_EQ(ProcessTargets(targets, 8), 1);
  EXPECT_EQ(targets[0], 1);
  AddSlot("b", x, {1, 1, 1, 1, 1});  // makes it a data matrix again
  SpectrumTable.documentKind = DocumentKind::Spectrum;
  SpectrumTable.slots[2].shown = 0;
  ListSetCurrentRow(0);
  EXPECT_EQ(ProcessTargets(targets, 8), 0);
}
