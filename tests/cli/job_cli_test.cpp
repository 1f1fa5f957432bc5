// The job commands of velmora-cli as programs: the progress line (--progress,
// --quiet, none when standard error is not a terminal) and Ctrl+C, which ends a
// run with exit code 130, no output file and an older file of that name kept.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using JobCliTest = VelmoraTest;

TEST_F(JobCliTest, ProgressGoesToStandardErrorOnlyWhenAskedOrOnATerminal) {
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
  struct Case {
    const char* args;
    const char* line;  // a progress text, or null when none may appear
  } cases[] = {
      {"tarsk mix2.dat --components 2 --progress", "Tarsk+ job control: Reading the data matrix"},
      {"tarsk mix2.dat --components 2", nullptr},  // standard error is a file here
      {"tarsk mix2.dat --components 2 --progress --quiet", nullptr},
      {"testgen source.dat --count 3 --seed 1 -o g.dat --progress", "Test data generator: Writing the mixtures: point 1 of 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunCli(c.args, TempDir());
    ASSERT_EQ(run.status, 0) << run.err;
    if (c.line) {
      EXPECT_NE(run.err.find(std::string("\r") + c.line), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST_F(JobCliTest, UsageErrorsExitWithTwoForEveryCommand) {
  const char* commands[] = {"info", "convert", "assemble", "tarsk", "mixfit", "testgen", "process", "secstruct", "plot"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    CliRun run = RunCli(std::string(command) + " --no-such-option", TempDir());
    EXPECT_EQ(run.status, 2) << run.err;
  }
  // A required option left out is a usage error too.
  for (const char* args : {"mixfit --spectrum s.spf", "testgen source.dat"}) {
    CliRun run = RunCli(args, TempDir());
    EXPECT_EQ(run.status, 2) << args << ": " << run.err;
  }
}

TEST_F(JobCliTest, BadNumbersNamesAndEmptyOutputsAreUsageErrors) {
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
  const std::string mixfit = "mixfit --spectrum mix2.dat --data mix2.dat ";
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      // Counts beyond an int are refused, never wrapped.
      {"tarsk mix2.dat --components 2 --large-circles 99999999999", "'99999999999' is out of range"},
      {"tarsk mix2.dat --components -99999999999999999999", "is out of range"},
      {"tarsk mix2.dat --components 2 --outer-tol 1e999", "'1e999' is not a finite number"},
      {mixfit + "--max-spectra 99999999999 --max-combinations 2", "--max-spectra"},
      {"testgen source.dat --count 4294967298", "--count"},
      // Tolerances and steps are finite numbers.
      {"tarsk mix2.dat --components 2 --outer-tol inf", "'inf' is not a finite number"},
      {"tarsk mix2.dat --components 2 --newton-tol nan", "'nan' is not a finite number"},
      {mixfit + "--max-spectra 2 --max-combinations 2 --step inf", "the grid step must be a positive number"},
      {mixfit + "--max-spectra 2 --max-combinations 2 --step 0", "the grid step must be a positive number"},
      // Names from their lists.
      {"testgen source.dat --count 2 --distribution uniform", "--distribution"},
      // An empty output names no file.
      {"tarsk mix2.dat --components 2 -o ''", "an empty text names no file"},
      {mixfit + "--max-spectra 2 --max-combinations 2 -o ''", "an empty text names no file"},
      {"testgen source.dat --count 2 -o ''", "an empty text names no file"},
  };
  for (const auto& c : cases) {
    CliRun run = RunCli(c.args, TempDir());
    EXPECT_EQ(run.status, 2) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
  }
  // Nothing was written by any of them.
  EXPECT_FALSE(std::filesystem::exists(TempDir() + "/mix2.out"));
}

TEST_F(JobCliTest, InterruptCancelsARunWithExitCode130) {
  // 300 references and up to 9 of them: far beyond reach, so the run is still
  // fitting when the interrupt comes.
  std::string matrix = "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=300 31\r\n\r\n[Data]\r\n";
  for (int j = 1; j <= 300; ++j) matrix += "\"r" + std::to_string(j) + "\" ";
  matrix += "\r\n";
  char cell[32];
  for (int i = 0; i < 31; ++i) {
    matrix += std::to_string(190 + i);
    for (int j = 1; j <= 300; ++j) {
      snprintf(cell, sizeof cell, " %.4f", std::sin(0.1 * (190 + i) * j + j));
      matrix += cell;
    }
    matrix += "\r\n";
  }
  WriteFile("huge.dat", matrix);
  WriteFile("target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  WriteFile("out/fit.out", "an older fit\n");
  CliRun run = RunShell(CliCommand() +
                            " mixfit --spectrum target.spf --data huge.dat --max-spectra 9 --max-combinations 5"
                            " -o out/fit.out & pid=$!; sleep 1; kill -INT $pid; wait $pid",
                        TempDir());
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_NE(run.err.find("49,574,725,236,628,060 combinations of up to 9 of 300 reference spectra to fit on "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\nvelmora-cli mixfit: The run was cancelled. No output file was written.\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadWholeFile(TempDir() + "/out/fit.out"), "an older fit\n");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(TempDir() + "/out")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary file left beside it
}

}  // namespace
