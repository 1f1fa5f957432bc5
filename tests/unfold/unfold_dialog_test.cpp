// Job Control > Unfolding fit and Singular values through the headless backend:
// the proposals, the field rules with the messages velmora-cli gives, the runs
// with the bytes velmora-cli writes, a refused input left open, and the
// suggested component count beside the Tarsk+ dialog's field.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/main_window.h"
#include "cli_run.h"
#include "document/menu_sets.h"
#include "document/output_viewer.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_window.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "settings/app_settings.h"
#include "test_support.h"
#include "unfold/unfold_dialogs.h"
#include "unfold/unfold_model.h"

namespace {

// The tests work on the program's global document and on the records kept by the headless backend,
// so the state one step leaves behind, such as an open file or a recorded dialog, is what the next
// step starts from. Steps that need a clean record reset it explicitly.
class UnfoldDialogTest : public VelmoraTest {
 protected:
  // The output paths that the dialogs propose are compared with TempDir() further down, so the
  // output directory has to point there before a dialog opens. The trailing slash belongs to the
  // setting.
  void SetUp() override {
    VelmoraTest::SetUp();
    CopyText(AppSettings.OutputDirectory, kPathSize, (TempDir() + "/").c_str());
  }
  // A thermal ramp as an instrument writes it: 20 to 90 °C, a transition at 55 °C.
  std::string OpenRamp(const char* xUnits = "Temperature[C]", double xShift = 0) {
    UnfoldModelSettings s;
    // In order: midpoint, steepness, intercept and slope of the native line, intercept and slope
    // of the unfolded line. The native signal is thus -12 + 0.02 t and the unfolded one -2 + 0.01
    // t.
    const double p[6] = {55.0, 250.0, -12.0, 0.02, -2.0, 0.01};
    std::string text = std::string("TITLE\tsynthetic ramp\nXUNITS\t") + xUnits +
                       "\nYUNITS\tCD [mdeg]\nNPOINTS\t71\nXYDATA\n";
    // The 71 rows must match NPOINTS in the header above; they run from 20 to 90 in steps of one.
    for (int i = 0; i < 71; ++i) {
      char line[100];
      // The shift moves the written x alone, while the curve is still computed at the Celsius
      // temperature. With the kelvin offset as shift the file starts near 293, yet the transition
      // stays at 55 °C. The sine ripple stands in for noise and gives the same file on each run.
      snprintf(line, sizeof line, "%.4f\t%.6f\n", 20.0 + i + xShift,
               UnfoldCurveValue(s, p, 20.0 + i) + 0.1 * std::sin(7.3 * i + 0.5));
      text += line;
    }
    return Open(WriteFile("ramp.txt", text));
  }
  // Goes to the loader directly, so the menu set has to be applied here for the kind of document
  // that was loaded. Messages from loading are dropped, which lets a test compare Messages() with
  // just what its dialog reported. The path is handed back for use on the command line.
  std::string Open(const std::string& path) {
    EXPECT_EQ(OpenDocumentPath(path.c_str()), ImportResult::Loaded);
    ApplyMenuSet(SpectrumTable.documentKind);
    headless::ResetMessages();
    return path;
  }
  // The script is queued before the command is sent because it plays while MainWindowCommand runs.
  // Once this returns, variables the script captured by reference have been set.
  void Command(int command, const char* resource, headless::DialogScript script) {
    headless::QueueDialogScript(resource, std::move(script));
    MainWindowCommand(command);
  }
  // Reads the control as it stood when the dialog opened, so this gives the proposal and not what
  // a script typed later. The first recorded dialog of that name wins: after a second showing
  // without a reset, the answer is still the earlier one. The two bracketed results tell a missing
  // control from a dialog that was not shown.
  std::string Text(const char* resource, int id) {
    for (const auto& d : headless::RecordedDialogs())
      if (d.resourceName == resource) {
        const headless::ControlSnapshot* c = headless::FindSnapshot(d.opened, id);
        return c ? c->text : "<no control>";
      }
    return "<not shown>";
  }
};

}  // namespace

