// What the user asked for is never cut without a word: a path past its limit is
// refused with the limit, and a run refused for the size of its result says so.
#include <cstring>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using LimitsCliTest = VelmoraTest;

// A path of about length characters under dir: folders of 200 characters and a
// file name to make up the rest; the folders exist.
std::string LongPath(const std::string& dir, size_t length, const char* extension) {
  std::string path = dir;
  while (path.size() + 201 + 20 < length) {
    path += "/" + std::string(200, 'd');
    std::filesystem::create_directory(path);
  }
  path += "/";
  path += std::string(length - path.size() - strlen(extension), 'f') + extension;
  return path;
}

TEST_F(LimitsCliTest, OutputPathsPastTheLimitAreRefusedWithTheLimit) {
  WriteFile("in.spf", ReadWholeFile(TestDataPath("save/spectrum.spf")));
  WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
  const std::string tooLong = LongPath(TempDir(), 2005, ".spf");
  const std::string fits = LongPath(TempDir(), 1999, ".spf");
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"convert in.spf -o '" + tooLong + "'", 1, "Can't create file The path has 2005 characters; the limit is 1999."},
      {"process in.spf -o '" + tooLong + "'", 1, "The path has 2005 characters; the limit is 1999."},
      {"assemble in.spf -o '" + tooLong + "'", 1, "The path has 2005 characters; the limit is 1999."},
      {"convert in.spf -o '" + fits + "'", 0, ""},
      {"testgen source.dat --count 2 -o '" + tooLong + "'", 1, "the output path has 2005 characters; the limit is 259"},
      {"secstruct in.spf -o '" + tooLong + "'", 1, "velmora-cli secstruct: the output path is longer than 259"},
      {"unfold in.spf -o '" + tooLong + "'", 1, "velmora-cli unfold: A path is longer than 259 characters."},
      {"svd in.spf -o '" + tooLong + "'", 1, "velmora-cli svd: A path is longer than 259 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.substr(0, 20));
    CliRun run = RunCli(c.args, TempDir());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_TRUE(std::filesystem::exists(fits));
  // Nothing was written under a cut name.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TempDir())) files += e.is_regular_file();
  EXPECT_EQ(files, 3);
}

TEST_F(LimitsCliTest, AMatrixWiderThanTheTableWarnsAndProcessSaysWhyItRefuses) {
  std::string matrix = "[Parameters]\r\nIdentifier=Data\r\nData notation=CD\r\n\r\n[Components]\r\nData=2001 3\r\n\r\n[Data]\r\n";
  for (int j = 0; j < 2001; ++j) matrix += "\"s" + std::to_string(j) + "\" ";
  matrix += "\r\n";
  for (int i = 0; i < 3; ++i) {
    matrix += std::to_string(200 + i);
    for (int j = 0; j < 2001; ++j) matrix += " " + std::to_string((i + j) % 7);
    matrix += "\r\n";
  }
  WriteFile("wide.dat", matrix);
  CliRun run = RunCli("process wide.dat -o out.dat", TempDir());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the block [Data] has 2001 columns; the last 1 did not fit the table of 2000."),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("velmora-cli process: the result has 2000 spectra; a result holds at most 1999"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(TempDir() + "/out.dat"));
}

}  // namespace

namespace {

// A file past the bound is refused from its size, before a byte of it is read
// (the file here is sparse: reading it whole would take its size in memory),
// and Mixfit, which reads its data once, says so once.
TEST_F(LimitsCliTest, AFileLargerThanAnyFormatHoldsIsRefusedUnread) {
  WriteFile("target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  std::filesystem::resize_file(WriteFile("huge.dat", ""), 1LL << 30);
  const std::string message =
      "huge.dat: File huge.dat has 1073741824 bytes; no file the program reads holds more than 268435456 bytes (256 "
      "MB).";
  for (const char* args : {"info huge.dat", "convert huge.dat -o out.dat",
                           "mixfit --spectrum target.spf --data huge.dat --max-spectra 2 --max-combinations 2"}) {
    CliRun run = RunCli(args, TempDir());
    EXPECT_EQ(run.status, 1) << args;
    size_t at = run.err.find(message);
    EXPECT_NE(at, std::string::npos) << args << ": " << run.err;
    EXPECT_EQ(run.err.find(message, at + 1), std::string::npos) << args << ": said twice";
  }
}

}  // namespace
