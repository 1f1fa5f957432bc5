// The deconvolution job end to end: output bytes against golden files, the reload
// of the output, the limits and refusals with their messages, the memory failure
// key, a locale with a decimal comma, and the completion of output paths.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "document/job_parameters.h"
#include "document/spectrum_table.h"
#include "jobs/tarsk_controls.h"
#include "jobs/tarsk_job.h"
#include "jobs/tarsk_workspace.h"
#include "platform/text_util.h"
#include "test_support.h"

namespace {

// Runs the deconvolution job from a request to its output file and checks the bytes written, the
// messages recorded, the return value and the document left open. Most tests write a data matrix
// to the temporary folder and pass it to a helper that runs the job and reads back result.out, so
// a later run in the same test meets the file of the earlier one. The job also works on global
// state (the open document, the dialog settings, the job status and the workspace limit), which
// the tests set before a run or inspect after it. The last tests cover path completion, the checks
// on typed constants and the warning for a search that did not converge.
class TarskJobTest : public VelmoraTest {
 protected:
  // Runs the job on a copy of a fixture in the temporary folder and returns the
  // output with the folder removed from the input path line.
  std::string RunOn(const std::string& input, int components, int expectedResult = 1) {
    TarskRequest request;
    request.componentCount = components;
    CopyText(request.inputFile, kPathSize, input.c_str());
    CopyText(request.outputFile, kPathSize, (TempDir() + "/result.out").c_str());
    // A mismatch here does not end the helper, so the file is read back even after a refused run;
    // it then holds whatever that run, or an earlier one, left there.
    EXPECT_EQ(RunTarskJob(request), expectedResult);
    return Relative(ReadWholeFile(TempDir() + "/result.out"));
  }
  // The job can write into its own input, as the memory failure test shows, so it gets a copy and
  // the fixture stays as it is.
  std::string Fixture(const std::string& name) { return WriteFile(name, ReadWholeFile(TestDataPath("tarsk/" + name))); }
  std::string Relative(std::string text) {
    std::string prefix = TempDir() + "/";
    // Each pass shortens the text, so the loop ends once no occurrence of the folder is left. The
    // golden files could not match otherwise, as they cannot know the temporary folder.
    for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
  }
};

// A data matrix of P points and S spectra; spectrum j is a ramp scaled by j.
std::string MatrixText(int P, int S, const std::string& extraComponents = "") {
  // The header gives the spectra first, then the points. Extra component lines must land inside
  // [Components], directly after the Data line.
  std::string t = "[Parameters]\r\nIdentifier=Data\r\nOwner=Me\r\n\r\n[Components]\r\nData=" + std::to_string(S) + " " +
                  std::to_string(P) + "\r\n" + extraComponents + "\r\n[Data]\r\n         ";
  for (int j = 1; j <= S; ++j) t += " c" + std::to_string(j);
  t += "\r\n";
  char cell[64];
  for (int i = 0; i < P; ++i) {
    snprintf(cell, sizeof cell, "%d", 100 + i);
    t += cell;
    for (int j = 1; j <= S; ++j) {
      // The second term depends on j differently from the first, so three or more spectra over
      // several points are not all multiples of one curve. For i = 4 and j = 2 the cell is 1 * 0.1
      // * 2 + 2 * 0.01 * 4 = 0.280.
      snprintf(cell, sizeof cell, " %.3f", (i % 7 - 3) * 0.1 * j + (j % 3) * 0.01 * i);
      t += cell;
    }
    t += "\r\n";
  }
  return t;
}

TEST_F(TarskJobTest, OutputsMatchGoldenFilesByteForByte) {
  struct Case {
    const char* input;
    int components;
    const char* golden;
  } cases[] = {{"mix3.dat", 3, "mix3.out"},
               {"mix2.dat", 2, "mix2.out"},
               {"mix3.dat", 1, "mix3-one.out"},
               // Strongly overlapping pure components: the search runs ten outer circles,
               // so the tolerance of every circle from the fourth on shapes these bytes.
               {"overlap3.dat", 3, "overlap3.out"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string out = RunOn(Fixture(c.input), c.components);
    EXPECT_EQ(out, ReadWholeFile(TestDataPath(std::string("tarsk/") + c.golden)));
    EXPECT_TRUE(headless::RecordedMessages().empty()) << Messages("\n");
  }
}

TEST_F(TarskJobTest, OutputBecomesTheDocumentAndSettingsReturnToDefaults) {
  // As the dialog left them: the run's CloseDocument restores the defaults.
  TarskParameters.componentCount = 2;
  // The helper fills its own request and does not read these settings. They are set away from the
  // defaults only so that the last two checks can tell a reset from values that were never
  // touched.
  CopyText(TarskParameters.outputFile, kPathSize, "mix2.out");
  RunOn(Fixture("mix2.dat"), 2);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  // Two components, trace, coefficients, errors, parameters, then two curves a spectrum.
  ASSERT_EQ(SpectrumTable.slotCount, 2 + 4 + 2 * 5);
  EXPECT_STREQ(SpectrumTable.slots[0].label, "Calculated pure spectrum: Comp.1");
  EXPECT_EQ(SpectrumTable.slots[0].pointCount, 26);
  EXPECT_EQ(SpectrumTable.slots[0].shown, 1);
  EXPECT_STREQ(SpectrumTable.slots[2].name, "Trace");
  // Two components and the four slots after them fill indices 0 to 5, so the first spectrum's
  // original curve sits at index 6.
  EXPECT_STREQ(SpectrumTable.slots[6].label, "Original spectrum: s1");
  EXPECT_EQ(TarskParameters.componentCount, 0);
  EXPECT_STREQ(TarskParameters.outputFile, "");
}

TEST_F(TarskJobTest, TrailingNonSpectrumSlotsAreDropped) {
  std::string plain = RunOn(WriteFile("m.dat", MatrixText(9, 4)), 2);
  // Both runs use the same file name because the output names its input; another name would make
  // the bytes differ for that reason alone.
  std::string withNote = RunOn(WriteFile("m.dat", MatrixText(9, 4, "Text1=Notes\r\nTextlink1=Notes\r\n")), 2);
  EXPECT_EQ(withNote, plain);
  EXPECT_NE(plain.find("Number of Spectrum:                 \t4\r\n"), std::string::npos);
}

TEST_F(TarskJobTest, LimitsOfTwoThousand) {
  {
    SCOPED_TRACE("2000 points run");
    std::string out = RunOn(WriteFile("p.dat", MatrixText(2000, 1)), 1);
    EXPECT_NE(out.find("Number of Spectrum Data Points:     \t2000\r\n"), std::string::npos);
    EXPECT_NE(out.find("[END]\r\n"), std::string::npos);
  }
  {
    SCOPED_TRACE("2000 spectra run");
    std::string out = RunOn(WriteFile("s.dat", MatrixText(1, 2000)), 1);
    // One component and four further entries come before the pairs of curves, so original curve j
    // is entry 4 + 2j, which is 4004 for j = 2000. The final 1 is the number of points.
    EXPECT_NE(out.find("Textdata4004=Original2000 1\r\n"), std::string::npos);
    EXPECT_NE(out.find("[Calculated2000]\r\n"), std::string::npos);
  }
  {
    SCOPED_TRACE("2001 points are refused: an earlier result keeps its bytes, nothing is opened");
    // This relies on the block before it having left a result.out; it must be read before the
    // refused run to have something to compare with.
    std::string before = ReadWholeFile(TempDir() + "/result.out");
    headless::ResetMessages();
    std::string out = RunOn(WriteFile("q.dat", MatrixText(2001, 2)), 1, 0);
    EXPECT_EQ(Messages("\n"),
              "Tarsk+ job control: The data file dimension exceeds\nthe limitations of the program:\n"
              "2001 points \u00d7 2 spectra, at most 2000 \u00d7 2000.\n"
              "For dense data choose a coarser step\n(Data Matrix parameters).\n");
    EXPECT_FALSE(JobStatus);
    EXPECT_EQ(out, Relative(before));
    EXPECT_NE(SpectrumTable.documentKind, DocumentKind::Output);
  }
  {
    SCOPED_TRACE("with no earlier file the refused run still writes its headers");
    std::remove((TempDir() + "/result.out").c_str());
    std::string out = RunOn(WriteFile("w.dat", MatrixText(2001, 2)), 1, 0);
    EXPECT_NE(out.find("Textdata1=Component1 2001\r\n"), std::string::npos);
    std::string end = "Number of Selected Pure Components: \t1\r\n\r\n";
    // Without this guard a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of the test failing plainly.
    ASSERT_GT(out.size(), end.size());
    // The file must end right after the component count: the refused run adds no results behind
    // its headers.
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    EXPECT_NE(SpectrumTable.documentKind, DocumentKind::Output);
  }
}

// Each case breaks one bound: 4 components exceed 3 spectra but not 5 points, 4 exceed 3 points
// but not 6 spectra, and 0 lies below the minimum of 1.
TEST_F(TarskJobTest, ComponentCountsTheDataCannotGiveAreRefused) {
  struct Case {
    int P, S, F;
  } cases[] = {{5, 3, 4}, {3, 6, 4}, {5, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.F);
    headless::ResetMessages();
    std::string out = RunOn(WriteFile("c.dat", MatrixText(c.P, c.S)), c.F, 0);
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    EXPECT_EQ(headless::RecordedMessages()[0].caption, "Tarsk+ job control");
    EXPECT_EQ(out.find("Eigenvalues"), std::string::npos);
  }
  // Messages are cleared at the start of each pass, so the one left here belongs to the last case,
  // with 5 points, 3 spectra and 0 components.
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            "The number of components (0) must lie between 1 and\nthe number of spectra (3) and of data points (5).");
}

TEST_F(TarskJobTest, MemoryFailureIsReportedAndNotedInTheInputFile) {
  std::string input = WriteFile("m.dat", MatrixText(6, 3));
  // A limit of 100 bytes makes the workspace allocation fail on any machine. The limit is global,
  // so it goes back to 0, which switches it off, right after the run.
  TarskWorkspaceByteLimit = 100;
  std::string out = RunOn(input, 2, 0);
  TarskWorkspaceByteLimit = 0;
  EXPECT_EQ(Messages("\n"), "Tarsk+ job control: Not enough memory.\n");
  EXPECT_EQ(ReadWholeFile(input), MatrixText(6, 3) + "[Error]\r\nStatus=Not enough memory.\r\n");
  EXPECT_EQ(out.find("Eigenvalues"), std::string::npos);
  EXPECT_NE(out.find("[Trace]\r\n"), std::string::npos);
}

TEST_F(TarskJobTest, AFailedRunDoesNotEmptyTheNextOne) {
  // Stands for the state a failed run leaves behind. The job has to set the flag again itself, or
  // this run would end without its results.
  JobStatus = false;
  std::string out = RunOn(WriteFile("m.dat", MatrixText(6, 3)), 2);
  EXPECT_NE(out.find("[END]\r\n"), std::string::npos);
  EXPECT_TRUE(JobStatus);
}

TEST_F(TarskJobTest, OutputThatCannotBeCreatedIsNamedInAMessage) {
  std::string input = WriteFile("m.dat", MatrixText(6, 3));
  // The request is built by hand because the helper always writes to result.out in a folder that
  // exists.
  TarskRequest request;
  request.componentCount = 2;
  CopyText(request.inputFile, kPathSize, input.c_str());
  std::string target = TempDir() + "/missing/r.out";
  CopyText(request.outputFile, kPathSize, target.c_str());
  EXPECT_EQ(RunTarskJob(request), 0);
  EXPECT_EQ(Messages("\n"),
            "Tarsk+ job control: Can't create the output file\n" + target + ":\nNo such file or directory.\n");
  // The reloaded data matrix stays open.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_EQ(SpectrumTable.slotCount, 3);
}

TEST_F(TarskJobTest, DecimalCommaLocaleWritesTheSameBytes) {
  std::string locales = TempDir() + "/locale";
  std::string command = "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (system(("mkdir -p " + locales + " && " + command).c_str()) != 0) GTEST_SKIP() << "localedef unavailable";
  std::string golden = ReadWholeFile(TestDataPath("tarsk/mix2.out"));
  // The C library looks for the new locale under LOCPATH when setlocale is called, so the variable
  // must be set first.
  setenv("LOCPATH", locales.c_str(), 1);
  const char* set = setlocale(LC_ALL, "de_DE.UTF-8");
  char probe[16];
  snprintf(probe, sizeof probe, "%.1f", 1.5);
  // A locale name can be accepted or refused depending on the system, so the test looks at what
  // printf really writes before it relies on a decimal comma.
  bool comma = set && std::string(probe) == "1,5";
  std::string out;
  if (comma) out = RunOn(Fixture("mix2.dat"), 2);
  // The locale belongs to the whole process. It is restored before the skip below, which returns
  // from the test, so later tests do not run with a decimal comma.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  if (!comma) GTEST_SKIP() << "no decimal-comma locale";
  EXPECT_EQ(out, golden);
}

TEST_F(TarskJobTest, ComposeOutputPathRerootsRelativeNames) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"run.out", "/data/out/run.out"},
      {"run", "/data/out/run."},                 // no extension: a final dot
      {"sub/dir/run.txt", "/data/out/run.txt"},  // own directory dropped
      {"a.b.out", "/data/out/a.b.out"},
      {"/tmp/keep/run.out", "/tmp/keep/run.out"},  // absolute: as typed
  };
  for (const Case& c : cases) {
    char name[kPathSize];
    CopyText(name, sizeof name, c.name);
    ComposeOutputPath("/data/out", name, sizeof name);
    EXPECT_STREQ(name, c.expected) << c.name;
  }
  char longName[kPathSize];
  std::string many(250, 'x');
  CopyText(longName, sizeof longName, many.c_str());
  ComposeOutputPath("/data/out", longName, sizeof longName);
  // Folder, slash, 250 letters and the final dot would make 10 + 250 + 1 = 261 characters; the
  // result must stop where the buffer still has room for its terminating zero.
  EXPECT_EQ(strlen(longName), size_t{kPathSize - 1});
}

