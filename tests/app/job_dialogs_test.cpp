// The job dialogs through the headless backend, as the Job Control menu opens
// them: the save question, the proposals, the validation messages, the side of
// the fit fixed to the open document, the runs behind the progress service (the
// bytes compared with velmora-cli for the same inputs) and a cancelled run.

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/main_window.h"
#include "app/startup_settings.h"
#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/job_dialogs.h"
#include "jobs/testgen.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "settings/app_settings.h"
#include "test_support.h"

namespace {

// Drives each job from the menu command to the document left open, with no direct call into the
// dialog code. A test queues its answers first, then calls Command, and reads the messages,
// dialogs and jobs recorded during that call. Unlike a direct call, this also covers what happens
// before the dialog opens and after the job ends.
class JobDialogTest : public VelmoraTest {
 protected:
  // Opens a copy of a fixture as the user would (File, Open).
  std::string Open(const std::string& fixture, const std::string& name) {
    std::string path = WriteFile(name, ReadWholeFile(TestDataPath(fixture)));
    EXPECT_EQ(OpenDocumentPath(path.c_str()), ImportResult::Loaded);
    return path;
  }
  // Runs the menu command with a script for its dialog.
  void Command(int command, const char* resource, headless::DialogScript script) {
    // The queue is not cleared here, so a test may line up scripts for nested dialogs beforehand.
    // The script has to be in place first, since the dialog runs to its end inside
    // MainWindowCommand.
    headless::QueueDialogScript(resource, std::move(script));
    MainWindowCommand(command);
  }
  // Finds the first record with the name, so loops that open one dialog repeatedly clear the
  // records first when they look at its fields. The pointer leads into the record itself and must
  // not be kept across a reset.
  const headless::RecordedDialog* Shown(const char* resource) {
    for (const auto& d : headless::RecordedDialogs())
      if (d.resourceName == resource) return &d;
    return nullptr;
  }
  // Reads a control as it was before the script, or as it was left at the end when ended is true.
  // A missing dialog or control gives a text that no test expects, so the comparison fails with a
  // readable message.
  std::string Text(const char* resource, int id, bool ended = false) {
    const headless::RecordedDialog* d = Shown(resource);
    if (!d) return "<not shown>";
    const headless::ControlSnapshot* c = headless::FindSnapshot(ended ? d->ended : d->opened, id);
    return c ? c->text : "<no control>";
  }
};

// ---------------------------------------------------------------------------
// Tarsk+

TEST_F(JobDialogTest, TarskProposesTheOutputAndRunsAsTheCliDoes) {
  std::string input = Open("tarsk/mix2.dat", "mix2.dat");
  CopyText(AppSettings.OutputDirectory, kPathSize, (TempDir() + "/").c_str());
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) {
    headless::TypeText(d, kTarskComponents, "2");
    headless::PressButton(d, kTarskStart);
  });
  EXPECT_EQ(Text("IDD_TARSK_DIALOG", kTarskInputFile), input);
  EXPECT_EQ(Text("IDD_TARSK_DIALOG", kTarskOutputName), "mix2.out");
  // Still 0 although the script typed 2, because the text comes from the snapshot taken at
  // opening.
  EXPECT_EQ(Text("IDD_TARSK_DIALOG", kTarskComponents), "0");
  EXPECT_EQ(Text("IDD_TARSK_DIALOG", kTarskLargeCircles), "100");
  EXPECT_EQ(Shown("IDD_TARSK_DIALOG")->result, 1);
  EXPECT_EQ(Messages("\n"), "");  // an unchanged document is not asked about
  ASSERT_EQ(headless::RecordedJobs().size(), 1u);
  EXPECT_EQ(headless::RecordedJobs()[0].outcome, JobOutcome::Finished);
  // The output is open, and its bytes are those of velmora-cli for the same input.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Output);
  // The paths are in single quotes so that a temporary folder with spaces in its name reaches the
  // command as one argument. The output goes to another name, to leave the dialog's file for the
  // comparison.
  ASSERT_EQ(RunCli("tarsk '" + input + "' --components 2 -o '" + TempDir() + "/cli.out'").status, 0);
  // Compares with == inside EXPECT_TRUE, so a mismatch does not print two whole output files.
  EXPECT_TRUE(ReadWholeFile(TempDir() + "/mix2.out") == ReadWholeFile(TempDir() + "/cli.out"));
  // The run resets the parameters; what the dialog shows next comes from its
  // memory in the settings store.
  EXPECT_EQ(TarskParameters.componentCount, 0);
}

