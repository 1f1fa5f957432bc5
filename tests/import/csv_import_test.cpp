// Column files: the column analysis, headings, names, the data matrix made from
// several columns, decimal commas in semicolon files, short lines, preview.
#include <string>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "import/csv_import.h"
#include "import_fixtures.h"
#include "platform/spectrum_list.h"
#include "test_support.h"

namespace {

using CsvImportTest = VelmoraTest;

// Points the shared text at the given string for one CountColumns call, then puts back the text
// that UseText returned, so no case leaves the reader looking at a string that has gone out of
// scope. The result is held in ok because the restore has to come after the call.
bool Count(const std::string& text, ColumnSeparator s, ColumnLayout* layout) {
  SectionedText saved = UseText(text.data(), static_cast<int32_t>(text.size()));
  bool ok = CountColumns(s, layout);
  UseText(saved.data, saved.size);
  return ok;
}

// What counts as a column is a separator, or a run of blanks, so the abscissa is not included:
// 1,2,3 has two commas and gives 2. An empty first line fails, and so does a second line with one
// comma fewer than the first, yet a note with no separator at all passes and is counted as a line.
TEST_F(CsvImportTest, ColumnAnalysis) {
  struct Case {
    const char* text;
    ColumnSeparator separator;
    bool ok;
    int columns, lines;
  } cases[] = {
      {"1,2,3\r\n4,5,6\r\n", ColumnSeparator::Comma, true, 2, 2},
      {"1,2,3\r\n4,5\r\n", ColumnSeparator::Comma, false, 0, 0},
      {"1,2,3\r\n\r\n\r\n4,5,6\r\nnote\r\n", ColumnSeparator::Comma, true, 2, 3},  // empty lines skipped, note kept
      {"\r\n1,2\r\n", ColumnSeparator::Comma, false, 0, 0},
      {"1\t 2 3\n4 5\t6\n", ColumnSeparator::Blanks, true, 2, 2},  // runs, not characters
      {"\t1 2\n", ColumnSeparator::Blanks, true, 2, 1},            // a leading run counts
      {"", ColumnSeparator::Blanks, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ColumnLayout layout{0, 0};
    ASSERT_EQ(Count(c.text, c.separator, &layout), c.ok);
    // A refused text has no layout to check; the zeros in its table row only fill the fields.
    if (!c.ok) continue;
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.lines, c.lines);
  }
}

// Two ordinate columns with nothing open give a Data document. Its imported columns start at slot
// 0, so column 2 of the file sits in slot 1. The slot name carries the full path, while the title
// and label are built from the base name, mix.
TEST_F(CsvImportTest, SeveralColumnsWithNoDocumentMakeADataMatrix) {
  ASSERT_EQ(ImportBytes("190,1,2\r\n191,3,4\r\n", "/d/mix.csv"), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.slots[0].name, "/d/mix.csv column 1");
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "mix column 2");
  EXPECT_STREQ(SpectrumTable.slots[1].label, "Spectrum: mix column 2, Intensity: 1.00.");
  EXPECT_EQ(SpectrumTable.slots[1].x[1], 191);
  EXPECT_EQ(SpectrumTable.slots[1].y[1], 4);
  EXPECT_STREQ(SpectrumTable.header.owner, "");  // a new data matrix keeps its header
  EXPECT_STREQ(SpectrumTable.header.fileName, "");
  // The same file added to the open matrix: two more slots and list entries.
  ASSERT_EQ(ImportBytes("190,1,2\r\n191,3,4\r\n", "/d/mix.csv"), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 4);
  EXPECT_EQ(ListEntryCount(), 4);
}

TEST_F(CsvImportTest, HeadingLinesNameTheColumns) {
  struct Case {
    const char* text;
  } cases[] = {{",native,denatured\r\n190,1,2\r\n191,3,4\r\n"}, {"\tnative\tdenatured\n190\t1\t2\n191\t3\t4\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without closing, the second text would join the matrix left by the first, and the count
    // would be 4 instead of 2.
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(c.text), ImportResult::Loaded);
    ASSERT_EQ(SpectrumTable.slotCount, 2);
    EXPECT_STREQ(SpectrumTable.slots[0].name, "native");
    EXPECT_STREQ(SpectrumTable.slots[1].label, "Spectrum: denatured, Intensity: 1.00.");
    // Three lines but two points: the heading supplies the names and takes up no row, so index 0
    // is already 190.
    EXPECT_EQ(SpectrumTable.slots[0].pointCount, 2);
    EXPECT_EQ(SpectrumTable.slots[0].x[0], 190);
    EXPECT_EQ(SpectrumTable.slots[1].y[1], 4);
  }
}

