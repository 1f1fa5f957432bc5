// Saving native files: the exact bytes of each kind of document against golden
// files computed independently, the refusals, the safety of the previous file,
// and round trips through the reader.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "app/program_state.h"
#include "document/native_writer.h"
#include "document/text_file_writer.h"
#include "files/load_document.h"
#include "import/jcamp_export.h"
#include "save_documents.h"
#include "test_support.h"

namespace {

using SaveNativeTest = VelmoraTest;


TEST_F(SaveNativeTest, GoldenFiles) {
  struct Case {
    const char* golden;
    void (*build)();
    int expected;
    int (*write)(const char*);
  } cases[] = {
      {"save/spectrum.spf", BuildSpectrumDocument, 1, SaveNativeDocument},
      {"save/spectrum.jdx", BuildSpectrumDocument, 0, ExportJcampDx},
      {"save/matrix.dat", BuildDataMatrix, 1, SaveNativeDocument},
      {"save/appended.dat",
       [] {
         StartDataMatrix();
         CopyText(SpectrumTable.header.dataNotation, kTextSize, "Molar CD");
         PutSlot(0, SlotKind::OutputText, "no points", {}, {});
         PutSlot(1, SlotKind::Spectrum, "first", {260, 259.5, 259, 258.5}, {0.0005, -0.002, 1234.5, 0});
         PutSlot(2, SlotKind::Spectrum, "second", {1, 2, 3, 4}, {1, 2, -0.001, 0.0011});
         SpectrumTable.appendMode = 1;
       },
       1, SaveNativeDocument},
      {"save/output.dat",
       [] {
         SpectrumTable.documentKind = DocumentKind::Output;
         CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD");  // not written
         PutSlot(0, SlotKind::OutputCurve, "Calculated spectrum component 1", {190, 190.5, 191}, {1.5, 0.0009, -2.25});
         PutSlot(1, SlotKind::OutputText, "Trace", {}, {});
         PutSlot(2, SlotKind::OutputCurve, "Calculated pure spectrum 2", {190, 190.5, 191}, {-0.001, 0.002, 3});
         PutSlot(3, SlotKind::OutputCurve, "Measured spectrum", {190, 190.5, 191}, {7, 7, 7});
       },
       1, SaveNativeDocument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    ResetProgramState();
    headless::ResetMessages();
    c.build();
    std::string path = TempDir() + "/out";
    ASSERT_EQ(c.write(path.c_str()), c.expected) << Messages();
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(TestDataPath(c.golden)));
    if (c.write == ExportJcampDx) {
      // The spectrum's components, solvent and cell length are named before it is written.
      EXPECT_EQ(Messages(), "Save: A JCAMP-DX file keeps one spectrum and its header. It will not keep\n"
                            "the other 2 spectra of the list,\nthe solvent,\nthe cell length.|");
    } else {
      EXPECT_EQ(Messages(), "");
    }
  }
}

TEST_F(SaveNativeTest, GridRules) {
  struct Case {
    double start, end, step;
    int n;
  } cases[] = {
      {191, 250, 1, 60},    // components 190.4 .. 250.7
      {200, 250, 2, 26},    // columns 190-260 and 200-250
      {200, 255, 2, 28},    // 200, 202, ... 254
      {190, 189, 1, 0},     // end below start
      {150, 700, 0.1, 5000},  // cut at the point limit
      {NAN, 200, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountGridValues(c.start, c.end, c.step), c.n) << c.start << " " << c.step;
}

// Rows are resampled in blocks, column by column: across block boundaries and for
// columns in either order or out of order, every row is still the literal rule's.
TEST_F(SaveNativeTest, ManyRowsMatchTheLiteralInterpolation) {
  StartDataMatrix();
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD");
  std::vector<double> x(200), y(200);
  for (int k = 0; k < 200; ++k) {
    x[k] = 150 + 0.7 * k;
    y[k] = sin(0.1 * k) * (k % 5 == 0 ? 0.0009 : 3);
  }
  PutSlot(0, SlotKind::Spectrum, "up", x, y, 1.5);
  PutSlot(1, SlotKind::Spectrum, "down", std::vector<double>(x.rbegin(), x.rend()), y);
  std::swap(x[60], x[61]);
  PutSlot(2, SlotKind::Spectrum, "shuffled", x, y, -2);
  UpdateExtremes();
  std::string path = TempDir() + "/rows.dat";
  ASSERT_EQ(SaveNativeDocument(path.c_str()), 1) << Messages();
  std::string expected;
  char text[64];
  for (int X = 150; X <= 289; ++X) {
    snprintf(text, sizeof text, "%10.3f", static_cast<double>(X));
    expected += text;
    for (int c = 0; c < 3; ++c) {
      double value = 0, test = 0;
      ASSERT_TRUE(ResampleOnGrid(c, X, &value, &test));
      snprintf(text, sizeof text, fabs(test) > 0.001 ? " %11f" : " %e", value);
      expected += text;
    }
    expected += "\r\n";
  }
  std::string written = ReadWholeFile(path);
  ASSERT_GT(written.size(), expected.size());
  EXPECT_EQ(written.substr(written.size() - expected.size()), expected);
}

TEST_F(SaveNativeTest, RefusalsWriteNothingAndKeepThePreviousFile) {
  struct Case {
    const char* name;
    void (*build)();
    const char* message;
  } cases[] = {
      {"empty table", [] {}, "Save: Nothing to save|"},
      {"unknown notation",
       [] {
         BuildDataMatrix();
         CopyText(SpectrumTable.header.dataNotation, kTextSize, "Unknown");
       },
       "Save: The data notation is unknown|"},
      {"column of one point",
       [] {
         BuildDataMatrix();
         PutSlot(3, SlotKind::Spectrum, "Lonely", {210}, {1});
         UpdateExtremes();
       },
       "Save: \"Lonely\" has no value at 210.000.\nThe file was not written.|"},
      {"column whose abscissae leave a gap",
       [] {
         BuildDataMatrix();
         PutSlot(3, SlotKind::Spectrum, "Gap", {200, NAN, 260}, {1, 2, 3});
         UpdateExtremes();
       },
       "Save: \"Gap\" has no value at 203.000.\nThe file was not written.|"},
      {"appended column shorter than the first",
       [] {
         BuildDataMatrix();
         PutSlot(3, SlotKind::Spectrum, "Short", {190, 195}, {1, 2});
         SpectrumTable.appendMode = 1;
       },
       "Save: \"Short\" has fewer rows than \"Col A\".\nThe file was not written.|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    headless::ResetMessages();
    std::string path = WriteFile("previous.dat", "previous\r\n");
    c.build();
    EXPECT_EQ(SaveNativeDocument(path.c_str()), -1);
    EXPECT_EQ(Messages(), c.message);
    EXPECT_EQ(ReadWholeFile(path), "previous\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempDir()), {}), 3) << "stray files";  // config, data, previous.dat
  }
}

// An output that lists no calculated spectra (a combination search) exports as a
// matrix of no columns over the rows of its first entry, not as a refusal.
TEST_F(SaveNativeTest, OutputWithoutCalculatedSpectraExportsNoColumns) {
  struct Case {
    const char* name;
    bool firstHasPoints;
    const char* expected;
  } cases[] = {
      {"first entry links to text only", false,
       "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=0 0\r\n\r\n[Data]\r\n          \r\n"},
      {"first entry has a curve", true,
       "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=0 2\r\n\r\n[Data]\r\n          \r\n"
       "190.0\r\n190.5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    headless::ResetMessages();
    SpectrumTable.documentKind = DocumentKind::Output;
    if (c.firstHasPoints)
      PutSlot(0, SlotKind::OutputCurve, "Original spectrum", {190, 190.5}, {1, 2});
    else
      PutSlot(0, SlotKind::OutputText, "Iteration trace", {}, {});
    PutSlot(1, SlotKind::OutputCurve, "Combination: 1 2", {190, 190.5}, {3, 4});
    std::string path = TempDir() + "/out.dat";
    EXPECT_EQ(SaveNativeDocument(path.c_str()), 1) << Messages();
    EXPECT_EQ(ReadWholeFile(path), c.expected);
    EXPECT_EQ(Messages(), "");
  }
}

TEST_F(SaveNativeTest, FailedWriteKeepsThePreviousFile) {
  BuildDataMatrix();
  std::string path = WriteFile("m.dat", "old");
  chmod(path.c_str(), 0640);
  text_file_testing::FailNextFileAfter(100);
  EXPECT_EQ(SaveNativeDocument(path.c_str()), -1);
  // The reason is the system's: the simulated failure is a full disk.
  EXPECT_EQ(Messages(),
            "Save: Can't write file " + path + ":\nNo space left on device.\nThe previous file is unchanged.|");
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempDir()), {}), 3);

  EXPECT_EQ(SaveNativeDocument(path.c_str()), 1);  // a save that works keeps the file's permissions
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::string missing = TempDir() + "/missing/dir/m.dat";
  EXPECT_EQ(SaveNativeDocument(missing.c_str()), -1);
  EXPECT_EQ(headless::RecordedMessages().back().text, "Can't create file " + missing + ":\nNo such file or directory.");
}

// Names up to the file system's limit save (the temporary name leaves room);
// a longer one says what the limit is.
TEST_F(SaveNativeTest, LongNamesSaveUpToTheLimitAndSayWhatItIs) {
  BuildDataMatrix();
  struct Case {
    size_t length;
    int result;
    const char* message;
  } cases[] = {
      {244, 1, ""},
      {255, 1, ""},
      {256, -1, "Save: Can't create file\nThe file name has 256 characters; the limit is 255.|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    headless::ResetMessages();
    std::string path = TempDir() + "/" + std::string(c.length - 4, 'n') + ".dat";
    EXPECT_EQ(SaveNativeDocument(path.c_str()), c.result);
    EXPECT_EQ(Messages(), c.message);
    std::error_code error;  // a name beyond the limit is an error, not a missing file
    EXPECT_EQ(std::filesystem::exists(path, error), c.result == 1);
  }
}

TEST_F(SaveNativeTest, DataMatrixRoundTrip) {
  BuildDataMatrix();
  std::string path = TempDir() + "/m.dat";
  ASSERT_EQ(SaveNativeDocument(path.c_str()), 1);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded) << Messages();
  ASSERT_EQ(SpectrumTable.slotCount, 2);  // the text entry without points is left out
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "B b");
  EXPECT_STREQ(SpectrumTable.header.annotation, "two columns");
  ASSERT_EQ(SpectrumTable.slots[0].pointCount, 27);
  EXPECT_EQ(SpectrumTable.slots[0].x[0], 203);
  EXPECT_EQ(SpectrumTable.slots[0].x[26], 255);
  EXPECT_NEAR(SpectrumTable.slots[0].y[26], 0.55, 1e-6);
}

TEST(OneLineValue, LinesJoinedWithoutEmptyOnesOrTrailingBlanks) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"one line  ", "one line  "},  // no line break: unchanged
      {"first\r\nsecond", "first; second"},
      {"first \r\n\r\n  second\r\n", "first;   second"},
      {"a\nb\rc", "a; b; c"},
      {"\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLineValue(c.text), c.expected) << c.text;
}