TEST_F(JobDialogTest, ARefusedTarskRunIsNotOpenedAsAResult) {
  std::string input = Open("tarsk/mix2.dat", "mix2.dat");
  CopyText(AppSettings.OutputDirectory, kPathSize, (TempDir() + "/").c_str());
  // The file stands where the run would write, so its text afterwards shows whether the refused
  // run touched it.
  std::string earlier = WriteFile("mix2.out", "an earlier result\r\n");
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) {
    // Nine passes the dialog's own check, which only turns down counts that can never be right.
    // The limit that depends on the matrix is found by the job, after the dialog has closed.
    headless::TypeText(d, kTarskComponents, "9");
    headless::PressButton(d, kTarskStart);
  });
  // Searches for part of the text, because the question about replacing mix2.out is recorded too.
  // The upper limit is left out of the comparison.
  EXPECT_NE(Messages("\n").find("The number of components (9) must lie between 1 and"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(earlier), "an earlier result\r\n");
  // The window shows the data matrix, not a header-only output.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_EQ(std::string(SpectrumTable.header.fileName), input);
}

TEST_F(JobDialogTest, TarskStartRefusesEachInvalidCountWithItsMessage) {
  std::string input = Open("tarsk/mix2.dat", "mix2.dat");
  // The texts are kept as typed, since the same strings go into the dialog fields and onto the
  // command line.
  struct Case {
    const char* components;
    const char* circles;
    const char* message;
  } cases[] = {
      {"0", "100", "Tarsk+ job control: Please enter the desired component number.\n"},
      {"2", "0", "Tarsk+ job control: Please enter valid large circle number.\n"},
      {"-1", "-5", "Tarsk+ job control: Please enter valid large circle number.\n"},
      // Not a number: the previous value (0) stays.
      {"two", "100", "Tarsk+ job control: Please enter the desired component number.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    headless::ResetMessages();
    // Command only adds to the queue, so each row starts with an empty one and its dialog is sure
    // to get its own script.
    headless::ResetDialogScripts();
    Command(kCmdTarsk, "IDD_TARSK_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kTarskComponents, c.components);
      headless::TypeText(d, kTarskLargeCircles, c.circles);
      headless::PressButton(d, kTarskStart);
      EXPECT_FALSE(headless::DialogEnded(d));  // stays open
    });
    EXPECT_EQ(Messages("\n"), c.message);
    EXPECT_EQ(Shown("IDD_TARSK_DIALOG")->result, 0);  // then the close box
    // velmora-cli checks the same texts by the same rules.
    CliRun run = RunCli("tarsk '" + input + "' --components " + c.components + " --large-circles " + c.circles);
    EXPECT_EQ(run.status, 1);
    // The table's text starts with the message box caption. Adding its length skips it, leaving
    // the bare message that velmora-cli prints under its own prefix.
    EXPECT_EQ(run.err, CliMessageLine("tarsk", "", c.message + strlen("Tarsk+ job control: ")));
  }
  EXPECT_TRUE(headless::RecordedJobs().empty());
}