// One ordinate column with nothing open gives a Spectrum document instead. Slot 0 is the summary,
// so a single imported spectrum makes a count of 2 and its data are in slot 1. The header is
// filled in as well, unlike that of a new data matrix.
TEST_F(CsvImportTest, SingleColumnStartsASpectrumDocument) {
  ASSERT_EQ(ImportBytes("260.0 0.5\n259.0 -0.25\n", "/d/olis.txt"), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_EQ(ListEntryText(0), "Summarized spectrum");
  EXPECT_EQ(ListEntryText(1), "Spectrum: olis, Intensity: 1.00.");
  EXPECT_STREQ(SpectrumTable.slots[1].name, "/d/olis.txt");
  EXPECT_EQ(SpectrumTable.slots[1].y[1], -0.25);
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Unknown");
  EXPECT_STREQ(SpectrumTable.header.fileName, "/d/olis.txt");
}

// The semicolon splits the fields and the comma is the decimal mark, so 190,5;1,25;-2,5 is three
// numbers and makes two slots. A field without a comma, such as the closing 4, reads as it stands.
// The fractions are halves and quarters, which binary floating point holds exactly, so plain
// equality works.
TEST_F(CsvImportTest, SemicolonsWithDecimalCommas) {
  ASSERT_EQ(ImportBytes("190,5;1,25;-2,5\r\n191,5;3,5;4\r\n"), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_EQ(SpectrumTable.slots[0].x[0], 190.5);
  EXPECT_EQ(SpectrumTable.slots[0].y[0], 1.25);
  EXPECT_EQ(SpectrumTable.slots[1].y[0], -2.5);
  EXPECT_EQ(SpectrumTable.slots[1].y[1], 4);
}

TEST_F(CsvImportTest, AShortLineDoesNotShiftTheRest) {
  // A line without separators is a row too: the second row has no ordinates and
  // the third is still read in place. The final note is a row whose field is
  // refused: the abscissa carries forward.
  ASSERT_EQ(ImportBytes("190,1,2\n191\n192,5,6\nnote\n"), ImportResult::Loaded);
  const SpectrumSlot& a = SpectrumTable.slots[0];
  const SpectrumSlot& b = SpectrumTable.slots[1];
  // All four lines count as rows, including the bare 191 and the note.
  ASSERT_EQ(a.pointCount, 4);
  EXPECT_EQ(a.x[1], 191);
  EXPECT_EQ(a.y[1], 0);
  EXPECT_EQ(b.y[1], 0);
  // If fields were taken in sequence without regard to line ends, 192 would land in the ordinate
  // of row 191.
  EXPECT_EQ(a.x[2], 192);
  EXPECT_EQ(b.y[2], 6);
  EXPECT_EQ(a.x[3], 192);
}

// The table holds 2000 slots, so a count of 1999 leaves just index 1999 free. Two columns do not
// fit: the preview still answers Loaded but leaves count and slot untouched. One column fits and
// is stored.
TEST_F(CsvImportTest, PreviewRules) {
  SpectrumTable.documentKind = DocumentKind::Data;
  SpectrumTable.slotCount = 1999;
  ASSERT_EQ(ImportBytes("190,1,2\n191,3,4\n", "/d/a.csv", true), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 1999);
  EXPECT_EQ(SpectrumTable.slots[1999].kind, SlotKind::Empty);
  ASSERT_EQ(ImportBytes("190,1\n191,3\n", "/d/a.csv", true), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 2000);  // the preview's caller restores its count
  EXPECT_EQ(SpectrumTable.slots[1999].y[1], 3);
  EXPECT_EQ(ListEntryCount(), 0);
}

TEST_F(CsvImportTest, MoreColumnsThanTheTableHoldsAreRefused) {
  std::string wide = "1";
  // Makes 2001 ordinates after the abscissa, one more than the table's 2000 slots.
  for (int c = 0; c < 2001; ++c) wide += ",2";
  EXPECT_EQ(ImportBytes(wide + "\n", "/d/wide.csv"), ImportResult::Refused);
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Open");

  // Through the load entry the refusal stands: the native reader does not add
  // a second message about an unidentifiable file.
  headless::ResetMessages();
  std::string path = WriteFile("wide.csv", wide + "\n");
  EXPECT_EQ(LoadDocumentFile(path.c_str(), false), ImportResult::Refused);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Loading aborted."), std::string::npos);
  EXPECT_EQ(headless::RecordedMessages()[0].text.find("identify"), std::string::npos);
}

// Row i holds i and 2i, so a stored value tells which row it came from. Keeping every third row
// leaves 0, 3, 6 and so on up to 9999: 10002 / 3 = 3334 points, with index 1 at row 3 and index
// 3333 at row 9999.
TEST_F(CsvImportTest, MoreRowsThanASlotHoldsKeepEveryKthWithOneWarning) {
  std::string rows;
  for (int i = 0; i < 10002; ++i) rows += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
  ASSERT_EQ(ImportBytes(rows, "/d/long.csv"), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 3334);
  EXPECT_EQ(s.x[1], 3);
  EXPECT_EQ(s.y[1], 6);
  EXPECT_EQ(s.x[3333], 9999);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Kept every 3rd of 10002 points."), std::string::npos);
}

}  // namespace
