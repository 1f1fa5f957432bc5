// The Mixfit run through its inputs and outputs: golden output files written by
// velmora-cli from small fixtures, the limits, and the refusals and mends of the
// run (empty grid, unwritable output, job status, several spectra in the
// spectrum file, the menu set after the run).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/spectrum_table.h"
#include "jobs/mixfit_job.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"
#include "test_support.h"

namespace {

class MixfitJobTest : public VelmoraTest {
 protected:
  // velmora-cli mixfit in the fixture folder.
  CliRun Mixfit(const std::string& args) { return RunCli("mixfit " + args, TestDataPath("mixfit")); }

  // The request as the dialog builds it, the grid step from the settings.
  void SetUpRun(const std::string& spectrum, const std::string& data, int K, int L, const std::string& output) {
    request = MixfitRequest();
    CopyText(request.spectrumFile, kPathSize, TestDataPath("mixfit/" + spectrum).c_str());
    CopyText(request.dataFile, kPathSize, TestDataPath("mixfit/" + data).c_str());
    CopyText(request.outputFile, kPathSize, output.c_str());
    request.maxSubsetSize = K;
    request.keptLimit = L;
    request.gridStep = AppSettings.DataFileThreshold;
  }
  MixfitRequest request;
};

TEST_F(MixfitJobTest, CliWritesTheGoldenOutputs) {
  struct Case {
    const char* args;
    const char* golden;
  } cases[] = {
      {"--spectrum target.spf --data refs.dat --max-spectra 3 --max-combinations 4", "k3_l4.out"},
      {"--spectrum target.spf --data refs.dat --max-spectra 2 --max-combinations 1 --step 0.5", "k2_l1_step05.out"},
      // A file of two spectra: the one named is the target (the window's job takes the last).
      {"--spectrum two_spectra.dat --column 2 --data refs.dat --max-spectra 2 --max-combinations 3", "two_spectra.out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string out = TempDir() + "/" + c.golden;
    CliRun run = Mixfit(std::string(c.args) + " -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadWholeFile(out) == ReadWholeFile(TestDataPath(std::string("mixfit/") + c.golden)));
  }
}

TEST_F(MixfitJobTest, CliRefusesLimitsOutsideTheirRanges) {
  struct Case {
    int K, L;
    const char* message;
  } cases[] = {
      {1, 4, "velmora-cli mixfit: Maximal component number should be in the 2..9 range."},
      {10, 4, "velmora-cli mixfit: Maximal component number should be in the 2..9 range."},
      {2, 0, "velmora-cli mixfit: Maximal outputted component number should be in the 1..100 range."},
      {9, 101, "velmora-cli mixfit: Maximal outputted component number should be in the 1..100 range."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string out = TempDir() + "/x.out";
    CliRun run = Mixfit("--spectrum target.spf --data refs.dat --max-spectra " + std::to_string(c.K) +
                        " --max-combinations " + std::to_string(c.L) + " -o '" + out + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  std::string out = TempDir() + "/x.out";
  EXPECT_EQ(Mixfit("--spectrum target.spf --data refs.dat --max-spectra 9 --max-combinations 100 -o '" + out + "'").status,
            0);
}

TEST_F(MixfitJobTest, TheRunOpensItsOutputWithTheOutputMenuSet) {
  std::string out = TempDir() + "/run.out";
  SetUpRun("target.spf", "refs.dat", 2, 2, out);
  MixfitParameters.maxSubsetSize = 2;  // as the dialog left it
  JobStatus = false;  // a failure of an earlier run does not hold this one back
  ASSERT_TRUE(RunMixfitJob(request));
  EXPECT_TRUE(JobStatus);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Output);
  std::string text = ReadWholeFile(out);
  EXPECT_NE(text.find("Text4=Combination: "), std::string::npos);
  EXPECT_NE(text.find("[Error]\r\nStatus=Iteration has finished.\r\n"), std::string::npos);
  // Trace, target, then a text and a curve slot for each of the two kept fits.
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 31);
  EXPECT_STREQ(SpectrumTable.slots[2].name, "Coefficients1");
  // The run ends with the job settings cleared, as every CloseDocument does.
  EXPECT_EQ(MixfitParameters.maxSubsetSize, 0);
}

// The command line shows no document: its run writes the same file and leaves
// nothing open instead of reading the output back.
TEST_F(MixfitJobTest, ARunThatDoesNotOpenItsOutputWritesTheSameFile) {
  std::string shown = TempDir() + "/shown.out", unshown = TempDir() + "/unshown.out";
  SetUpRun("target.spf", "refs.dat", 2, 2, shown);
  ASSERT_TRUE(RunMixfitJob(request));
  SetUpRun("target.spf", "refs.dat", 2, 2, unshown);
  request.openOutput = false;
  ASSERT_TRUE(RunMixfitJob(request));
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  EXPECT_EQ(ReadWholeFile(unshown), ReadWholeFile(shown));
}

TEST_F(MixfitJobTest, NoCommonRangeIsRefusedWithoutAnOutputFile) {
  std::string out = TempDir() + "/far.out";
  SetUpRun("far.spf", "refs.dat", 2, 2, out);
  EXPECT_FALSE(RunMixfitJob(request));
  EXPECT_FALSE(std::filesystem::exists(out));
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Mixfit job control");
  EXPECT_NE(headless::RecordedMessages()[0].text.find("no common"), std::string::npos);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  EXPECT_EQ(SpectrumTable.slotCount, 0);
}

TEST_F(MixfitJobTest, AnOutputThatCannotBeCreatedIsNamedWithTheReason) {
  SetUpRun("target.spf", "refs.dat", 2, 2, TempDir() + "/");
  EXPECT_FALSE(RunMixfitJob(request));
  EXPECT_FALSE(JobStatus);
  ASSERT_GE(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Mixfit job control");
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            "Can't write the output file\n" + std::string(request.outputFile) + ":\nIs a directory.");
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::None);
}

TEST_F(MixfitJobTest, TooFineAGridIsNotEnoughMemory) {
  AppSettings.DataFileThreshold = 1e-9;
  SetUpRun("target.spf", "refs.dat", 2, 2, TempDir() + "/fine.out");
  EXPECT_FALSE(RunMixfitJob(request));
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].text, "Not enough memory.");
  EXPECT_FALSE(std::filesystem::exists(TempDir() + "/fine.out"));
}

TEST(MixfitPaths, SplitFilePathKeepsTheDirectoryOrTakesTheDefault) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/data/spectra/a.spf", "/data/spectra/", "a.spf"},
      {"b.dat", "/default", "b.dat"},
      {"", "/default", ""},
      {"C:\\old\\c.out", "C:\\old\\", "c.out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string directory, name;
    SplitFilePath(c.path, "/default", &directory, &name);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(BaseNameOf("/a/b.c/name.part.dat"), "name.part");
  EXPECT_EQ(BaseNameOf("dir\\col.1"), "col");
  EXPECT_EQ(BaseNameOf("plain"), "plain");
}

}  // namespace