TEST_F(JobDialogTest, TarskControlConstantsGiveEveryMessageInOnePress) {
  Open("tarsk/mix2.dat", "mix2.dat");
  // Two scripts for one resource are used in the order queued: the first press of the control
  // button gets this one, the second press the script below.
  headless::QueueDialogScript("IDD_TARSK_CONTROL_DIALOG", [](Dialog* d) {
    // All three values are invalid in their own way: zero, a count below the least allowed, and no
    // number at all. One press must report the three together, in field order.
    headless::TypeText(d, 1001, "0");
    headless::TypeText(d, 1004, "1");
    headless::TypeText(d, 1008, "x");
    headless::PressButton(d, kTarskControlOk);
    EXPECT_FALSE(headless::DialogEnded(d));
    // The values are stored only once all of them pass. A check that stored as it went could leave
    // the parameters half changed.
    EXPECT_EQ(TarskParameters.outerTolerance, 1e-5);  // nothing stored
    headless::TypeText(d, 1001, "2e-5");
    // Two is the smallest number of inner circles shown to be accepted, one having just been
    // refused.
    headless::TypeText(d, 1004, "2");
    headless::TypeText(d, 1008, "1e-7");
    headless::PressButton(d, kTarskControlOk);
    EXPECT_TRUE(headless::DialogEnded(d));
  });
  headless::QueueDialogScript("IDD_TARSK_CONTROL_DIALOG", [](Dialog* d) {
    headless::TypeText(d, 1002, "5");
    headless::PressButton(d, kTarskControlCancel);
  });
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) {
    // Each press runs the constants dialog to its end inside this script, so the second opens only
    // after the first has stored its values. The final Cancel of the outer dialog does not undo
    // them.
    headless::PressButton(d, kTarskControlButton);
    headless::PressButton(d, kTarskControlButton);
    headless::PressButton(d, kTarskCancel);
  });
  EXPECT_EQ(Messages("\n"),
            "Tarsk+ job control: Please enter valid number for the\npermitted error term in outer calculations.\n"
            "Tarsk+ job control: Please enter valid number for the\nmaximal number of the inner circles.\n"
            "Tarsk+ job control: Please enter valid number for the\nminimal inner product in one Bregman step.\n");
  // Read from the first of the two constants dialogs, as Text takes the first record. The 5 typed
  // later into this field must not reach the parameters.
  EXPECT_EQ(Text("IDD_TARSK_CONTROL_DIALOG", 1002), "1e-20");
  EXPECT_EQ(TarskParameters.outerTolerance, 2e-5);
  EXPECT_EQ(TarskParameters.innerCircles, 2);
  EXPECT_EQ(TarskParameters.minimalInnerProduct, 1e-7);
  EXPECT_EQ(TarskParameters.minimalEigenvalue, 1e-20);  // the cancelled second dialog stored nothing
  EXPECT_TRUE(headless::RecordedJobs().empty());
}