TEST_F(UnfoldDialogTest, ARampFitsFromTheMenuAsTheCliFitsIt) {
  const std::string ramp = OpenRamp();
  bool helpOpened = false;
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [&](Dialog* d) {
    headless::PressHelp(d);
    headless::PressButton(d, kDialogHelpButton);
    // Two requests are expected, one from the help key press and one from the dialog's own button;
    // index 1 is the button's.
    helpOpened = headless::HelpRequests().size() == 2 &&
                 headless::HelpRequests()[1].reference.find("Job_control_Unfolding.htm") != std::string::npos;
    headless::PressButton(d, kUnfoldStart);
  });
  EXPECT_TRUE(helpOpened);
  EXPECT_EQ(Text("IDD_UNFOLD_DIALOG", kUnfoldOutputEdit), TempDir() + "/ramp-unfold.out");
  EXPECT_EQ(Text("IDD_UNFOLD_DIALOG", kUnfoldHeatCapacityEdit), "0");
  EXPECT_EQ(Text("IDD_UNFOLD_DIALOG", kUnfoldTemperatureEdit), "25");
  EXPECT_EQ(Messages("\n"), "");
  ASSERT_EQ(headless::RecordedJobs().size(), 1u);
  EXPECT_EQ(headless::RecordedJobs()[0].outcome, JobOutcome::Finished);
  // The output is open with the data and the fit shown, and the viewer's block
  // holds the parameters.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Output);
  // Stops the test here if there are fewer slots, before the next line indexes into them.
  ASSERT_GE(SpectrumTable.slotCount, 3);
  EXPECT_TRUE(SpectrumTable.slots[0].shown && SpectrumTable.slots[1].shown);
  const std::string block = ReadOutputBlock((TempDir() + "/ramp-unfold.out").c_str(), "Unfolding_fit");
  EXPECT_NE(block.find("Tm ("), std::string::npos) << block;
  EXPECT_NE(block.find("R squared:"), std::string::npos);
  // No fitting options are passed, so equal files also show that the dialog's untouched fields
  // mean the same as the command line's defaults.
  CliRun run = RunCli("unfold '" + ramp + "' -o '" + TempDir() + "/cli.out'");
  ASSERT_EQ(run.status, 0) << run.err;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
  EXPECT_TRUE(ReadWholeFile(TempDir() + "/ramp-unfold.out") == ReadWholeFile(TempDir() + "/cli.out"));
}

TEST_F(UnfoldDialogTest, StartRefusesEachBadFieldWithTheCliMessage) {
  const std::string ramp = OpenRamp();
  struct Field {
    int id;
    const char* text;
  };
  struct Case {
    // Positions in the two lists. Model 0 is thermal and 1 chemical; unit 2 is kelvin and 3 is M.
    // With unit 0 the ramp goes by the unit stated in its file.
    int model, unit;
    std::vector<Field> fields;
    const char* message;
    const char* cliArgs;  // the same mistake on the command line; null when it is caught before
  } cases[] = {
      {0, 0, {{kUnfoldWavelengthEdit, "0"}}, "Please enter a valid wavelength in nm.", "--wavelength 0"},
      {0, 0, {{kUnfoldWavelengthEdit, "220"}, {kUnfoldFromEdit, "230"}, {kUnfoldToEdit, "240"}},
       "Please give a wavelength or a range, not both.", "--wavelength 220 --range 230:240"},
      {0, 0, {{kUnfoldToEdit, "240"}}, "Please enter a valid range: FROM below TO.", nullptr},
      {0, 0, {{kUnfoldFromEdit, "240"}, {kUnfoldToEdit, "230"}}, "Please enter a valid range: FROM below TO.", nullptr},
      {0, 0, {{kUnfoldHeatCapacityEdit, "x"}}, "Please enter a valid number for dCp.", nullptr},
      {1, 0, {{kUnfoldTemperatureEdit, "-300"}},
       "Please enter a valid temperature above absolute zero (-273.15 \xC2\xB0" "C).",
       "--model chemical --temperature=-300"},
      {0, 0, {{kUnfoldValuesEdit, "20,,30"}}, "Please enter the values as numbers separated by commas.", nullptr},
      {0, 3, {},
       "A ramp against a concentration in M is a chemical one: choose the chemical model or a temperature unit.",
       nullptr},
      {1, 2, {}, "A ramp against temperature is a thermal one: choose the thermal model or the unit M.", nullptr},
      {0, 0, {{kUnfoldOutputEdit, ""}}, "Please name the output file.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    headless::ResetMessages();
    headless::ResetDialogsAndWindow();
    // What a refused Start read stays for the next opening, in this session and
    // the next ones; each case starts afresh.
    ResetUnfoldDialogStates();
    for (const SettingsValue& v : SettingsValues(kSettingsKey))
      if (StartsWith(v.name.c_str(), "Unfold")) SettingsDeleteValue(kSettingsKey, v.name.c_str());
    Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [&](Dialog* d) {
      // The model comes before the typing because it decides which fields are enabled: the
      // temperature field, for one, is closed under the thermal model.
      headless::ChooseItem(d, kUnfoldModelList, c.model);
      headless::ChooseItem(d, kUnfoldUnitList, c.unit);
      for (const Field& f : c.fields) headless::TypeText(d, f.id, f.text);
      headless::PressButton(d, kUnfoldStart);
      EXPECT_FALSE(headless::DialogEnded(d));
    });
    // Comparing the whole text also proves that a single message was given, so one bad field must
    // not set off a second complaint.
    EXPECT_EQ(Messages("\n"), std::string("Unfolding fit: ") + c.message + "\n");
    if (c.cliArgs) {
      CliRun run = RunCli("unfold '" + ramp + "' " + c.cliArgs);
      // The command line refuses with status 2 and the same sentence; the prefix alone differs
      // from the dialog's.
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, std::string("velmora-cli unfold: ") + c.message + "\n");
    }
  }
  // The fields are checked before a job is created, so a refusal leaves no job behind.
  EXPECT_TRUE(headless::RecordedJobs().empty());
}

