// What the job dialogs remember and what the window shows after a job: the
// fields and the output folder of the last Start come back in the next session
// (before any run, the output folder is the input file's), the caption names
// the document the job left open, and a fit opens with its best combination
// drawn over the measured spectrum.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "app_fixture.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/directory.h"
#include "platform/main_window.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "resources/options_dialogs.h"
#include "settings/app_settings.h"
#include "unfold/unfold_model.h"

namespace {

// Gives each test an input folder in/, an output folder out/ and a library lib/ under TempDir(),
// so a path shown in a dialog tells which of them it came from. ResetProgramState stands for a
// restart: it clears the running state while the settings store keeps what the dialogs saved.
class JobDialogMemoryTest : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    std::filesystem::create_directories(TempDir() + "/out");
    std::filesystem::create_directories(TempDir() + "/in");
    // The library holds this one file, so item 0 of the Mixfit spectrum list is target.spf
    // wherever a script chooses it.
    WriteFile("lib/target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  }
  // Settings as a user's would be: every folder setting points somewhere else
  // than the files, so a field that shows the input's folder took it from there.
  void PointSettingsElsewhere() {
    // The folder itself is not created here. A proposal taken from these settings would show
    // /elsewhere/ and fail the comparison with in/ or out/.
    const std::string elsewhere = TempDir() + "/elsewhere/";
    CopyText(AppSettings.OutputDirectory, kPathSize, elsewhere.c_str());
    CopyText(AppSettings.DataDirectory, kPathSize, elsewhere.c_str());
    CopyText(AppSettings.SpectrumDirectory, kPathSize, (TempDir() + "/lib/").c_str());
  }
  // Uses EXPECT and not ASSERT because a GoogleTest ASSERT returns without a value, which does not
  // compile in a function that returns a string.
  std::string Open(const std::string& path) {
    EXPECT_EQ(OpenDocumentPath(path.c_str()), ImportResult::Loaded);
    return path;
  }
  // Works on a copy, so outputs written beside the input land in the temporary folder and never
  // among the fixtures.
  std::string OpenCopy(const std::string& fixture, const std::string& name) {
    return Open(WriteFile(name, ReadWholeFile(TestDataPath(fixture))));
  }
  // A heating ramp with a transition at 55 °C.
  std::string OpenRamp(const std::string& name) {
    UnfoldModelSettings s;
    const double p[6] = {55.0, 250.0, -12.0, 0.02, -2.0, 0.01};
    std::string text = "TITLE\tramp\nXUNITS\tTemperature[C]\nYUNITS\tCD [mdeg]\nNPOINTS\t71\nXYDATA\n";
    for (int i = 0; i < 71; ++i) {
      char line[100];
      // 71 points in steps of one degree run from 20 to 90, around the transition. The sine adds a
      // ripple of at most 0.1 that is the same on every run, so the curve is not an exact fit yet
      // the test stays repeatable.
      snprintf(line, sizeof line, "%.4f\t%.6f\n", 20.0 + i, UnfoldCurveValue(s, p, 20.0 + i) + 0.1 * std::sin(7.3 * i));
      text += line;
    }
    return Open(WriteFile(name, text));
  }
  // Queues the script before the command, because the dialog opens and closes inside
  // MainWindowCommand. Clearing the queue first keeps a script that an earlier command did not use
  // from driving this dialog.
  void Command(int command, const char* resource, headless::DialogScript script) {
    headless::ResetDialogScripts();
    headless::QueueDialogScript(resource, std::move(script));
    MainWindowCommand(command);
  }
  // Reads a field as it stood before the script touched it. The first record with the resource
  // name wins, so a test that opens the same dialog twice must clear the records in between, or it
  // reads the first opening again. The bracketed texts show up in the failure message instead of a
  // null pointer being read.
  std::string Opened(const char* resource, int id) {
    for (const auto& d : headless::RecordedDialogs())
      if (d.resourceName == resource) {
        const headless::ControlSnapshot* c = headless::FindSnapshot(d.opened, id);
        return c ? c->text : "<no control>";
      }
    return "<not shown>";
  }
};

using Fields = std::vector<std::pair<int, std::string>>;

// One job dialog taken through two sessions. The test calls open and run in the first session,
// then open again after the restart; the two field lists pair a control with the text expected
// when the dialog opens.
struct MemoryCase {
  const char* resource;
  int command;
  std::function<void()> open;    // opens the input, a file under in/
  std::function<void(Dialog*)> run;  // fills the fields, output to out/, and starts
  Fields firstShown;             // before any run
  Fields shownNextSession;       // after the run and a restart
};

TEST_F(JobDialogMemoryTest, DialogsReopenWithTheLastValuesAndFolder) {
  // The lambdas in the table hold these two strings by reference, so they have to be declared
  // before the table and live as long as it does. Both end in a slash, the form in which the
  // dialogs show a folder.
  const std::string in = TempDir() + "/in/", out = TempDir() + "/out/";
  const MemoryCase cases[] = {
      {"IDD_TARSK_DIALOG", kCmdTarsk, [&] { OpenCopy("tarsk/mix2.dat", "in/mix2.dat"); },
       [&](Dialog* d) {
         // The choice is queued before the press, since the press runs the chooser at once. It is
         // given without a final slash, and the field is still expected to show out/ with one.
         headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/out");
         headless::PressButton(d, kTarskSelectDirectory);
         headless::TypeText(d, kTarskComponents, "2");
         headless::TypeText(d, kTarskLargeCircles, "50");
         headless::PressButton(d, kTarskStart);
       },
       {{kTarskComponents, "0"}, {kTarskLargeCircles, "100"}, {kTarskOutputDirectory, in}},
       {{kTarskComponents, "2"}, {kTarskLargeCircles, "50"}, {kTarskOutputDirectory, out}}},
      {"IDD_MIXFIT_DIALOG", kCmdMixfit, [&] { OpenCopy("mixfit/refs.dat", "in/refs.dat"); },
       [&](Dialog* d) {
         headless::ChooseItem(d, kMixfitSpectrumFile, 0);
         headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/out");
         headless::PressButton(d, kMixfitSelectOutputDirectory);
         headless::TypeText(d, kMixfitMaxSpectra, "3");
         headless::TypeText(d, kMixfitMaxCombinations, "4");
         headless::PressButton(d, kMixfitStart);
       },
       {{kMixfitMaxSpectra, "0"}, {kMixfitMaxCombinations, "0"}, {kMixfitOutputDirectory, in}},
       {{kMixfitMaxSpectra, "3"}, {kMixfitMaxCombinations, "4"}, {kMixfitOutputDirectory, out}}},
      {"IDD_TESTGEN_DIALOG", kCmdTestgen, [&] { OpenCopy("testgen/source.dat", "in/source.dat"); },
       [&](Dialog* d) {
         // Here the folder is typed into its field and not picked through a chooser, and it must
         // be remembered just the same.
         headless::TypeText(d, kTestgenDirectory, out.c_str());
         headless::TypeText(d, kTestgenCount, "7");
         headless::PressButton(d, kTestgenOk);
       },
       {{kTestgenCount, ""}, {kTestgenDirectory, in}, {kTestgenFileName, "source.dat"}},
       {{kTestgenCount, "7"}, {kTestgenDirectory, out}, {kTestgenFileName, "source.dat"}}},
      {"IDD_UNFOLD_DIALOG", kCmdUnfold, [&] { OpenRamp("in/ramp.txt"); },
       [&](Dialog* d) {
         headless::TypeText(d, kUnfoldFromEdit, "25");
         headless::TypeText(d, kUnfoldToEdit, "85");
         headless::TypeText(d, kUnfoldHeatCapacityEdit, "1.5");
         // Only the folder of a typed output path is remembered. After fit.out the next session
         // proposes ramp-unfold.out in out/, as the name is built again from the input; the
         // singular value case does the same with basis.out and mix3-svd.out.
         headless::TypeText(d, kUnfoldOutputEdit, (out + "fit.out").c_str());
         headless::PressButton(d, kUnfoldStart);
       },
       {{kUnfoldFromEdit, ""}, {kUnfoldHeatCapacityEdit, "0"}, {kUnfoldOutputEdit, in + "ramp-unfold.out"}},
       {{kUnfoldFromEdit, "25"},
        {kUnfoldToEdit, "85"},
        {kUnfoldHeatCapacityEdit, "1.5"},
        {kUnfoldOutputEdit, out + "ramp-unfold.out"}}},
      {"IDD_SVD_DIALOG", kCmdSvd, [&] { OpenCopy("tarsk/mix3.dat", "in/mix3.dat"); },
       [&](Dialog* d) {
         headless::TypeText(d, kSvdBasisEdit, "2");
         headless::TypeText(d, kSvdOutputEdit, (out + "basis.out").c_str());
         headless::PressButton(d, kSvdStart);
       },
       {{kSvdBasisEdit, "3"}, {kSvdOutputEdit, in + "mix3-svd.out"}},
       {{kSvdBasisEdit, "2"}, {kSvdOutputEdit, out + "mix3-svd.out"}}},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.resource);
    // Set again for every case and after every restart, since ResetProgramState starts the
    // settings afresh. It comes before the open, so the settings are in place by the time the
    // dialog makes its proposals.
    PointSettingsElsewhere();
    c.open();
    // Clears the records only after the input is open, so that Opened finds this session's dialog
    // and not one from an earlier step.
    headless::ResetDialogsAndWindow();
    Command(c.command, c.resource, c.run);
    // The store still holds what the earlier cases saved. Mixfit is expected to propose in/
    // although Tarsk+ has just run to out/, so each dialog must keep its own folder.
    for (const auto& [id, text] : c.firstShown) EXPECT_EQ(Opened(c.resource, id), text) << "first, control " << id;
    EXPECT_EQ(headless::RecordedJobs().size(), 1u) << Messages("\n");
    // Without this the finished run would still be in the record, and the check below that the
    // second session started nothing would fail.
    headless::ResetJobs();

    // The next session: the program starts afresh over the same settings store.
    ResetProgramState();
    PointSettingsElsewhere();
    c.open();
    headless::ResetDialogsAndWindow();
    // Only opens and closes the dialog: the fields are judged by the opened snapshot, and the
    // close box starts no job.
    Command(c.command, c.resource, [](Dialog* d) { headless::PressCloseBox(d); });
    for (const auto& [id, text] : c.shownNextSession)
      EXPECT_EQ(Opened(c.resource, id), text) << "next session, control " << id;
    EXPECT_TRUE(headless::RecordedJobs().empty());
    ResetProgramState();
  }
}