TEST_F(JobDialogTest, TheSaveQuestionDecidesWhetherTheJobDialogsOpen) {
  // The answer given to the save question and whether the job dialog then fills its fields. No
  // does not mean going on without saving: it stops the job just as Cancel does.
  struct Case {
    int command;
    const char* resource;
    MessageResult answer;
    bool opens;
  } cases[] = {
      {kCmdTarsk, "IDD_TARSK_DIALOG", MessageResult::No, false},
      {kCmdTarsk, "IDD_TARSK_DIALOG", MessageResult::Cancel, false},
      {kCmdTarsk, "IDD_TARSK_DIALOG", MessageResult::Yes, true},
      {kCmdMixfit, "IDD_MIXFIT_DIALOG", MessageResult::No, false},
      {kCmdMixfit, "IDD_MIXFIT_DIALOG", MessageResult::Yes, true},
      {kCmdTestgen, "IDD_TESTGEN_DIALOG", MessageResult::Cancel, false},
      {kCmdTestgen, "IDD_TESTGEN_DIALOG", MessageResult::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + std::to_string(static_cast<int>(c.answer)));
    std::string path = Open("tarsk/mix2.dat", "mix2.dat");
    // Marks the document changed by hand, without an edit, which is enough to bring up the save
    // question.
    SpectrumTable.modified = 1;
    headless::ResetMessages();
    // The same dialog appears in several rows, and Shown returns the first record, so the earlier
    // rows have to be cleared.
    headless::ResetDialogsAndWindow();
    headless::ResetJobs();
    headless::QueueMessageAnswer(c.answer);
    // Yes leads on to the Save file chooser, which needs an answer of its own. It is given the
    // document's own path, so the name the dialogs build on stays the same.
    if (c.answer == MessageResult::Yes) headless::QueueChosenFile("Save file", path);
    // The empty script presses nothing. The dialog opens, its fields are recorded and it is
    // closed, so no job starts in any row.
    Command(c.command, c.resource, [](Dialog*) {});
    ASSERT_FALSE(headless::RecordedMessages().empty());
    EXPECT_EQ(headless::RecordedMessages()[0].caption, "Save data file");
    const headless::RecordedDialog* d = Shown(c.resource);
    ASSERT_NE(d, nullptr);
    // A dialog that does not open ends while it opens, before any field is filled.
    EXPECT_EQ(headless::FindSnapshot(d->opened, kDialogHelpButton) != nullptr, true);
    // Tests one field that each dialog fills from the document: the input path for Tarsk+,
    // mix2.out for Mixfit and the file name for the generator. When the dialog gives up while
    // opening, the field lacks that text.
    bool filled = c.command == kCmdTarsk     ? Text(c.resource, kTarskInputFile) == path
                  : c.command == kCmdMixfit ? Text(c.resource, kMixfitOutputFile) == "mix2.out"
                                            : Text(c.resource, kTestgenFileName) == "mix2.dat";
    EXPECT_EQ(filled, c.opens);
    // A save clears the mark. In the rows that stop it must still be set, or the user's changes
    // would look saved.
    EXPECT_EQ(SpectrumTable.modified, c.opens ? 0 : 1);
  }
}

TEST_F(JobDialogTest, AMatrixNeverSavedCannotBeRun) {
  // The generator uses the caption "Test data generator" for this message, while the messages
  // about its fields carry "Test generator", so the caption is part of each row.
  for (auto [command, resource, caption] : {std::tuple{kCmdTarsk, "IDD_TARSK_DIALOG", "Tarsk+ job control"},
                                            std::tuple{kCmdTestgen, "IDD_TESTGEN_DIALOG", "Test data generator"}}) {
    SCOPED_TRACE(resource);
    Open("tarsk/mix2.dat", "mix2.dat");
    // An empty file name is how a document that was never saved looks. The matrix itself stays
    // loaded, so only the missing name can stop the job.
    SpectrumTable.header.fileName[0] = '\0';
    headless::ResetMessages();
    headless::ResetDialogsAndWindow();
    // This script should never run. If the dialog does open, it reports the failure and ends the
    // dialog at once.
    Command(command, resource, [](Dialog* d) { ADD_FAILURE() << "the dialog opened"; EndDialog(d, 0); });
    EXPECT_EQ(Messages("\n"), std::string(caption) + ": Please save the data matrix first.\n");
  }
}

TEST_F(JobDialogTest, WithoutAnOutputDirectoryTheOutputGoesBesideTheInput) {
  // The matrix lies one folder below TempDir(), so an output written to the temporary folder
  // itself would not be found by the check below.
  std::string input = Open("tarsk/mix2.dat", "data/mix2.dat");
  AppSettings.OutputDirectory[0] = '\0';
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) {
    headless::TypeText(d, kTarskComponents, "2");
    headless::PressButton(d, kTarskStart);
  });
  EXPECT_EQ(Messages("\n"), "");
  EXPECT_FALSE(ReadWholeFile(TempDir() + "/data/mix2.out").empty());
}

