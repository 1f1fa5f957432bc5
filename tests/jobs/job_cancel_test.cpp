// Jobs behind the progress service: each job reports how far it is and stops at
// a cancel without leaving an output file, a previous file of the same name
// keeping its bytes; a run that is not cancelled writes the same bytes as ever.
// Also the service's own rules: a cancel after the result was committed is too
// late, and the time-left texts.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/job_parameters.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "jobs/mixfit_job.h"
#include "jobs/tarsk_job.h"
#include "jobs/testgen.h"
#include "platform/job_progress.h"
#include "platform/text_util.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class JobCancelTest : public VelmoraTest {
 protected:
  std::string Output() { return TempDir() + "/out/result.out"; }
  // The files in the output folder: a cancelled run must leave no temporary file.
  std::vector<std::string> OutputFolder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(TempDir() + "/out")) names.push_back(e.path().filename().string());
    return names;
  }
  void Run(const std::string& job, const char* caption) {
    CloseDocument(false);
    if (job == "tarsk") {
      std::string input = WriteFile("mix3.dat", ReadWholeFile(TestDataPath("tarsk/mix3.dat")));
      TarskRequest request;
      request.componentCount = 3;
      CopyText(request.inputFile, kPathSize, input.c_str());
      CopyText(request.outputFile, kPathSize, Output().c_str());
      RunJobWithProgress(caption, [&request] { RunTarskJob(request); });
    } else if (job == "mixfit") {
      MixfitRequest request;
      CopyText(request.spectrumFile, kPathSize, TestDataPath("mixfit/target.spf").c_str());
      CopyText(request.dataFile, kPathSize, TestDataPath("mixfit/refs.dat").c_str());
      CopyText(request.outputFile, kPathSize, Output().c_str());
      request.maxSubsetSize = 3;
      request.keptLimit = 4;
      RunJobWithProgress(caption, [&request] { RunMixfitJob(request); });
    } else {
      std::string source = WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
      ASSERT_EQ(LoadDocumentFile(source.c_str(), false), ImportResult::Loaded);
      TestDataRequest request;
      CopyText(request.outputPath, kPathSize, Output().c_str());
      request.spectrumCount = 5;
      request.seed = 42;
      RunJobWithProgress(caption, [&request] { GenerateTestData(request); });
    }
  }
};

struct JobCase {
  const char* job;
  const char* caption;
  const char* golden;  // the bytes of a finished run
};
const JobCase kJobs[] = {
    {"tarsk", "Tarsk+ job control", "tarsk/mix3.out"},
    {"mixfit", "Mixfit job control", "mixfit/k3_l4.out"},
    {"testgen", "Test data generator", "testgen/evenly_seed42.dat"},
};

TEST_F(JobCancelTest, EachJobReportsProgressAndWritesItsUsualBytes) {
  for (const JobCase& c : kJobs) {
    SCOPED_TRACE(c.job);
    WriteFile("out/.keep", "");
    headless::ResetJobs();
    Run(c.job, c.caption);
    ASSERT_EQ(headless::RecordedJobs().size(), 1u);
    const headless::RecordedJob& run = headless::RecordedJobs()[0];
    EXPECT_EQ(run.outcome, JobOutcome::Finished);
    EXPECT_EQ(run.caption, c.caption);
    EXPECT_GT(run.reports, 1);
    std::string bytes = ReadWholeFile(Output());
    std::string golden = ReadWholeFile(TestDataPath(c.golden));
    if (std::string(c.job) == "tarsk") {
      // The golden file was made from a copy in another folder: compare without the input line.
      auto withoutInput = [](std::string t) {
        size_t at = t.find("Spectra set file =");
        return at == std::string::npos ? t : t.erase(at, t.find('\n', at) - at);
      };
      bytes = withoutInput(bytes);
      golden = withoutInput(golden);
    }
    if (std::string(c.job) == "mixfit") continue;  // paths inside; the dialog tests compare with the CLI
    EXPECT_TRUE(bytes == golden);
  }
}

TEST_F(JobCancelTest, ACancelledJobLeavesNoFileAndKeepsAnOldOne) {
  for (const JobCase& c : kJobs) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.job) + (existing ? " over an existing file" : ""));
      fs::remove_all(TempDir() + "/out");
      WriteFile("out/.keep", "");
      if (existing) WriteFile("out/result.out", "previous bytes\n");
      headless::ResetJobs();
      headless::CancelJobAtReport(2);
      Run(c.job, c.caption);
      ASSERT_EQ(headless::RecordedJobs().size(), 1u);
      EXPECT_EQ(headless::RecordedJobs()[0].outcome, JobOutcome::Cancelled);
      // Stopped at the report where the cancel came, not at the end.
      EXPECT_LE(headless::RecordedJobs()[0].reports, 3);
      std::vector<std::string> expected = {".keep"};
      if (existing) expected.push_back("result.out");
      std::vector<std::string> names = OutputFolder();
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, expected);
      if (existing) {
        EXPECT_TRUE(ReadWholeFile(Output()) == "previous bytes\n");
      }
    }
  }
}

TEST_F(JobCancelTest, ACancelAfterTheCommitIsTooLate) {
  JobOutcome outcome = RunJobWithProgress("job", [] {
    EXPECT_TRUE(CommitJobResult());
    RequestJobCancel();
    EXPECT_FALSE(JobCancelRequested());
  });
  EXPECT_EQ(outcome, JobOutcome::Finished);
  outcome = RunJobWithProgress("job", [] {
    RequestJobCancel();
    EXPECT_FALSE(CommitJobResult());
  });
  EXPECT_EQ(outcome, JobOutcome::Cancelled);
  // Each run starts afresh.
  EXPECT_EQ(RunJobWithProgress("job", [] {}), JobOutcome::Finished);
  EXPECT_FALSE(JobRunning());
}

TEST(JobProgressText, TimeLeftFromTheTimeTakenSoFar) {
  struct Case {
    double elapsed;
    int64_t done, total;
    const char* text;
  } cases[] = {
      {10, 0, 100, ""},          // nothing done yet
      {0.5, 50, 100, ""},        // too early to tell
      {10, 50, 100, "About 10 s left"},
      {10, 10, 100, "About 2 min left"},
      {3600, 1, 4, "About 3 h left"},
      {100, 1, 100000, "About 116 days left"},
      {10, 100, 100, "About 0 s left"},
      {10, 200, 100, ""},        // a report beyond its total
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatTimeLeft(c.elapsed, c.done, c.total), c.text);
  }
  JobProgressSnapshot p;
  p.text = "Fitting combinations: 25 of 100";
  p.done = 25;
  p.total = 100;
  p.elapsed = 5;
  p.showTimeLeft = true;
  EXPECT_EQ(FormatProgressLine(p), "Fitting combinations: 25 of 100 (25%), About 15 s left");
}

}  // namespace
