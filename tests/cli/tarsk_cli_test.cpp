// velmora-cli tarsk as a program: the output it writes by default and on request,
// its exit codes, and the dialog messages it echoes for refused settings.
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using TarskCommandTest = VelmoraTest;

// Runs on a copy of the stored mix2.dat from inside TempDir(), so the default output lands there
// and can be compared byte for byte with the stored result. The second run names its own output
// and changes two settings, which must show up in the written parameters.
TEST_F(TarskCommandTest, WritesTheSameBytesAsTheJobNextToTheCurrentDirectory) {
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  CliRun run = RunCli("tarsk mix2.dat --components 2", TempDir());
  ASSERT_EQ(run.status, 0) << run.err;
  // Default name: the data file's base name with .out, in the current directory.
  EXPECT_EQ(ReadWholeFile(TempDir() + "/mix2.out"), ReadWholeFile(TestDataPath("tarsk/mix2.out")));
  run = RunCli("tarsk mix2.dat --components 2 -o other.out --inner-circles 2 --large-circles 1", TempDir());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string out = ReadWholeFile(TempDir() + "/other.out");
  // Padding, tab and line end are part of the pattern, so a change in the layout of the parameter
  // lines fails as well as a wrong number.
  EXPECT_NE(out.find("Number of large circles =                   \t1\r\n"), std::string::npos);
  EXPECT_NE(out.find("Maximal number of the inner circles =       \t2\r\n"), std::string::npos);
}

TEST_F(TarskCommandTest, DefaultOutputGoesToTheOutputDirectorySetting) {
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  std::string outDir = TempDir() + "/results";
  // Placing a file in results makes sure the folder exists before the program is asked to write
  // there.
  WriteFile("results/.keep", "");
  // The setting is given as registry-export text under config. After C++ escaping the key holds
  // single backslashes, and the path goes in as it is.
  WriteFile("config/Orvane/TarskPlus.reg",
            "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\TarskPlus]\n\"OutputDirectory\"=\"" + outDir + "\"\n");
  CliRun run = RunCli("tarsk mix2.dat --components 2", TempDir());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(outDir + "/mix2.out"), ReadWholeFile(TestDataPath("tarsk/mix2.out")));
}

// The circle limits are tested right at the edge: 0 large circles and 1 inner circle are refused
// here, while the first test runs with 1 and 2. The message for 9 components also names the data
// file, unlike those for the other settings.
TEST_F(TarskCommandTest, RefusedSettingsGiveTheDialogMessagesAndExitCodeOne) {
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"mix2.dat", "velmora-cli tarsk: Please enter the desired component number."},
      {"mix2.dat --components 2 --large-circles 0", "velmora-cli tarsk: Please enter valid large circle number."},
      {"mix2.dat --components 2 --inner-circles 1",
       "velmora-cli tarsk: Please enter valid number for the maximal number of the inner circles."},
      {"mix2.dat --components 2 --newton-tol -1",
       "velmora-cli tarsk: Please enter valid number for the permitted error term in Newton iteration."},
      {"mix2.dat --components 9", "velmora-cli tarsk: mix2.dat: The number of components (9) must lie between 1 and"},
  };
  for (const Case& c : cases) {
    CliRun run = RunCli(std::string("tarsk ") + c.args, TempDir());
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
}

TEST_F(TarskCommandTest, ARefusedRunLeavesAnEarlierResultAsItWas) {
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  WriteFile("empty.dat", "");
  const std::string earlier = "an earlier result\r\n";
  // Three refusals of different kinds: an input that does not exist, one with no content, and a
  // readable one with a component number out of range.
  const char* refusals[] = {"missing.dat --components 2", "empty.dat --components 2", "mix2.dat --components 9"};
  for (const char* args : refusals) {
    // The earlier result is written anew in each pass, so a case that damages it cannot affect the
    // next one.
    std::string target = WriteFile("result.out", earlier);
    CliRun run = RunCli(std::string("tarsk ") + args + " -o result.out", TempDir());
    EXPECT_EQ(run.status, 1) << args << "\n" << run.err;
    EXPECT_EQ(ReadWholeFile(target), earlier) << args;
  }
  // Nothing but the inputs and the kept result remain: no temporary file.
  std::string names;
  // Only the top level of the folder is listed. The names are gathered into one string so that a
  // failure prints them all.
  for (const auto& e : std::filesystem::directory_iterator(TempDir()))
    if (e.is_regular_file()) names += e.path().filename().string() + " ";
  EXPECT_EQ(names.find(".saving"), std::string::npos) << names;
  // With no earlier file, the refused run writes its header-only output.
  std::remove((TempDir() + "/fresh.out").c_str());
  CliRun run = RunCli("tarsk mix2.dat --components 9 -o fresh.out", TempDir());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(ReadWholeFile(TempDir() + "/fresh.out").find("[Parameters]"), std::string::npos);
}

// Exit status 3 stands apart from the 1 of a refusal: the run went through and its output,
// including the calculated pure spectra, is written, but the search did not settle.
TEST_F(TarskCommandTest, ASearchThatDidNotConvergeWritesItsOutputAndExitsWithThree) {
  // 21 multiples of one spectrum, four components asked for.
  std::string t = "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=21 7\r\n\r\n[Data]\r\n         ";
  for (int j = 1; j <= 21; ++j) t += " c" + std::to_string(j);
  t += "\r\n";
  for (int i = 0; i < 7; ++i) {
    t += std::to_string(200 + i);
    // Column j holds j times column 1, so the row for 202 reads 3 6 9 up to 63. The matrix has
    // rank one, which leaves nothing to tell four components apart.
    for (int j = 1; j <= 21; ++j) t += " " + std::to_string(j * (i + 1));
    t += "\r\n";
  }
  WriteFile("same.dat", t);
  CliRun run = RunCli("tarsk same.dat --components 4", TempDir());
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("velmora-cli tarsk: same.dat: The search did not converge:"), std::string::npos) << run.err;
  EXPECT_NE(ReadWholeFile(TempDir() + "/same.out").find("Calculated pure spectrum"), std::string::npos);
}

}  // namespace