TEST_F(TarskJobTest, ControlConstantsAreValidatedLikeTheDialog) {
  TarskRequest request;
  char shown[kTarskControlCount][kTextSize];
  FormatTarskControlConstants(request, shown);
  EXPECT_STREQ(shown[0], "1e-05");
  EXPECT_STREQ(shown[3], "300");
  // Entries 0, 2, 3 and 5 are the wrong ones and give the four messages below, in this order. An
  // inner circle count of 1 is refused here while 2 passes further down.
  const char* bad[kTarskControlCount] = {"0", "1e-20", "abc", "1", "1e-8", "-1", "1e-6"};
  ScanTarskControlConstants(bad, &request);
  EXPECT_FALSE(ShowTarskErrors(TarskRequestErrors(request)));
  EXPECT_EQ(Messages("\n"),
            "Tarsk+ job control: Please enter valid number for the\npermitted error term in outer calculations.\n"
            "Tarsk+ job control: Please enter valid number for the\npermitted error term in Newton iteration.\n"
            "Tarsk+ job control: Please enter valid number for the\nmaximal number of the inner circles.\n"
            "Tarsk+ job control: Please enter valid number for the\nminimal deviation in one Bregman step.\n");
  const char* good[kTarskControlCount] = {"2e-5", "1e-19", "1e-11", "2", "1e-9", "3e-8", "2e-6"};
  ScanTarskControlConstants(good, &request);
  // Only the constants are checked, because the request has no component count yet and the full
  // check would still object to that.
  EXPECT_TRUE(TarskConstantErrors(request).empty());
  EXPECT_EQ(request.innerCircles, 2);
  EXPECT_EQ(request.minimalInnerProduct, 2e-6);

  headless::ResetMessages();
  ScanTarskInputCounts("3", "0", &request);
  EXPECT_FALSE(ShowTarskErrors(TarskRequestErrors(request)));
  ScanTarskInputCounts("x", "5", &request);  // not a number: the count 3 stays
  EXPECT_TRUE(ShowTarskErrors(TarskRequestErrors(request)));
  EXPECT_EQ(request.componentCount, 3);
  // The count is cleared first, so the empty text cannot fall back on the 3 kept from before.
  request.componentCount = 0;
  ScanTarskInputCounts("", "5", &request);
  EXPECT_FALSE(ShowTarskErrors(TarskRequestErrors(request)));
  EXPECT_EQ(Messages("\n"),
            "Tarsk+ job control: Please enter valid large circle number.\n"
            "Tarsk+ job control: Please enter the desired component number.\n");
}

