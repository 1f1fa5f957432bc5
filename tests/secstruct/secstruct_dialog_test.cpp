// Job Control > "Secondary structure...": the menu item follows the document
// kind; the dialog proposes its fields, refuses a bad range or an empty output
// and keeps the choices; Start runs the job and opens its output.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "platform/menus.h"
#include "platform/directory.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "secstruct/reference_set.h"
#include "secstruct/secstruct_dialog.h"
#include "test_support.h"

namespace {

std::string FieldText(Dialog* d, int id) {
  char text[kTextSize];
  GetControlText(d, id, text, sizeof text);
  return text;
}

class SecstructDialogTest : public VelmoraTest {
 protected:
  // Opens a spectrum file holding ALDO of the built-in set.
  std::string OpenAldo() {
    ReferenceSet set;
    std::string error;
    EXPECT_TRUE(LoadReferenceSet("sp175", &set, &error));
    std::string rows;
    for (int k = 0; k < set.PointCount(); ++k) {
      char line[100];
      snprintf(line, sizeof line, "%10.3f %11f\r\n", set.wavelengths[static_cast<size_t>(k)], set.spectra[static_cast<size_t>(k)]);
      rows += line;
    }
    std::string path = WriteFile("aldo.spf", "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=Delta epsilon\r\n\r\n"
                                             "[Components]\r\nData=1 66\r\n[Data]\r\n          \"aldo\"\r\n" + rows);
    EXPECT_EQ(OpenDocumentPath(path.c_str()), ImportResult::Loaded);
    return path;
  }
};

TEST_F(SecstructDialogTest, MenuItemOnlyForSpectrumDocuments) {
  EXPECT_FALSE(MenuItemEnabled(kCmdSecstruct));
  OpenAldo();
  EXPECT_TRUE(MenuItemEnabled(kCmdSecstruct));
}

TEST_F(SecstructDialogTest, StartRunsTheJobAndOpensItsOutput) {
  OpenAldo();
  std::string out = TempDir() + "/result.out";
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::ChooseItem(d, kSecstructMethodList, 1);
    headless::TypeText(d, kSecstructFromEdit, "190");
    headless::TypeText(d, kSecstructToEdit, "240");
    headless::TypeText(d, kSecstructOutputEdit, out.c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  const headless::RecordedDialog& shown = headless::RecordedDialogs().back();
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(headless::FindSnapshot(shown.opened, kSecstructReferenceCombo)->text, "sp175");
  EXPECT_EQ(headless::FindSnapshot(shown.opened, kSecstructOutputEdit)->text, TempDir() + "/aldo-secstruct.out");
  // The default method is proposed.
  const int selected = headless::FindSnapshot(shown.opened, kSecstructMethodList)->selection;
  ASSERT_GE(selected, 0);
  EXPECT_EQ(kSecstructMethods[selected].method, kDefaultSecstructMethod);
  // ALDO is the set's own protein, and the range is narrower: both are told once the output is open.
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].icon, MessageIcon::Warning);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("own protein ALDO"), std::string::npos);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Only 190.0-240.0 nm"), std::string::npos);

  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  EXPECT_EQ(SpectrumTable.slots[0].pointCount, 51);  // 190..240 nm
  EXPECT_EQ(SpectrumTable.slots[0].shown, 1);
  EXPECT_EQ(SpectrumTable.slots[1].shown, 1);
  EXPECT_EQ(SpectrumTable.slots[2].shown, 0);
  std::string text = ReadWholeFile(out);
  EXPECT_NE(text.find("Method:        \tlocal:"), std::string::npos);
  EXPECT_NE(text.find("Warning: Only 190.0-240.0 nm"), std::string::npos);
  // The choices are kept for the next opening.
  EXPECT_EQ(SecstructDialogState.method, SecstructMethod::Local);
  EXPECT_EQ(SecstructDialogState.from, "190");
}

