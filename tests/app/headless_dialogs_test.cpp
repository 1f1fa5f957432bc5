// The headless dialog, chooser and window services: a procedure driven by a
// script sees the commands a user causes, and the record keeps what was shown.
#include <cstring>

#include "platform/headless/headless_dialogs.h"
#include "resources/dialog_templates.h"
#include "test_support.h"

namespace {

// Adds nothing to VelmoraTest; it only gives these tests their own suite name. They read the
// dialog and chooser records by fixed index and exact size, so each test counts on starting with
// an empty record and no scripts left over.
class HeadlessDialogTest : public VelmoraTest {};

// What Procedure learned, kept outside the dialog. RunDialog is given its address and Procedure
// gets it back through DialogContext, so one object can add up several runs.
struct Seen {
  int commands = 0;
  int help = 0;
  char text[64] = "";
};

// Fills the combo on Open, so the items exist before a script acts on them. Only OK ends the
// dialog here; any other command is merely counted.
bool Procedure(Dialog* dialog, const DialogEvent& event) {
  Seen* seen = static_cast<Seen*>(DialogContext(dialog));
  switch (event.kind) {
    case DialogEventKind::Open:
      AddControlItem(dialog, kNewDialogKindCombo, "Spectrum file");
      AddControlItem(dialog, kNewDialogKindCombo, "Data matrix");
      return true;
    case DialogEventKind::Command:
      ++seen->commands;
      if (event.controlId == kNewDialogOk) {
        // The text is copied out before EndDialog, while the dialog and its combo are still open.
        GetControlText(dialog, kNewDialogKindCombo, seen->text, sizeof seen->text);
        EndDialog(dialog, 1);
      }
      return true;
    case DialogEventKind::Help:
      ++seen->help;
      return true;
    case DialogEventKind::Close:
      // False leaves the close box to the service, which then ends the dialog with kDialogClosed.
      return false;
  }
  return false;
}

TEST_F(HeadlessDialogTest, ScriptDrivesTheProcedureAndTheRecordKeepsWhatWasShown) {
  headless::QueueDialogScript("IDD_NEW_DIALOG", [](Dialog* d) {
    headless::PressHelp(d);
    headless::ChooseItem(d, kNewDialogKindCombo, 1);
    headless::PressButton(d, kNewDialogOk);
    headless::PressButton(d, kNewDialogCancel);  // ignored: the dialog has ended
  });
  Seen seen;
  EXPECT_EQ(RunDialog(kNewDialogTemplate, Procedure, &seen), 1);
  EXPECT_STREQ(seen.text, "Data matrix");
  // Choosing the item is one command and OK the second. A Cancel delivered after the end would
  // make it three, and help is counted apart.
  EXPECT_EQ(seen.commands, 2);
  EXPECT_EQ(seen.help, 1);
  ASSERT_EQ(headless::RecordedDialogs().size(), 1u);
  const headless::RecordedDialog& r = headless::RecordedDialogs()[0];
  EXPECT_EQ(r.caption, "New file");
  const headless::ControlSnapshot* combo = headless::FindSnapshot(r.opened, kNewDialogKindCombo);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->items, (std::vector<std::string>{"Spectrum file", "Data matrix"}));
  // The opened snapshot lies between Open and the script: both items are in, but the script's
  // choice of item 1 is not.
  EXPECT_EQ(combo->selection, -1);

  // Without a script the close box ends it.
  EXPECT_EQ(RunDialog(kNewDialogTemplate, Procedure, &seen), kDialogClosed);
}

TEST_F(HeadlessDialogTest, SortedListsAndDisabledControls) {
  static const ControlTemplate controls[] = {
      {10, ControlKind::ListBox, "", kControlSorted | kControlMultiSelect, 0, 0, 10, 10},
      {11, ControlKind::Button, "Go", kControlDisabled, 0, 0, 10, 10},
  };
  static const DialogTemplate t = {"IDD_TEST", "Test", 10, 10, controls, 2};
  headless::QueueDialogScript("IDD_TEST", [](Dialog* d) {
    AddControlItem(d, 10, "beta");
    AddControlItem(d, 10, "Alpha");
    AddControlItem(d, 10, "gamma");
    // Indexes follow the sorted order, which ignores case: Alpha 0, beta 1, gamma 2. These two
    // toggles therefore select Alpha and gamma, though beta was added first.
    headless::ToggleItem(d, 10, 0);
    headless::ToggleItem(d, 10, 2);
    headless::PressButton(d, 11);  // disabled: nothing happens
    char text[16];
    GetControlItemText(d, 10, 0, text, sizeof text);
    EXPECT_STREQ(text, "Alpha");
    EXPECT_EQ(FindControlItem(d, 10, "GAMMA"), 2);
    EXPECT_TRUE(IsControlItemSelected(d, 10, 2));
    EXPECT_FALSE(IsControlItemSelected(d, 10, 1));
  });
  int commands = 0;
  RunDialog(t, [](Dialog* d, const DialogEvent& e) {
    // Would end the dialog with 5 if the disabled button sent its command. The count of 2 comes
    // from the two toggles, and the kDialogClosed result below confirms that 5 was never used.
    if (e.kind == DialogEventKind::Command && e.controlId == 11) EndDialog(d, 5);
    if (e.kind == DialogEventKind::Command) ++*static_cast<int*>(DialogContext(d));
    return false;
  }, &commands);
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(headless::RecordedDialogs()[0].result, kDialogClosed);
}

TEST_F(HeadlessDialogTest, ChooserAnswersByTitleAndAsksBeforeOverwriting) {
  std::string existing = WriteFile("a.spf", "x");
  // The trailing false is the answer to the overwrite question. It turns the queued Chosen into
  // Cancelled, because a.spf exists and the request asks before overwriting.
  headless::QueueFileChoice("Save file", {{FileChooserOutcome::Chosen, existing, 2, 0}, false});
  headless::QueueFailedChooser("", 12290);
  static const FileFilter filters[] = {{"All Files (*.*)", "*.*"}, {"Spectrum files (*.spf)", "*.spf"}};
  FileChooserRequest request{FileChooserMode::Save, "Save file", filters, 2, 2, "spf", "/tmp", "a.spf",
                             true, false, false};
  EXPECT_EQ(ShowFileChooser(request).outcome, FileChooserOutcome::Cancelled);  // refused the overwrite
  FileChooserResult failed = ShowFileChooser(request);
  EXPECT_EQ(failed.outcome, FileChooserOutcome::Failed);
  EXPECT_EQ(failed.errorNumber, 12290);
  EXPECT_EQ(ShowFileChooser(request).outcome, FileChooserOutcome::Cancelled);  // nothing queued
  ASSERT_EQ(headless::RecordedFileChoosers().size(), 3u);
  EXPECT_TRUE(headless::RecordedFileChoosers()[0].overwriteAsked);
  EXPECT_EQ(headless::RecordedFileChoosers()[0].filters[1].second, "*.spf");
}

}  // namespace
