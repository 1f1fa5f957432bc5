// The job dialogs' Select buttons open the folder chooser of the platform layer
// and show the chosen folder; a cancelled chooser changes nothing.
#include <filesystem>

#include "settings/app_settings.h"
#include "app/main_window.h"
#include "files/file_commands.h"
#include "platform/text_util.h"
#include "platform/directory.h"
#include "platform/headless/headless_dialogs.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "test_support.h"

namespace {

using JobDirectoryTest = VelmoraTest;

TEST_F(JobDirectoryTest, TarskSelectPutsTheChosenFolderIntoTheDialog) {
  // The job dialog is opened on a loaded document, so a failed import ends the test here instead
  // of showing up later as a missing dialog.
  std::string input = WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  ASSERT_EQ(OpenDocumentPath(input.c_str()), ImportResult::Loaded);
  std::filesystem::create_directories(TempDir() + "/out");
  CopyText(AppSettings.OutputDirectory, kPathSize, (TempDir() + "/").c_str());
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    // The check below reads RecordedDialogs()[0], so each pass must start without a dialog left
    // over from the one before.
    headless::ResetDialogScripts();
    if (chosen)
      headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/out");
    else
      headless::QueueCancelledChooser(kSelectDirectoryTitle);
    // The script has to be queued before the command, which runs the dialog to its end. Cancel
    // closes it after Select, and the snapshot taken at the end still holds the text that Select
    // put there.
    headless::QueueDialogScript("IDD_TARSK_DIALOG", [](Dialog* d) {
      headless::PressButton(d, kTarskSelectDirectory);
      headless::PressButton(d, kTarskCancel);
    });
    MainWindowCommand(kCmdTarsk);
    ASSERT_FALSE(headless::RecordedFileChoosers().empty());
    EXPECT_EQ(headless::RecordedFileChoosers().back().initialFolder, TempDir() + "/");
    const headless::ControlSnapshot* shown =
        headless::FindSnapshot(headless::RecordedDialogs()[0].ended, kTarskOutputDirectory);
    ASSERT_NE(shown, nullptr);
    // The chooser returns "/out" without a slash and the dialog shows "/out/".
    EXPECT_EQ(shown->text, chosen ? TempDir() + "/out/" : TempDir() + "/");
    if (chosen) CopyText(AppSettings.OutputDirectory, kPathSize, (TempDir() + "/").c_str());
  }
}

}  // namespace