// The run goes through the job service; a cancel leaves the spectrum open and
// no output behind, whichever report it comes at.
TEST_F(SecstructDialogTest, CancelLeavesTheDocumentAndNoOutput) {
  for (int at : {1, 2, 3}) {
    SCOPED_TRACE(at);
    OpenAldo();
    std::string out = TempDir() + "/cancelled.out";
    headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kSecstructOutputEdit, out.c_str());
      headless::PressButton(d, kSecstructStart);
    });
    headless::CancelJobAtReport(at);
    MainWindowCommand(kCmdSecstruct);
    ASSERT_FALSE(headless::RecordedJobs().empty());
    EXPECT_EQ(headless::RecordedJobs().back().caption, "Secondary structure");
    EXPECT_EQ(headless::RecordedJobs().back().outcome, JobOutcome::Cancelled);
    EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
    EXPECT_TRUE(ReadWholeFile(out).empty());
    EXPECT_TRUE(headless::RecordedMessages().empty());
  }
}

TEST_F(SecstructDialogTest, RefusedFieldsKeepTheDialogOpen) {
  struct Case {
    const char *reference, *from, *to, *output, *message;
  } cases[] = {
      {"sp175", "240", "190", "x.out", "The range needs two wavelengths"},
      {"sp175", "190", "", "x.out", "The range needs two wavelengths"},
      {"sp175", "1,9e2", "240", "x.out", "The range needs two wavelengths"},
      {"", "", "", "x.out", "Name a reference set"},
      {"sp175", "", "", "", "Name the output file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    OpenAldo();
    headless::ResetMessages();
    bool stillOpen = false;
    headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kSecstructReferenceCombo, c.reference);
      headless::TypeText(d, kSecstructFromEdit, c.from);
      headless::TypeText(d, kSecstructToEdit, c.to);
      headless::TypeText(d, kSecstructOutputEdit, c.output);
      headless::PressButton(d, kSecstructStart);
      stillOpen = !headless::DialogEnded(d);
      headless::PressButton(d, kSecstructCancel);
    });
    MainWindowCommand(kCmdSecstruct);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    EXPECT_EQ(headless::RecordedMessages()[0].caption, "Secondary structure parameters");
    EXPECT_NE(headless::RecordedMessages()[0].text.find(c.message), std::string::npos);
    EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  }
}

// Folder... puts the chosen folder in the reference field (a cancelled chooser
// leaves it), and the job then reads the set from there.
TEST_F(SecstructDialogTest, FolderButtonChoosesAUserSet) {
  OpenAldo();
  const std::string builtin = std::string(VELMORA_TEST_DATA_DIR) + "/../../src/resources/refsets/sp175/";
  WriteFile("myset/spectra.dat", ReadWholeFile(builtin + "spectra.dat"));
  WriteFile("myset/fractions.tsv", ReadWholeFile(builtin + "fractions.tsv"));
  const std::string folder = TempDir() + "/myset";
  const std::string out = TempDir() + "/user.out";
  std::string afterChoice, afterCancel;
  headless::QueueChosenFile(kSelectDirectoryTitle, folder);
  headless::QueueCancelledChooser(kSelectDirectoryTitle);
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::PressButton(d, kSecstructFolderButton);
    afterChoice = FieldText(d, kSecstructReferenceCombo);
    headless::PressButton(d, kSecstructFolderButton);
    afterCancel = FieldText(d, kSecstructReferenceCombo);
    headless::TypeText(d, kSecstructOutputEdit, out.c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  EXPECT_EQ(afterChoice, folder + "/");
  EXPECT_EQ(afterCancel, folder + "/");
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);  // ALDO is in the user's set too
  EXPECT_NE(headless::RecordedMessages()[0].text.find("own protein ALDO"), std::string::npos);
  EXPECT_EQ(SecstructDialogState.reference, folder + "/");
  EXPECT_NE(ReadWholeFile(out).find("Reference set: \t" + folder), std::string::npos) << ReadWholeFile(out);
}

TEST_F(SecstructDialogTest, AReferenceFolderThatIsNotASetIsToldByTheJob) {
  OpenAldo();
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::TypeText(d, kSecstructReferenceCombo, (TempDir() + "/none").c_str());
    headless::TypeText(d, kSecstructOutputEdit, (TempDir() + "/r.out").c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Secondary structure");
  EXPECT_NE(headless::RecordedMessages()[0].text.find("neither a built-in reference set"), std::string::npos);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
}

}  // namespace