TEST_F(UnfoldDialogTest, TheModelDecidesWhichFieldsAreOpen) {
  OpenRamp();
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [](Dialog* d) {
    // The dialog opens on the thermal model, which uses dCp and has no use for a fixed
    // temperature. Choosing the chemical model swaps the two at once, without a Start.
    EXPECT_TRUE(IsControlEnabled(d, kUnfoldHeatCapacityEdit));
    EXPECT_FALSE(IsControlEnabled(d, kUnfoldTemperatureEdit));
    headless::ChooseItem(d, kUnfoldModelList, 1);
    EXPECT_FALSE(IsControlEnabled(d, kUnfoldHeatCapacityEdit));
    EXPECT_FALSE(IsControlEnabled(d, kUnfoldFitHeatCapacity));
    EXPECT_TRUE(IsControlEnabled(d, kUnfoldTemperatureEdit));
    headless::PressCloseBox(d);
  });
  // What was chosen is shown again when the dialog opens next.
  headless::ResetDialogsAndWindow();
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [](Dialog* d) {
    headless::ChooseItem(d, kUnfoldModelList, 1);
    headless::TypeText(d, kUnfoldTemperatureEdit, "30");
    headless::PressButton(d, kUnfoldCancel);
  });
  EXPECT_EQ(Text("IDD_UNFOLD_DIALOG", kUnfoldTemperatureEdit), "25");  // Cancel keeps nothing
}

// A ramp whose file states no unit and runs to 363: read as wavelengths unless
// the dialog says kelvin.
TEST_F(UnfoldDialogTest, TheUnitGivenInTheDialogNamesTheXOfARamp) {
  OpenRamp("", kKelvinOffset);
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [](Dialog* d) { headless::PressButton(d, kUnfoldStart); });
  // Just the first 50 characters are compared, which leaves the rest of the wording free. With no
  // message at all, substr yields an empty string and the check fails cleanly.
  EXPECT_EQ(Messages("\n").substr(0, 50), "Unfolding fit: The X axis of this spectrum is a wa");
  headless::ResetMessages();
  // The file is not opened again: the refused Start left the spectrum loaded, and this run works
  // on it.
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [](Dialog* d) {
    headless::ChooseItem(d, kUnfoldUnitList, 2);
    headless::PressButton(d, kUnfoldStart);
  });
  EXPECT_EQ(Messages("\n"), "");
  const std::string block = ReadOutputBlock((TempDir() + "/ramp-unfold.out").c_str(), "Unfolding_fit");
  // The result is reported in Celsius although x was in kelvin, so 293.15 has to come back as 20.
  EXPECT_NE(block.find("from 20 to 90 \xC2\xB0" "C"), std::string::npos) << block;
}

TEST_F(UnfoldDialogTest, ARefusedInputStaysOpenWithTheReason) {
  const std::string path = OpenRamp("Wavelength [nm]");
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [](Dialog* d) { headless::PressButton(d, kUnfoldStart); });
  EXPECT_EQ(Messages("\n").substr(0, 50), "Unfolding fit: The X axis of this spectrum is a wa");
  // A finished run puts its output into SpectrumTable, as the first test shows. After a refusal
  // the table must still hold the source file, with the menus that belong to it.
  EXPECT_EQ(std::string(SpectrumTable.header.fileName), path);
  EXPECT_NE(SpectrumTable.documentKind, DocumentKind::Output);
  EXPECT_EQ(CurrentMenuSet(), SpectrumTable.documentKind);
}