// What was typed and refused stays for the next opening too, as the dialog
// showed it when the user gave up.
TEST_F(JobDialogMemoryTest, ARefusedStartIsRememberedAsTyped) {
  OpenCopy("mixfit/refs.dat", "in/refs.dat");
  Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [](Dialog* d) {
    headless::TypeText(d, kMixfitMaxSpectra, "12");
    headless::TypeText(d, kMixfitMaxCombinations, "5");
    headless::PressButton(d, kMixfitStart);
    // The refused Start left the dialog open, so it is this Cancel that closes it and leaves 12 in
    // the memory.
    headless::PressButton(d, kMixfitCancel);
  });
  EXPECT_EQ(Messages("\n"), "Mixfit input parameters: Maximal component number should be\nin the 2..9 range.\n");
  ResetProgramState();
  OpenCopy("mixfit/refs.dat", "in/refs.dat");
  // Opened returns the first matching record. Without the reset it would read the first opening,
  // where neither number had been typed.
  headless::ResetDialogsAndWindow();
  Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [](Dialog* d) { headless::PressButton(d, kMixfitCancel); });
  // K as typed; L was not taken, as the dialog checks K first.
  EXPECT_EQ(Opened("IDD_MIXFIT_DIALOG", kMixfitMaxSpectra), "12");
  EXPECT_EQ(Opened("IDD_MIXFIT_DIALOG", kMixfitMaxCombinations), "0");
}

