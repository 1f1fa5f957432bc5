// The test data generator: its random numbers, both distributions (golden files
// written by velmora-cli with fixed seeds), the column sums, the zero-sum
// column, the range of N, and the generated file's reload.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/menu_sets.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "jobs/testgen.h"
#include "platform/text_util.h"
#include "test_support.h"

namespace {

// The expected draws are the well-known first values of the Microsoft C runtime's rand() after
// srand(1). Its first step gives 214013 + 2531011 = 2745024, and dropping the low 16 bits leaves
// 41.
TEST(TestgenRandom, FollowsTheLinearCongruentialSequence) {
  SeedTestgenRandom(1);
  std::vector<int> draws;
  for (int i = 0; i < 5; ++i) draws.push_back(NextTestgenRandom());
  EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

// The column as printed: tenths of a percent.
std::vector<long> PrintedColumn(const char* distribution, int L, uint32_t seed) {
  // The -1 marks entries that the fill leaves unwritten: they would come out as -10 tenths and
  // fail the check for values below 0.
  std::vector<double> c(static_cast<size_t>(L), -1);
  // Seeding before each fill makes the column depend on the arguments alone, so two calls can be
  // compared and earlier draws don't matter.
  SeedTestgenRandom(seed);
  FillMixtureColumn(distribution, L, 1, 0, c.data());
  std::vector<long> tenths;
  for (double v : c) {
    char text[64];
    FormatText(text, sizeof text, "%.1lf", v);
    // The tenths come from the printed text, so rounding in print counts: three shares of 33.333
    // would give 333 each and a sum of 999. The product can land just beside a whole number, hence
    // rounding instead of truncation.
    tenths.push_back(std::lround(atof(text) * 10));
  }
  return tenths;
}

// Sums are taken in whole tenths, so the comparison with 1000 is exact. With L = 1 the single
// entry has to be the full 100.0.
TEST(TestgenMixtures, EveryColumnAddsUpToOneHundred) {
  for (const char* distribution : {"Evenly distributed", "More populated edges", "typed by the user"}) {
    for (int L : {1, 2, 3, 7}) {
      for (uint32_t seed = 0; seed < 300; ++seed) {
        std::vector<long> column = PrintedColumn(distribution, L, seed);
        long sum = 0;
        for (long v : column) {
          EXPECT_GE(v, 0);
          sum += v;
        }
        ASSERT_EQ(sum, 1000) << distribution << " L=" << L << " seed=" << seed;
      }
    }
  }
  // Any text but the edges item generates as "Evenly distributed".
  EXPECT_EQ(PrintedColumn("typed by the user", 5, 99), PrintedColumn("Evenly distributed", 5, 99));
}

// Scaling by the sum of the draws would divide by zero when each draw is 0; the column is then
// expected to be split evenly, 50.0 and 50.0.
TEST(TestgenMixtures, AllZeroDrawsGiveEqualShares) {
  // This seed makes the next two draws 0.
  const uint32_t seed = 3385131726u;
  SeedTestgenRandom(seed);
  // Both draws are checked first, because without them the equal shares would prove nothing.
  // PrintedColumn seeds again and so starts from the same two zeros.
  ASSERT_EQ(NextTestgenRandom(), 0);
  ASSERT_EQ(NextTestgenRandom(), 0);
  EXPECT_EQ(PrintedColumn("Evenly distributed", 2, seed), (std::vector<long>{500, 500}));
}

TEST(TestgenMixtures, VirtualSpectrumCountIsCheckedWithTheDialogsMessage) {
  headless::ResetMessages();
  struct Case {
    int n;
    bool accepted;
  } cases[] = {{1, true}, {200, true}, {0, false}, {201, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    headless::ResetMessages();
    TestDataRequest request;
    request.spectrumCount = c.n;
    EXPECT_EQ(CheckTestDataRequest(request), c.accepted);
    // This has to stop the test on a mismatch, since the lines below index the first message.
    ASSERT_EQ(headless::RecordedMessages().size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      EXPECT_EQ(headless::RecordedMessages()[0].text, "Maximal virtual spectrum number should be\nin the 1..200 range.");
      EXPECT_EQ(headless::RecordedMessages()[0].caption, "Test generator");
    }
  }
}

class TestgenTest : public VelmoraTest {
 protected:
  // velmora-cli testgen in the fixture folder.
  CliRun Testgen(const std::string& args) { return RunCli("testgen " + args, TestDataPath("testgen")); }
  // Opens a copy of the fixture source as the document.
  std::string OpenSource() {
    std::string path = WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
    // A fatal assertion can't be used in a function that returns a value, so a failed load is
    // recorded and the path is still returned.
    EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
    return path;
  }
};

// The negative seed is congruent to 42 modulo 2^32: 4294967296 - 4294967254 = 42, so it must
// reproduce the same golden file.
TEST_F(TestgenTest, CliWritesTheGoldenFiles) {
  struct Case {
    const char* args;
    const char* golden;
  } cases[] = {
      {"source.dat --count 5 --seed 42", "evenly_seed42.dat"},
      {"source.dat --count 6 --distribution 'More populated edges' --seed 7", "edges_seed7.dat"},
      // A given seed is never replaced by the time: negative seeds wrap like the 32-bit state.
      {"source.dat --count 5 --seed -4294967254", "evenly_seed42.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string out = TempDir() + "/" + c.golden;
    CliRun run = Testgen(std::string(c.args) + " -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(ReadWholeFile(out) == ReadWholeFile(TestDataPath(std::string("testgen/") + c.golden)));
  }
  CliRun run = Testgen("source.dat --count 201 -o '" + TempDir() + "/x.dat'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("in the 1..200 range."), std::string::npos);
}

TEST_F(TestgenTest, TwoHundredSpectraAreGeneratedAndLoaded) {
  OpenSource();
  TestDataRequest request;
  FormatText(request.outputPath, kPathSize, "%s/gen.dat", TempDir().c_str());
  request.spectrumCount = 200;
  CopyText(request.distribution, kTextSize, "More populated edges");
  request.seed = 3;
  ASSERT_TRUE(GenerateTestData(request));
  std::string text = ReadWholeFile(request.outputPath);
  EXPECT_NE(text.find("Data=200 31\n\n[Coefficients]\n"), std::string::npos);
  EXPECT_NE(text.find("\nGEN_200\t"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Loaded after creation: 200 columns and the coefficients' text entry.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Data);
  EXPECT_EQ(SpectrumTable.slotCount, 201);
  // The source was already open as a Data document, so the file name is what shows that the
  // generated file has replaced it.
  EXPECT_STREQ(SpectrumTable.header.fileName, request.outputPath);
}

// Opening the output empties the source, so the data must have been read before that. Seed 42 with
// 5 spectra must match the command line's golden file.
TEST_F(TestgenTest, AMatrixWrittenOverItsSourceIsMadeFromTheSource) {
  std::string path = OpenSource();
  TestDataRequest request;
  CopyText(request.outputPath, kPathSize, path.c_str());
  request.spectrumCount = 5;
  request.loadAfter = false;
  request.seed = 42;
  ASSERT_TRUE(GenerateTestData(request));
  EXPECT_TRUE(ReadWholeFile(path) == ReadWholeFile(TestDataPath("testgen/evenly_seed42.dat")));
}

TEST_F(TestgenTest, AnOutputThatCannotBeCreatedIsReported) {
  std::string path = OpenSource();
  TestDataRequest request;
  FormatText(request.outputPath, kPathSize, "%s/no/such/dir/gen.dat", TempDir().c_str());
  request.spectrumCount = 3;
  request.seed = 1;
  // The count is within range, which leaves the missing folders as the reason for failure.
  EXPECT_FALSE(GenerateTestData(request));
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            std::string("Can't create the output file\n") + request.outputPath + ":\nNo such file or directory.");
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Test data generator");
  // The reloaded source stays open.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_STREQ(SpectrumTable.header.fileName, path.c_str());
}

TEST_F(TestgenTest, SourceNamesLoseTheirFolderAndExtension) {
  std::string text = ReadWholeFile(TestDataPath("testgen/source.dat"));
  size_t at = text.find("\"helix\" \"sheet\"");
  // Replacing at npos would throw. The 15 characters replaced below are two quoted names of 7 and
  // the space between them.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 15, "\"C:\\spectra\\alpha.spf\" \"dir/beta.x.dat\"");
  std::string path = WriteFile("named.dat", text);
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  TestDataRequest request;
  FormatText(request.outputPath, kPathSize, "%s/gen.dat", TempDir().c_str());
  request.spectrumCount = 1;
  request.seed = 1;
  ASSERT_TRUE(GenerateTestData(request));
  // Both kinds of slash end a folder, and only the last extension goes: dir/beta.x.dat becomes
  // beta.x.
  EXPECT_NE(ReadWholeFile(request.outputPath).find("[Coefficients]\n\t\"alpha\"\t\"beta.x\"\t\"coil\"\t\"helix copy\"\n"),
            std::string::npos);
}

}  // namespace