// A series whose titles name no temperature: the values typed in the dialog
// give them, and the run is the command line's with --values.
TEST_F(UnfoldDialogTest, ASeriesTakesItsValuesFromTheList) {
  UnfoldModelSettings s;
  std::string head = "          ", rows, values;
  for (int t = 0; t < 12; ++t) {
    // Each of the twelve columns gets the same title, from which no temperature can be read.
    head += "\"s\"\t";
    // Builds "20,26,32" and so on up to 86, the same temperatures the columns are computed for
    // below.
    values += (t ? "," : "") + std::to_string(20 + 6 * t);
  }
  for (int i = 0; i < 21; ++i) {
    // A Gaussian band centred at 222 nm on a grid from 210 to 230 nm. It is scaled by the native
    // fraction, so it fades as the temperature rises.
    const double nm = 210 + i, band = std::exp(-((nm - 222) * (nm - 222)) / 30.0);
    char line[2000];
    int used = snprintf(line, sizeof line, "%10.3f", nm);
    for (int t = 0; t < 12; ++t) {
      const double fN = NativeFraction(s, 60.0, 300.0, 0.0, 20.0 + 6 * t);
      // Each call appends at the offset reached so far, and the size shrinks by the same amount.
      // The ripple's phase counts through the matrix cell by cell, so neighbouring columns do not
      // share one error.
      used += snprintf(line + used, sizeof line - static_cast<size_t>(used), "\t%.5f",
                       -10.0 * band * fN - 2.0 * (1 - fN) + 0.01 * std::sin(3.1 * (i * 12 + t)));
    }
    rows += std::string(line) + "\r\n";
  }
  // The "12 21" line gives the number of spectra and then of wavelengths, and must agree with the
  // two loops above.
  const std::string series = Open(WriteFile("series.dat",
      "[Parameters]\r\nIdentifier=Data\r\nData notation=CD [mdeg]\r\n\r\n[Components]\r\nData=12 21\r\n\r\n"
      "[Data]\r\n" + head + "\r\n" + rows));
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [](Dialog* d) { headless::PressButton(d, kUnfoldStart); });
  EXPECT_EQ(Messages("\n").substr(0, 65), "Unfolding fit: The temperatures of the spectra are not known: \"s\"");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  headless::ResetMessages();
  Command(kCmdUnfold, "IDD_UNFOLD_DIALOG", [&](Dialog* d) {
    headless::TypeText(d, kUnfoldValuesEdit, values.c_str());
    // The range leaves 15 of the 21 wavelengths for a joint fit, and the command line below is
    // given the same one.
    headless::TypeText(d, kUnfoldFromEdit, "215");
    headless::TypeText(d, kUnfoldToEdit, "229");
    headless::PressButton(d, kUnfoldStart);
  });
  EXPECT_EQ(Messages("\n"), "");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  CliRun run = RunCli("unfold '" + series + "' --values " + values + " --range 215:229 -o '" + TempDir() + "/cli.out'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadWholeFile(TempDir() + "/series-unfold.out") == ReadWholeFile(TempDir() + "/cli.out"));
}

TEST_F(UnfoldDialogTest, SingularValuesRunAsTheCliRunsThemAndTarskShowsTheirSuggestion) {
  const std::string matrix = Open(WriteFile("mix3.dat", ReadWholeFile(TestDataPath("tarsk/mix3.dat"))));
  // The expected count is taken from the command line instead of being fixed here, so the two
  // dialogs below are held to the same answer.
  CliRun json = RunCli("svd '" + matrix + "' --json");
  ASSERT_EQ(json.status, 0) << json.err;
  const int suggested = nlohmann::json::parse(json.out)["suggested_components"].get<int>();
  ASSERT_GT(suggested, 0);
  // Beside the field, never in it.
  Command(kCmdTarsk, "IDD_TARSK_DIALOG", [](Dialog* d) { headless::PressButton(d, kTarskCancel); });
  EXPECT_EQ(Text("IDD_TARSK_DIALOG", kTarskSuggestion), "suggested: " + std::to_string(suggested));
  EXPECT_EQ(Text("IDD_TARSK_DIALOG", kTarskComponents), "0");

  Command(kCmdSvd, "IDD_SVD_DIALOG", [](Dialog* d) {
    // 11 is just above the limit of 10. The refusal leaves the dialog open, so the same script can
    // correct the field and start again.
    headless::TypeText(d, kSvdBasisEdit, "11");
    headless::PressButton(d, kSvdStart);
    EXPECT_FALSE(headless::DialogEnded(d));
    headless::TypeText(d, kSvdBasisEdit, "2");
    headless::PressButton(d, kSvdStart);
  });
  // One message in total: the first Start was refused, and the second, with 2, added nothing.
  EXPECT_EQ(Messages("\n"), "Singular values: Please ask for 1 to 10 basis spectra.\n");
  EXPECT_EQ(Text("IDD_SVD_DIALOG", kSvdOutputEdit), TempDir() + "/mix3-svd.out");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  const std::string block = ReadOutputBlock((TempDir() + "/mix3-svd.out").c_str(), "Singular_values");
  EXPECT_NE(block.find("Suggested number of components: " + std::to_string(suggested)), std::string::npos) << block;
  CliRun run = RunCli("svd '" + matrix + "' --basis 2 -o '" + TempDir() + "/cli.out'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadWholeFile(TempDir() + "/mix3-svd.out") == ReadWholeFile(TempDir() + "/cli.out"));
}