// One job and the document that should be open when it is over. The strings are literals, so the
// rows own nothing but their script.
struct CaptionCase {
  const char* name;
  int command;
  const char* resource;
  const char* input;   // fixture opened as in/<name of the fixture>
  std::function<void(Dialog*)> run;
  const char* shown;   // the document open afterwards, under TempDir()
};

// After each job the caption names the document the window shows: the output
// the job opened, or the input when the job opened nothing of its own.
TEST_F(JobDialogMemoryTest, TheCaptionNamesTheDocumentEachJobLeavesOpen) {
  const CaptionCase cases[] = {
      {"Tarsk+", kCmdTarsk, "IDD_TARSK_DIALOG", "tarsk/mix2.dat",
       [](Dialog* d) {
         headless::TypeText(d, kTarskComponents, "2");
         headless::PressButton(d, kTarskStart);
       },
       "/in/mix2.out"},
      {"Tarsk+ refused", kCmdTarsk, "IDD_TARSK_DIALOG", "tarsk/mix2.dat",
       [](Dialog* d) {
         // Nine components are too many for this matrix. The dialog takes the number, but the job
         // refuses it, so the input must stay open.
         headless::TypeText(d, kTarskComponents, "9");
         headless::PressButton(d, kTarskStart);
       },
       "/in/mix2.dat"},
      {"Mixfit", kCmdMixfit, "IDD_MIXFIT_DIALOG", "mixfit/refs.dat",
       [](Dialog* d) {
         headless::ChooseItem(d, kMixfitSpectrumFile, 0);
         headless::TypeText(d, kMixfitMaxSpectra, "2");
         headless::TypeText(d, kMixfitMaxCombinations, "3");
         headless::PressButton(d, kMixfitStart);
       },
       "/in/refs.out"},
      {"test data, loaded", kCmdTestgen, "IDD_TESTGEN_DIALOG", "testgen/source.dat",
       [](Dialog* d) {
         headless::TypeText(d, kTestgenFileName, "gen.dat");
         headless::TypeText(d, kTestgenCount, "3");
         headless::PressButton(d, kTestgenOk);
       },
       "/in/gen.dat"},
      {"test data, not loaded", kCmdTestgen, "IDD_TESTGEN_DIALOG", "testgen/source.dat",
       [](Dialog* d) {
         headless::TypeText(d, kTestgenFileName, "gen.dat");
         headless::TypeText(d, kTestgenCount, "3");
         // The box is ticked when the dialog opens, so one press clears it. The file is still
         // generated, but the window stays with the source.
         headless::PressButton(d, kTestgenLoadAfter);
         headless::PressButton(d, kTestgenOk);
       },
       "/in/source.dat"},
      {"singular values", kCmdSvd, "IDD_SVD_DIALOG", "tarsk/mix3.dat",
       [](Dialog* d) { headless::PressButton(d, kSvdStart); }, "/in/mix3-svd.out"},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    PointSettingsElsewhere();
    // Keeps only the file name of the fixture: tarsk/mix2.dat is opened as in/mix2.dat, and its
    // outputs are then expected in in/ as well.
    const std::string input = OpenCopy(c.input, "in/" + std::filesystem::path(c.input).filename().string());
    // Makes sure the caption followed the open before the job runs. Otherwise the rows that expect
    // the input afterwards could pass with a caption that never changes.
    ASSERT_EQ(MainWindowCaption(), input);
    headless::ResetMessages();
    Command(c.command, c.resource, c.run);
    EXPECT_EQ(std::string(SpectrumTable.header.fileName), TempDir() + c.shown) << Messages("\n");
    // Checked apart from the table's file name, because the document could change without the
    // window's caption being brought up to date.
    EXPECT_EQ(MainWindowCaption(), TempDir() + c.shown);
    ResetProgramState();
  }
}