// The dialogs start a request from the values CloseDocument restores, velmora-cli
// from a default request: both must be the same defaults.
TEST_F(TarskJobTest, ADefaultRequestHoldsTheResetSettings) {
  const TarskRequest r;
  const TarskParametersRecord& p = TarskParameters;
  // The fields are compared one by one, so a setting added to both records needs its own line
  // here, or its two defaults can drift apart unnoticed.
  EXPECT_EQ(r.componentCount, p.componentCount);
  EXPECT_EQ(r.largeCircles, p.largeCircles);
  EXPECT_EQ(r.outerTolerance, p.outerTolerance);
  EXPECT_EQ(r.minimalEigenvalue, p.minimalEigenvalue);
  EXPECT_EQ(r.newtonTolerance, p.newtonTolerance);
  EXPECT_EQ(r.innerCircles, p.innerCircles);
  EXPECT_EQ(r.calculationTolerance, p.calculationTolerance);
  EXPECT_EQ(r.minimalDeviation, p.minimalDeviation);
  EXPECT_EQ(r.minimalInnerProduct, p.minimalInnerProduct);
}

// 21 exact multiples of one spectrum of 7 points: one independent spectrum.
std::string ProportionalMatrix() {
  std::string t = "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=21 7\r\n\r\n[Data]\r\n         ";
  for (int j = 1; j <= 21; ++j) t += " c" + std::to_string(j);
  t += "\r\n";
  for (int i = 0; i < 7; ++i) {
    t += std::to_string(200 + i);
    // Column j is j times column 1: the row for i = 2 reads 3, 6, 9 and so on up to 63.
    for (int j = 1; j <= 21; ++j) t += " " + std::to_string(j * (i + 1));
    t += "\r\n";
  }
  return t;
}

// Four components pass the count check, since there are 7 points and 21 spectra, so the run
// reaches the search instead of being refused.
TEST_F(TarskJobTest, ProportionalSpectraWithTooManyComponentsWarnThatTheSearchDidNotConverge) {
  // 21 multiples of one spectrum hold one independent spectrum: with four
  // components the Newton iteration stops at its bound. The output is still
  // written and opened, and the user is told.
  std::string out = RunOn(WriteFile("proportional.dat", ProportionalMatrix()), 4, kTarskNotConverged);
  EXPECT_NE(out.find("Newton iteration stopped after 10000 steps."), std::string::npos);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u) << Messages("\n");
  const headless::RecordedMessage& m = headless::RecordedMessages()[0];
  EXPECT_EQ(m.caption, "Tarsk+ job control");
  EXPECT_EQ(m.icon, MessageIcon::Warning);
  EXPECT_NE(m.text.find("The search did not converge:\n"), std::string::npos) << m.text;
  EXPECT_NE(m.text.find(" of 21 spectra reached the iteration bound."), std::string::npos) << m.text;
  EXPECT_NE(m.text.find("Try fewer components."), std::string::npos);
}

}  // namespace
