// velmora-cli process as a program: steps in the order given, the result alone
// in the file written with its processing log, and the errors for missing or
// malformed parameters and refused steps.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "prepare/units.h"
#include "test_support.h"

namespace {

std::string Q(const std::string& path) { return "'" + path + "'"; }

// One column of y = a + b * (x - 200) at 200..210 nm.
std::string Column(double a, double b, double from = 200, double to = 210) {
  std::string text;
  char line[64];
  for (double x = from; x <= to; x += 1) {
    snprintf(line, sizeof line, "%g,%g\r\n", x, a + b * (x - 200));
    text += line;
  }
  return text;
}

using ProcessCommandTest = VelmoraTest;

}  // namespace

TEST_F(ProcessCommandTest, StepsRunInTheOrderGivenAndOnlyTheResultIsSaved) {
  std::string s1 = WriteFile("scan1.csv", Column(12, 1));
  std::string s2 = WriteFile("scan2.csv", Column(14, 1));
  std::string blank = WriteFile("buffer.csv", Column(2, 0, 195, 215));
  std::string out = TempDir() + "/out.dat";
  // (12 + 14) / 2 - 2 = 11 + (x - 200); zeroed at 209:210 (mean 20.5): x - 209.5;
  // in mre with 0.5 mg/ml, 0.1 cm, MRW 110: times 220.
  CliRun run = RunCli("process " + Q(s1) + " " + Q(s2) + " --subtract " + Q(blank) +
                      " --average --zero 209:210 --to mre --conc 0.5 --path 0.1 --mrw 110 -o " + Q(out));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(OpenDocumentPath(out.c_str()), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  ASSERT_EQ(SpectrumTable.slotCount, 2);  // the mean and its standard deviation
  const SpectrumSlot& mean = SpectrumTable.slots[0];
  const SpectrumSlot& sd = SpectrumTable.slots[1];
  ASSERT_EQ(mean.pointCount, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(mean.y[i], 220 * (mean.x[i] - 209.5), 1e-3) << mean.x[i];
    EXPECT_NEAR(sd.y[i], 220 * sqrt(2.0), 1e-3);  // sd of 12 and 14, converted
  }
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.dataNotation, "Mean residue ellipticity (deg cm2 dmol-1)");
  std::string log = h.annotation;
  size_t subtracted = log.find("blank \"buffer\" subtracted from \"scan1\"");
  size_t averaged = log.find("2 spectra averaged");
  size_t zeroed = log.find("zeroed at 209-210 nm");
  size_t converted = log.find("converted from mdeg to mre (factor 220)");
  ASSERT_NE(converted, std::string::npos) << log;
  EXPECT_LT(subtracted, averaged);
  EXPECT_LT(averaged, zeroed);
  EXPECT_LT(zeroed, converted);

  // The other order: smoothing before zeroing is logged first; one result makes a spectrum file.
  std::string spf = TempDir() + "/one.spf";
  run = RunCli("process " + Q(s1) + " --from mdeg --smooth 5:2 --zero 200:201 -o " + Q(spf));
  ASSERT_EQ(run.status, 0) << run.err;
  CloseDocument(false);
  ASSERT_EQ(OpenDocumentPath(spf.c_str()), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "CD (mdeg)");
  log = SpectrumTable.header.annotation;
  EXPECT_LT(log.find("smoothed"), log.find("zeroed")) << log;
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_NEAR(SpectrumTable.slots[1].y[0], -0.5, 1e-9);

  std::string jdx = TempDir() + "/one.jdx";
  run = RunCli("process " + Q(s1) + " --from mdeg --zero 200:201 -o " + Q(jdx));
  ASSERT_EQ(run.status, 0) << run.err;
  std::string exported = ReadWholeFile(jdx);
  EXPECT_NE(exported.find("##XYDATA=(X++(Y..Y))"), std::string::npos);
  // The log travels under a private label of the data block.
  size_t logLine = exported.find("\r\n##$ANNOTATION=\"scan1\" zeroed at 200-201 nm");
  EXPECT_NE(logLine, std::string::npos) << exported;
  EXPECT_LT(exported.find("##SAMPLE DESCRIPTION="), logLine);
}

TEST_F(ProcessCommandTest, MissingParametersAndRefusedStepsWriteNothing) {
  std::string s1 = WriteFile("scan1.csv", Column(12, 1));
  std::string narrow = WriteFile("narrow.csv", Column(2, 0, 202, 208));
  std::string out = TempDir() + "/out.spf";
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"--to mre --conc 0.5 --mrw 110", 2, "Converting to mean residue ellipticity needs the path length."},
      {"--to de --path 0.1 --mrw 110", 2, "Converting to delta epsilon needs the concentration."},
      {"--to molar --conc 0.5 --path 0.1 --mrw 110", 2, "needs the molecular weight, or the mean residue weight"},
      {"--conc 0.5", 2, "--to"},
      {"--to mre --conc 0.5mg --path 0.1 --mrw 110", 2, "--conc needs a positive number"},
      {"--to kelvin", 2, "--to must be one of"},
      {"--zero 250", 2, "--zero needs FROM:TO"},
      {"--smooth 7", 2, "--smooth needs WINDOW:ORDER"},
      {"--smooth 6:2", 1, "velmora-cli process: " + s1 + ": The smoothing window must be an odd number"},
      {"--subtract " + Q(narrow), 1, "velmora-cli process: " + s1 + ": The blank \"narrow\" covers 202 to 208 nm"},
      {"--average", 1, "velmora-cli process: " + s1 + ": Averaging needs at least two spectra."},
      {"--zero 300:310", 1, "velmora-cli process: " + s1 + ": No point of \"scan1\" lies between 300 and 310 nm."},
      // A column file does not say its unit.
      {"--zero 200:201", 1, "out.spf: The data notation is unknown (give it with --notation)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunCli("process " + Q(s1) + " " + c.args + " -o " + Q(out));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A column file without a notation: the unit given with --from is what the file
// is saved in when no step converts it.
TEST_F(ProcessCommandTest, TheInputUnitNamesTheNotationOfAColumnFile) {
  std::string s1 = WriteFile("raw.txt", Column(12, 1));
  std::string out = TempDir() + "/out.spf";
  CliRun run = RunCli("process " + Q(s1) + " --smooth 5:2 --from mdeg -o " + Q(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadWholeFile(out).find(std::string("Data notation=") + CdUnitNotation(CdUnit::Mdeg) + "\r\n"),
            std::string::npos);
}

TEST_F(ProcessCommandTest, DatabankEntryToMeanResidueEllipticity) {
  std::string pcd = SharedDataPath("real/refsets/sp175_pcddb/CD0000001000.pcd");
  if (pcd.empty()) GTEST_SKIP() << "no shared data";
  // The entry is in delta epsilon (its notation says so): [theta] = 3298.2 de, no sample needed.
  std::string out = TempDir() + "/aldolase.spf";
  CliRun run = RunCli("process " + Q(pcd) + " --to mre -o " + Q(out));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(OpenDocumentPath(out.c_str()), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.x[0], 175);
  EXPECT_NEAR(s.y[0], 3298.2 * 0.574792, 1e-3);  // the Final value at 175 nm
  EXPECT_STREQ(SpectrumTable.header.substance, "Aldolase");
}
