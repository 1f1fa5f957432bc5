// velmora-cli convert and assemble as programs: the files they write are the
// bytes the commands write in the program, the settings they read, the options
// they take and their refusals.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/settings_store.h"
#include "settings/app_settings.h"
#include "test_support.h"

namespace {

// Runs the convert and assemble commands through a shell and checks exit status, error text and
// the bytes of the output. Each test writes its inputs into the temporary folder or takes a stored
// fixture, and passes paths quoted by Q, which suits paths without a single quote. The expected
// bytes come from the same open and save calls made in the test process, from a fixture, or from
// text spelled out in the test.
std::string Q(const std::string& path) { return "'" + path + "'"; }

// Rows run downwards in wavelength and end at 200.5, off the whole numbers. The tests below expect
// grids that start at 201, so a step of 0.5 gives 5 rows, not 6.
const char* kMatrix =
    "[Parameters]\r\nIdentifier=Data\r\nData notation=CD\r\n[Components]\r\nData=2 4\r\n[Data]\r\n"
    " \"a\" \"b b\"\r\n 203 1 0.0005\r\n 202 2 3\r\n 201 3 4\r\n 200.5 4 5\r\n";

using ConvertAssembleTest = VelmoraTest;

TEST_F(ConvertAssembleTest, ConvertWritesWhatOpenAndSaveWrite) {
  std::string input = WriteFile("in.dat", kMatrix);
  std::string cliOut = TempDir() + "/cli.dat";
  CliRun run = RunCli("convert " + Q(input) + " -o " + Q(cliOut) + " --step 0.5");
  ASSERT_EQ(run.status, 0) << run.err;

  // Stands in for --step 0.5 and has to be set before the file is opened and saved here, or the
  // two outputs would be made with different steps.
  AppSettings.DataFileThreshold = 0.5;
  ASSERT_EQ(OpenDocumentPath(input.c_str()), ImportResult::Loaded);
  std::string here = TempDir() + "/here.dat";
  ASSERT_EQ(SaveDocumentToPath(here.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(cliOut), ReadWholeFile(here));
  EXPECT_FALSE(std::filesystem::exists(SettingsStoreFile()));  // settings are never written
}

TEST_F(ConvertAssembleTest, ConvertSpectrumFileToJcamp) {
  // No option names the format; the ending of the output path selects JCAMP, here in capitals.
  std::string out = TempDir() + "/s.JDX";
  CliRun run = RunCli("convert " + Q(TestDataPath("save/spectrum.spf")) + " -o " + Q(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(TestDataPath("save/spectrum.jdx")));
}

TEST_F(ConvertAssembleTest, StoredThresholdIsUsedAndOptionsOverride) {
  std::string input = WriteFile("in.dat", kMatrix);
  SettingsWriteString("SOFTWARE\\Orvane\\TarskPlus", "Wavelengthstep", "0.5");
  std::string before = ReadWholeFile(SettingsStoreFile());
  std::string out = TempDir() + "/o.dat";
  ASSERT_EQ(RunCli("convert " + Q(input) + " -o " + Q(out)).status, 0);
  EXPECT_NE(ReadWholeFile(out).find("Data=2 5\r\n"), std::string::npos);  // 201 .. 203 by 0.5
  // If the stored 0.5 won over the option, the file would again have 5 rows instead of 2.
  ASSERT_EQ(RunCli("convert " + Q(input) + " -o " + Q(out) + " --step 2").status, 0);
  EXPECT_NE(ReadWholeFile(out).find("Data=2 2\r\n"), std::string::npos);  // 201, 203
  EXPECT_EQ(ReadWholeFile(SettingsStoreFile()), before);
}

TEST_F(ConvertAssembleTest, Refusals) {
  // The first "CD" in the text is the notation value, so nothing else changes.
  std::string unknown = WriteFile("u.dat", std::string(kMatrix).replace(std::string(kMatrix).find("CD"), 2, "Unknown"));
  std::string out = TempDir() + "/o.dat";
  struct Case {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"convert " + Q(unknown) + " -o " + Q(out), 1, ": The data notation is unknown (give it with --notation)\n"},
      {"convert " + Q(TempDir() + "/missing.dat") + " -o " + Q(out), 1, "Can't open file"},
      {"convert " + Q(unknown) + " -o " + Q(out) + " --step 3", 2, "--step must be one of"},
      {"assemble " + Q(TempDir() + "/missing.dat") + " -o " + Q(out), 1,
       "velmora-cli assemble: " + out + ": Nothing to save\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // All cases share this output path, so the successful conversion has to come after the loop.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  ASSERT_EQ(RunCli("convert " + Q(unknown) + " -o " + Q(out) + " --notation 'Molar CD'").status, 0);
  EXPECT_NE(ReadWholeFile(out).find("Data notation=Molar CD\r\n"), std::string::npos);
}

TEST_F(ConvertAssembleTest, AssembleLoadsEveryFileIntoANewMatrix) {
  std::string a = WriteFile("a.dat", kMatrix);
  // Column "c" has no points at 202 and 203, so they are interpolated linearly between 201 and
  // 205: 2 + 1/4 = 2.25 and 2 + 2/4 = 2.5.
  std::string b = WriteFile("b.dat",
                            "[Parameters]\r\nIdentifier=Data\r\nOwner=Someone\r\n[Components]\r\nData=1 3\r\n"
                            "[Data]\r\n \"c\"\r\n 199 1\r\n 201 2\r\n 205 3\r\n");
  std::string out = TempDir() + "/m.dat";
  CliRun run =
      RunCli("assemble " + Q(a) + " " + Q(TempDir() + "/missing.dat") + " " + Q(b) + " -o " + Q(out) + " --notation CD");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Can't open file"), std::string::npos);  // reported and skipped
  // The new matrix keeps its own (empty) header; the columns are not sorted, and
  // the common grid is 201 .. 203.
  EXPECT_EQ(ReadWholeFile(out),
            "[Parameters]\r\nIdentifier=Data\r\nData notation=CD\r\n\r\n[Components]\r\nData=3 3\r\n[Data]\r\n"
            "          \"a\" \"b b\" \"c\" \r\n"
            "   201.000    3.000000    4.000000    2.000000\r\n"
            "   202.000    2.000000    3.000000    2.250000\r\n"
            "   203.000    1.000000    0.000500    2.500000\r\n");
}

}  // namespace