TEST_F(JobDialogTest, ACancelledRunLeavesNoFileKeepsTheOldOneAndReopensTheMatrix) {
  std::string input = Open("tarsk/mix3.dat", "mix3.dat");
  CopyText(AppSettings.OutputDirectory, kPathSize, TempDir().c_str());
  WriteFile("mix3.out", "an older result\n");
  // Counted before the run, because by the time of the check the matrix has been opened again from
  // its file.
  int slots = SpectrumTable.slotCount;
  // Has to be set before the command, since the job runs inside it. Cancelling at the third report
  // stops the run after it has begun and not before its first step.
  headless::CancelJobAtReport(3);
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) {
    headless::TypeText(d, kTarskComponents, "3");
    headless::PressButton(d, kTarskStart);
  });
  ASSERT_EQ(headless::RecordedJobs().size(), 1u);
  EXPECT_EQ(headless::RecordedJobs()[0].outcome, JobOutcome::Cancelled);
  // The old text proves that the run did not empty or replace the file before it was complete,
  // even though the user had agreed to the overwrite.
  EXPECT_EQ(ReadWholeFile(TempDir() + "/mix3.out"), "an older result\n");
  // Two messages in this order: the overwrite question, which lets the run go on with no answer
  // queued, and then the notice about the cancelled run. The folder was set without a final slash,
  // and the path shown still has one before the name.
  EXPECT_EQ(Messages("\n"), "Tarsk+ job control: Overwrite existing file\n" + TempDir() + "/mix3.out\n" +
                                "Tarsk+ job control: The run was cancelled.\nNo output file was written.\n");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_STREQ(SpectrumTable.header.fileName, input.c_str());
  EXPECT_EQ(SpectrumTable.slotCount, slots);
  EXPECT_EQ(SpectrumTable.modified, 0);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Data);
}