// An annotation typed on several lines was written with its line breaks, and a
// reload kept only its first line: it is written on one line and comes back whole.
TEST_F(SaveNativeTest, AMultiLineAnnotationComesBackOnOneLine) {
  for (const char* name : {"s.spf", "m.dat"}) {
    SCOPED_TRACE(name);
    ResetProgramState();
    if (std::string(name) == "s.spf")
      BuildSpectrumDocument();
    else
      BuildDataMatrix();
    CopyText(SpectrumTable.header.annotation, kTextSize, "buffer: 10 mM phosphate\r\n\"a\" zeroed at 250-260 nm\r\n");
    std::string path = TempDir() + "/" + name;
    ASSERT_EQ(SaveDocumentToPath(path.c_str()), 1);
    EXPECT_NE(ReadWholeFile(path).find("Annotation=buffer: 10 mM phosphate; \"a\" zeroed at 250-260 nm\r\n"),
              std::string::npos);
    ResetProgramState();
    ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded) << Messages();
    EXPECT_STREQ(SpectrumTable.header.annotation, "buffer: 10 mM phosphate; \"a\" zeroed at 250-260 nm");
  }
}

TEST_F(SaveNativeTest, SpectrumFileRoundTripRestoresComponents) {
  BuildSpectrumDocument();
  std::string path = TempDir() + "/with blanks.spf";
  ASSERT_EQ(SaveDocumentToPath(path.c_str()), 1);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded) << Messages();
  ASSERT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_EQ(SpectrumTable.slots[1].kind, SlotKind::Gaussian);  // Gaussians are read first
  EXPECT_EQ(SpectrumTable.slots[1].multiplier, -1.5);
  EXPECT_EQ(SpectrumTable.slots[2].kind, SlotKind::Spectrum);
  EXPECT_STREQ(SpectrumTable.slots[2].name, "a");
  EXPECT_EQ(SpectrumTable.slots[2].pointCount, 3);
  EXPECT_EQ(SpectrumTable.slots[2].multiplier, 2);
  EXPECT_EQ(SpectrumTable.slots[2].y[1], -0.0004);

  // Previewed, the file gives its summarized spectrum under the whole title.
  ResetProgramState();
  SpectrumTable.documentKind = DocumentKind::Data;
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "with blanks");
  EXPECT_EQ(SpectrumTable.slots[0].pointCount, 151);
}

TEST_F(SaveNativeTest, NewSpectrumDocumentWithNothingAdded) {
  StartSpectrumDocument();
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD");
  std::string path = TempDir() + "/new.spf";
  ASSERT_EQ(SaveDocumentToPath(path.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(path),
            "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=CD\r\n\r\n[Components]\r\nData=1 0\r\n\r\n"
            "[Data]\r\n          \"new\"\r\n");
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 0);
}

TEST_F(SaveNativeTest, OrdinateFormats) {
  StartDataMatrix();
  PutSlot(0, SlotKind::Spectrum, "c", {200, 201, 202}, {0.0005, 0.002, -0.001});
  UpdateExtremes();
  std::string path = TempDir() + "/f.dat";
  ASSERT_EQ(SaveNativeDocument(path.c_str()), 1);
  // The format follows the stored ordinate at the low end of the interval used:
  // 201 lies in (200, 201), whose low end holds 0.0005.
  EXPECT_EQ(ReadWholeFile(path),
            "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=1 3\r\n[Data]\r\n          \"c\" \r\n"
            "   200.000 5.000000e-04\r\n   201.000 2.000000e-03\r\n   202.000   -0.001000\r\n");
}

}  // namespace