TEST_F(JobDialogMemoryTest, AFitOpensWithTheBestCombinationDrawnOverTheSpectrum) {
  PointSettingsElsewhere();
  OpenCopy("mixfit/refs.dat", "in/refs.dat");
  Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [](Dialog* d) {
    headless::ChooseItem(d, kMixfitSpectrumFile, 0);
    headless::TypeText(d, kMixfitMaxSpectra, "3");
    headless::TypeText(d, kMixfitMaxCombinations, "4");
    headless::PressButton(d, kMixfitStart);
  });
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  // Two views of the same slots: the labels of those drawn, and the labels of the combinations
  // whether drawn or not. Slot order is kept, so combinations[0] is the first combination in the
  // output.
  std::vector<std::string> ticked, combinations;
  for (int s = 0; s < SpectrumTable.slotCount; ++s) {
    const SpectrumSlot& slot = SpectrumTable.slots[s];
    if (slot.shown) ticked.push_back(slot.label);
    if (StartsWith(slot.label, "Combination: ")) combinations.push_back(slot.label);
  }
  // Four is the number of combinations asked for above. This has to be an ASSERT, since the lines
  // below read combinations[0].
  ASSERT_EQ(combinations.size(), 4u);
  EXPECT_EQ(ticked, (std::vector<std::string>{"Original spectrum", combinations[0]}));
  // The first kept row is the one of least error.
  auto rmsd = [](const std::string& label) { return std::stod(label.substr(label.find("RMSD Error: ") + 12)); };
  for (const std::string& other : combinations) EXPECT_LE(rmsd(combinations[0]), rmsd(other)) << other;
  headless::PaintPane();
  int curves = 0;
  // Pen width 2 marks the curves, so axes and ticks drawn as polylines are not counted. Two curves
  // match the two ticked slots.
  for (const CanvasOp& op : headless::PaneCanvas().ops)
    if (op.kind == CanvasOp::Polyline && op.penWidth == 2) ++curves;
  EXPECT_EQ(curves, 2);
}