// Every job asks before it replaces a file; No returns to its dialog with
// nothing run, Yes runs it over the old file.
TEST_F(JobDialogTest, EveryJobAsksBeforeReplacingAFile) {
  // Every job appears with both answers. The output column is the name proposed by the dialog for
  // Tarsk+ and Mixfit, and the name typed by the script for the generator.
  struct Case {
    int command;
    const char* resource;
    const char* output;
    const char* caption;
    MessageResult answer;
  } cases[] = {
      {kCmdTarsk, "IDD_TARSK_DIALOG", "mix2.out", "Tarsk+ job control", MessageResult::No},
      {kCmdTarsk, "IDD_TARSK_DIALOG", "mix2.out", "Tarsk+ job control", MessageResult::Yes},
      {kCmdMixfit, "IDD_MIXFIT_DIALOG", "refs.out", "Mixfit input parameters", MessageResult::No},
      {kCmdMixfit, "IDD_MIXFIT_DIALOG", "refs.out", "Mixfit input parameters", MessageResult::Yes},
      {kCmdTestgen, "IDD_TESTGEN_DIALOG", "mix2-gen.dat", "Test generator", MessageResult::No},
      {kCmdTestgen, "IDD_TESTGEN_DIALOG", "mix2-gen.dat", "Test generator", MessageResult::Yes},
  };
  WriteFile("lib/target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  for (const Case& c : cases) {
    bool yes = c.answer == MessageResult::Yes;
    SCOPED_TRACE(std::string(c.resource) + (yes ? " Yes" : " No"));
    // Each row starts with no document open, so nothing from the row before, such as an output
    // left in the window, takes part in the next one.
    CloseDocument(true);
    if (c.command == kCmdMixfit) {
      Open("mixfit/refs.dat", "refs.dat");
    } else {
      // The generator's source is opened under the name mix2.dat too, which fits the output name
      // in the table.
      Open(c.command == kCmdTarsk ? "tarsk/mix2.dat" : "testgen/source.dat", "mix2.dat");
    }
    CopyText(AppSettings.OutputDirectory, kPathSize, TempDir().c_str());
    CopyText(AppSettings.DataDirectory, kPathSize, TempDir().c_str());
    CopyText(AppSettings.SpectrumDirectory, kPathSize, (TempDir() + "/lib/").c_str());
    // Planted anew for every row, because a Yes row replaces it. The path returned is also the one
    // expected in the question.
    std::string output = WriteFile(c.output, "an older result\n");
    headless::ResetMessages();
    headless::ResetDialogsAndWindow();
    headless::ResetJobs();
    headless::QueueMessageAnswer(c.answer);
    // The script holds c and yes by reference. That is sound because Command runs it before
    // returning, within the same turn of the loop.
    Command(c.command, c.resource, [&](Dialog* d) {
      switch (c.command) {
        case kCmdTarsk:
          headless::TypeText(d, kTarskComponents, "2");
          headless::PressButton(d, kTarskStart);
          break;
        case kCmdMixfit:
          headless::ChooseItem(d, kMixfitSpectrumFile, 0);
          headless::TypeText(d, kMixfitMaxSpectra, "2");
          headless::TypeText(d, kMixfitMaxCombinations, "2");
          headless::PressButton(d, kMixfitStart);
          break;
        default:
          // The name has to be typed, since the dialog opens with the name of the source, which is
          // not the file planted above.
          headless::TypeText(d, kTestgenFileName, c.output);
          headless::TypeText(d, kTestgenCount, "3");
          headless::PressButton(d, kTestgenOk);
      }
      // No sends the user back to the open dialog with the fields kept, while Yes ends it and lets
      // the job start.
      EXPECT_EQ(headless::DialogEnded(d), yes);
    });
    ASSERT_FALSE(headless::RecordedMessages().empty());
    EXPECT_EQ(headless::RecordedMessages()[0].caption, c.caption);
    EXPECT_EQ(headless::RecordedMessages()[0].text, "Overwrite existing file\n" + output);
    EXPECT_EQ(headless::RecordedMessages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(headless::RecordedJobs().size(), yes ? 1u : 0u);
    // Works both ways: after No the old text must be intact, after Yes it must be gone.
    EXPECT_EQ(ReadWholeFile(output) == "an older result\n", !yes);
  }
}

// ---------------------------------------------------------------------------
// Mixfit

TEST_F(JobDialogTest, MixfitFixesTheSideOfTheOpenDocument) {
  // The contents do not matter, as the lists are made from file names alone. The names cover both
  // extensions, an upper-case one, and upper and lower case first letters for the order.
  WriteFile("lib/b.spf", "x");
  WriteFile("lib/A.dat", "x");
  WriteFile("lib/c.DAT", "x");
  WriteFile("lib/.hidden.dat", "x");
  // Writing a file inside it creates a folder whose name ends in .dat. It must not be listed, and
  // neither must the hidden file above.
  WriteFile("lib/sub.dat/.keep", "x");
  std::string lib = TempDir() + "/lib/";
  CopyText(AppSettings.SpectrumDirectory, kPathSize, lib.c_str());
  CopyText(AppSettings.DataDirectory, kPathSize, lib.c_str());
  struct Case {
    const char* fixture;
    const char* name;
    int fixedList, fixedSelect, freeList;
    std::vector<std::string> freeItems;
  } cases[] = {
      {"mixfit/refs.dat", "refs.dat", kMixfitDataFile, kMixfitSelectDataDirectory, kMixfitSpectrumFile,
       {"A.dat", "b.spf", "c.DAT"}},
      {"mixfit/target.spf", "target.spf", kMixfitSpectrumFile, kMixfitSelectSpectrumDirectory, kMixfitDataFile,
       {"A.dat", "c.DAT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.fixture, c.name);
    headless::ResetDialogsAndWindow();
    Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [](Dialog*) {});
    const headless::RecordedDialog* d = Shown("IDD_MIXFIT_DIALOG");
    ASSERT_NE(d, nullptr);
    const headless::ControlSnapshot* fixed = headless::FindSnapshot(d->opened, c.fixedList);
    // The fixed list holds the open document alone, already selected. It is disabled together with
    // its folder button, so the user cannot pair the job with a file other than the one on screen.
    EXPECT_EQ(fixed->items, std::vector<std::string>{c.name});
    EXPECT_EQ(fixed->selection, 0);
    EXPECT_FALSE(fixed->enabled);
    EXPECT_FALSE(headless::FindSnapshot(d->opened, c.fixedSelect)->enabled);
    const headless::ControlSnapshot* free = headless::FindSnapshot(d->opened, c.freeList);
    EXPECT_EQ(free->items, c.freeItems);
    EXPECT_TRUE(free->enabled);
    // Cuts off the four characters of the extension: refs.dat becomes refs.out and target.spf
    // becomes target.out.
    EXPECT_EQ(Text("IDD_MIXFIT_DIALOG", kMixfitOutputFile), std::string(c.name).substr(0, strlen(c.name) - 4) + ".out");
    EXPECT_EQ(Text("IDD_MIXFIT_DIALOG", kMixfitMaxSpectra), "0");
  }
}

TEST_F(JobDialogTest, MixfitStartChecksTheLimits) {
  Open("mixfit/refs.dat", "refs.dat");
  struct Case {
    const char* K;
    const char* L;
    const char* message;
  } cases[] = {
      {"1", "5", "Maximal component number should be\nin the 2..9 range."},
      {"10", "5", "Maximal component number should be\nin the 2..9 range."},
      {"9", "0", "Maximal outputted component number\n should be in the 1..100 range."},
      {"2", "101", "Maximal outputted component number\n should be in the 1..100 range."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    headless::ResetMessages();
    // No spectrum is chosen in the script, so the message expected shows that the limits are
    // checked first.
    Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kMixfitMaxSpectra, c.K);
      headless::TypeText(d, kMixfitMaxCombinations, c.L);
      headless::PressButton(d, kMixfitStart);
      EXPECT_FALSE(headless::DialogEnded(d));
    });
    EXPECT_EQ(Messages("\n"), std::string("Mixfit input parameters: ") + c.message + "\n");
    // No s.spf was created. The limit message is still the one expected, so the command line also
    // checks the numbers before it opens the files.
    CliRun run = RunCli(std::string("mixfit --spectrum s.spf --data refs.dat --max-spectra ") + c.K +
                        " --max-combinations " + c.L);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, CliMessageLine("mixfit", "", c.message));
  }
  EXPECT_TRUE(headless::RecordedJobs().empty());
}

