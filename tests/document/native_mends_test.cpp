// Two faults of the native files mended: a Gaussian entry whose half width is 0
// or less (its curve would be NaN) is refused like an unreadable entry, and a
// name holding a double quote is written so that it reads back.
#include <cmath>

#include "app/program_state.h"
#include "files/load_document.h"
#include "document/native_writer.h"
#include "save_documents.h"
#include "test_support.h"

namespace {

using NativeMendsTest = VelmoraTest;

TEST_F(NativeMendsTest, GaussianWithoutAPositiveHalfWidthIsRefusedWithTheInvalidWarning) {
  std::string path = WriteFile("g.spf",
                               "[Parameters]\r\nIdentifier=Spectrum\r\n\r\n[Components]\r\n"
                               "Gaussian1=220 1 0\r\nGaussian2=208 1 -2\r\nGaussian3=195 -1 8\r\n"
                               "Gaussian4=200 1 nan\r\nGaussian5=230 2 0.5\r\n");
  ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_EQ(SpectrumTable.slots[1].peakPosition, 195);
  EXPECT_EQ(SpectrumTable.slots[2].peakPosition, 230);
  for (int i = 1; i < 3; ++i)
    for (int k = 0; k < SpectrumTable.slots[i].pointCount; ++k) ASSERT_TRUE(std::isfinite(SpectrumTable.slots[i].y[k]));
  std::vector<std::string> texts;
  for (const auto& m : headless::RecordedMessages()) {
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    texts.push_back(m.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1. Gaussian component is invalid \nin file " + path + ".",
                                             "2. Gaussian component is invalid \nin file " + path + ".",
                                             "4. Gaussian component is invalid \nin file " + path + "."}));
}

TEST_F(NativeMendsTest, NamesWithDoubleQuotesReadBackWithApostrophes) {
  // Data matrix: a column title.
  BuildDataMatrix();
  CopyText(SpectrumTable.slots[2].columnTitle, kTextSize, "B \"b\"");
  std::string matrix = TempDir() + "/m.dat";
  ASSERT_EQ(SaveNativeDocument(matrix.c_str()), 1);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(matrix.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "B 'b'");
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 27);

  // Spectrum file: an inline spectrum's name (entry and block heading) and the
  // file's own name in the title of its summarized spectrum.
  ResetProgramState();
  BuildSpectrumDocument();
  CopyText(SpectrumTable.slots[1].name, kTextSize, "/data/he\"lix\".spf");
  CopyText(SpectrumTable.header.fileName, kTextSize, "/somewhere/My \"best\".spf");
  std::string spectrum = TempDir() + "/s.spf";
  ASSERT_EQ(SaveNativeDocument(spectrum.c_str()), 1);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(spectrum.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_STREQ(SpectrumTable.slots[2].name, "he'lix'");
  EXPECT_EQ(SpectrumTable.slots[2].pointCount, 3);
  EXPECT_EQ(SpectrumTable.slots[2].multiplier, 2);
  ResetProgramState();
  SpectrumTable.documentKind = DocumentKind::Data;
  ASSERT_EQ(LoadDocumentFile(spectrum.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "My 'best'");

  // Output export: the labels of the calculated spectra.
  ResetProgramState();
  SpectrumTable.documentKind = DocumentKind::Output;
  PutSlot(0, SlotKind::OutputCurve, "Calculated spectrum component \"x\"", {190, 191}, {1, 2});
  PutSlot(1, SlotKind::OutputCurve, "Calculated pure spectrum 2", {190, 191}, {3, 4});
  std::string output = TempDir() + "/o.dat";
  ASSERT_EQ(SaveNativeDocument(output.c_str()), 1);
  ResetProgramState();
  ASSERT_EQ(LoadDocumentFile(output.c_str(), false), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "Calculated spectrum component 'x'");
  EXPECT_EQ(SpectrumTable.slots[1].y[1], 4);
}

}  // namespace

namespace {

// A matrix wider than the table or longer than a spectrum loads what fits and
// says what was left out, instead of cutting without a word.
TEST_F(NativeMendsTest, AMatrixBeyondTheTableSaysWhatWasLeftOut) {
  const struct {
    int columns, rows;
    const char* message;
  } cases[] = {
      {2001, 2, "the block [Data] has 2001 columns; the last 1 did not fit the table of 2000."},
      {1, 5002, "the block [Data] has 5002 rows; the last 2 did not fit a spectrum of 5000 points."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    ResetProgramState();
    std::string text = "[Parameters]\r\nIdentifier=Data\r\n[Components]\r\nData=" + std::to_string(c.columns) + " " +
                       std::to_string(c.rows) + "\r\n[Data]\r\n";
    for (int k = 0; k < c.columns; ++k) text += " c" + std::to_string(k);
    text += "\r\n";
    for (int r = 0; r < c.rows; ++r) {
      text += std::to_string(190 + r);
      for (int k = 0; k < c.columns; ++k) text += " 1";
      text += "\r\n";
    }
    std::string path = WriteFile("wide.dat", text);
    ASSERT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Loaded);
    EXPECT_EQ(SpectrumTable.slotCount, c.columns < kMaxSlots ? c.columns : kMaxSlots);
    EXPECT_EQ(SpectrumTable.slots[0].pointCount, c.rows < kMaxPoints ? c.rows : kMaxPoints);
    EXPECT_EQ(Messages(), "Open: File " + path + " holds more than the program takes:\n" + c.message +
                              "\nThey were left out.|");
    headless::ResetMessages();
  }
}

}  // namespace