// A folder changed under Options > Directory is where the next runs go; OK
// with the folders unchanged leaves what each dialog used last.
TEST_F(JobDialogMemoryTest, AFolderChosenUnderProgramDirectoriesIsWhereTheNextRunsGo) {
  const std::string out = TempDir() + "/out/", made = TempDir() + "/made/";
  // The folder has to exist: a remembered folder that is missing gives way to the input's folder,
  // as the end of this test shows. SetUp has already made out/.
  std::filesystem::create_directories(made);
  OpenCopy("tarsk/mix2.dat", "in/mix2.dat");
  Command(kCmdDirectory, "IDD_OPTIONS_DIR", [&](Dialog* d) {
    // Both choosers have the same title, so each answer is queued just before the press that uses
    // it. The first goes to the output folder and the second to the data folder.
    headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/out");
    headless::PressButton(d, kDirOutputSelect);
    headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/made");
    headless::PressButton(d, kDirDataSelect);
    headless::PressButton(d, kOptionsOk);
  });
  struct Shown {
    int command;
    const char* resource;
    int field;
    std::string folder;
  };
  // Tarsk+, Mixfit and the singular values follow the output folder, while the test generator
  // writes data files and follows the data folder. The last row expects a whole path because that
  // field holds folder and name together.
  const Shown shown[] = {{kCmdTarsk, "IDD_TARSK_DIALOG", kTarskOutputDirectory, out},
                         {kCmdMixfit, "IDD_MIXFIT_DIALOG", kMixfitOutputDirectory, out},
                         {kCmdTestgen, "IDD_TESTGEN_DIALOG", kTestgenDirectory, made},
                         {kCmdSvd, "IDD_SVD_DIALOG", kSvdOutputEdit, out + "mix2-svd.out"}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.resource);
    headless::ResetDialogsAndWindow();
    Command(s.command, s.resource, [](Dialog* d) { headless::PressCloseBox(d); });
    EXPECT_EQ(Opened(s.resource, s.field), s.folder);
  }
  // A run to another folder, then OK with nothing changed: the run's folder stays.
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [&](Dialog* d) {
    // Uses in/, which differs from the out/ set under Options. If OK with nothing changed copied
    // the setting over the dialog's memory, the check below would read out/.
    headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/in");
    headless::PressButton(d, kTarskSelectDirectory);
    headless::TypeText(d, kTarskComponents, "2");
    headless::PressButton(d, kTarskStart);
  });
  // The run left its output open in the window, so the matrix is opened again before the dialog is
  // used once more.
  OpenCopy("tarsk/mix2.dat", "in/mix2.dat");
  Command(kCmdDirectory, "IDD_OPTIONS_DIR", [](Dialog* d) { headless::PressButton(d, kOptionsOk); });
  headless::ResetDialogsAndWindow();
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) { headless::PressCloseBox(d); });
  EXPECT_EQ(Opened("IDD_TARSK_DIALOG", kTarskOutputDirectory), TempDir() + "/in/");
  // A remembered folder removed since: the input's folder again.
  std::filesystem::remove_all(out);
  headless::ResetDialogsAndWindow();
  Command(kCmdMixfit, "IDD_MIXFIT_DIALOG", [](Dialog* d) { headless::PressCloseBox(d); });
  EXPECT_EQ(Opened("IDD_MIXFIT_DIALOG", kMixfitOutputDirectory), TempDir() + "/in/");
}

}  // namespace