TEST_F(JobDialogTest, MixfitRunsAsTheCliDoes) {
  std::string lib = TempDir() + "/lib/";
  WriteFile("lib/target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  CopyText(AppSettings.SpectrumDirectory, kPathSize, lib.c_str());
  CopyText(AppSettings.OutputDirectory, kPathSize, TempDir().c_str());
  std::string data = Open("mixfit/refs.dat", "refs.dat");
  Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [](Dialog* d) {
    // The library folder holds target.spf alone, so item 0 is the file named in the command line
    // below.
    headless::ChooseItem(d, kMixfitSpectrumFile, 0);
    headless::TypeText(d, kMixfitMaxSpectra, "3");
    headless::TypeText(d, kMixfitMaxCombinations, "4");
    headless::PressButton(d, kMixfitStart);
  });
  EXPECT_EQ(Messages("\n"), "");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  // Both sides must be given the same files and the same limits, 3 and 4. A change to one of these
  // numbers in the script has to be made here too.
  ASSERT_EQ(RunCli("mixfit --spectrum '" + lib + "target.spf' --data '" + data +
                   "' --max-spectra 3 --max-combinations 4 -o '" + TempDir() + "/cli.out'")
                .status,
            0);
  EXPECT_TRUE(ReadWholeFile(TempDir() + "/refs.out") == ReadWholeFile(TempDir() + "/cli.out"));
  EXPECT_STREQ(AppSettings.SpectrumDirectory, lib.c_str());
}

// ---------------------------------------------------------------------------
// Test data generator

TEST_F(JobDialogTest, TestgenChecksItsFieldsAndRemembersTheDistribution) {
  Open("testgen/source.dat", "source.dat");
  // A distribution remembered from before, put straight into the settings store. The test later
  // checks that the text typed in the dialog has taken its place.
  SettingsWriteString(kSettingsKey, "TestgenMode", "More populated edges");
  // Lets the row with 200 get as far as the overwrite question. The rows with a bad count must be
  // stopped before that question is asked.
  WriteFile("gen.dat", "older\n");
  struct Case {
    const char* count;
    const char* messages;
  } cases[] = {
      {"0", "Test generator: Maximal virtual spectrum number should be\nin the 1..200 range.\n"},
      {"201", "Test generator: Maximal virtual spectrum number should be\nin the 1..200 range.\n"},
      {"-3", "Test generator: Maximal virtual spectrum number should be\nin the 1..200 range.\n"},
      // In range: the existing file is asked about, and No keeps the dialog open.
      {"200", "Test generator: Overwrite existing file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    headless::ResetMessages();
    headless::ResetDialogsAndWindow();
    headless::QueueMessageAnswer(MessageResult::Ok);
    headless::QueueMessageAnswer(MessageResult::No);
    Command(kCmdTestgen, "IDD_TESTGEN_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kTestgenFileName, "gen.dat");
      headless::TypeText(d, kTestgenCount, c.count);
      headless::TypeText(d, kTestgenDistribution, "Something else");
      headless::PressButton(d, kTestgenOk);
      EXPECT_FALSE(headless::DialogEnded(d));
    });
    // Only the beginning is compared, so the first message has to be the expected one and later
    // messages do not matter.
    EXPECT_EQ(Messages("\n").substr(0, strlen(c.messages)), c.messages);
    const headless::ControlSnapshot* mode = headless::FindSnapshot(Shown("IDD_TESTGEN_DIALOG")->opened, kTestgenDistribution);
    // The list offers its two fixed entries each time. The free text typed in an earlier row is
    // remembered as a setting but is not added to the list.
    EXPECT_EQ(mode->items, (std::vector<std::string>{"Evenly distributed", "More populated edges"}));
    EXPECT_TRUE(headless::FindSnapshot(Shown("IDD_TESTGEN_DIALOG")->opened, kTestgenLoadAfter)->checked);
  }
  char mode[64];
  // The distribution is stored although no run ever started: it was typed in dialogs that refused
  // every Start.
  ASSERT_TRUE(SettingsReadString(kSettingsKey, "TestgenMode", mode, sizeof mode));
  EXPECT_STREQ(mode, "Something else");
  EXPECT_EQ(ReadWholeFile(TempDir() + "/gen.dat"), "older\n");
  EXPECT_TRUE(headless::RecordedJobs().empty());
}

TEST_F(JobDialogTest, TestgenRunsAsTheCliDoesAndLoadsTheResult) {
  std::string source = Open("testgen/source.dat", "source.dat");
  AppSettings.DataDirectory[0] = '\0';  // beside the source
  // Taken just before and just after the run, so the second used as the seed must lie between the
  // two, ends included.
  uint32_t before = static_cast<uint32_t>(time(nullptr));
  Command(kCmdTestgen, "IDD_TESTGEN_DIALOG", [](Dialog* d) {
    headless::TypeText(d, kTestgenFileName, "gen.dat");
    headless::TypeText(d, kTestgenCount, "7");
    headless::PressButton(d, kTestgenOk);
  });
  uint32_t after = static_cast<uint32_t>(time(nullptr));
  EXPECT_EQ(Messages("\n"), "");
  std::string made = ReadWholeFile(TempDir() + "/gen.dat");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  // A count of 7 gives a matrix of eight slots, one more than the number of spectra asked for.
  EXPECT_EQ(SpectrumTable.slotCount, 8);
  // The window seeds with the time: one of the seconds of the run gives the same bytes on the CLI.
  bool same = false;
  // Tries each second in turn and stops at the first match. A run from second 100 to second 101
  // needs at most two tries, and cli.dat is written again for each.
  for (uint32_t seed = before; seed <= after && !same; ++seed) {
    ASSERT_EQ(RunCli("testgen '" + source + "' --count 7 --seed " + std::to_string(seed) + " -o '" + TempDir() +
                     "/cli.dat'")
                  .status,
              0);
    same = ReadWholeFile(TempDir() + "/cli.dat") == made;
  }
  EXPECT_TRUE(same);
}

}  // namespace
