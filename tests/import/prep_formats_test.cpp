// The databank, ProDataCSV and described-column readers: recognised only after
// every older format, read from small fixtures for their rules and from the real
// files of ../shared/data/real for what those files state.
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "import/import_dispatch.h"
#include "import/pcddb_reader.h"
#include "import/prodata_csv.h"
#include "import_fixtures.h"
#include "platform/spectrum_list.h"
#include "test_support.h"

namespace {

using PrepFormatTest = VelmoraTest;

// Swaps the given bytes in as the import text, runs the recogniser alone and puts the earlier text
// back, so one case cannot affect the next. The separator and layout that the recogniser gets are
// dropped; only the format is compared.
ImportFormat FormatOf(const std::string& bytes) {
  SectionedText saved = UseText(bytes.data(), static_cast<int32_t>(bytes.size()));
  ColumnSeparator separator;
  ColumnLayout layout{0, 0};
  ImportFormat f = RecognizeImportFormat(&separator, &layout);
  UseText(saved.data, saved.size);
  return f;
}

// A databank file in the real layout: labels padded to 60 columns.
std::string PcddbHeaderLine(const std::string& label, const std::string& value) {
  // The label must not be longer than 60 characters: the subtraction is unsigned and would wrap to
  // a huge padding length. "PCDDBID" has 7 characters, so it gets 53 spaces and its value starts
  // at offset 60.
  return label + std::string(60 - label.size(), ' ') + value + "\r\n";
}

// Only the column heading varies between callers; the rows of numbers stay the same, so a change
// in the loaded spectrum comes from the heading alone. The rows run downwards from 202 to 200, and
// the CALIBRATION block adds a 350.0 row that must not be counted as a point of the spectrum.
std::string SmallPcddb(const std::string& heading) {
  // The signature is padded like the labels: 15 characters and 45 spaces make 60.
  return "PCDDB DATA FILE" + std::string(45, ' ') + "\r\n" + PcddbHeaderLine("PCDDBID", "CD0000099000") +
         PcddbHeaderLine("Protein Name", "Test protein") + PcddbHeaderLine("Protein Concentration (mg/ml)", "1.5") +
         PcddbHeaderLine("Sample Cell Pathlength (cm)", "0.01") +
         PcddbHeaderLine("Buffer Contents and Concentrations", "No data provided") +
         PcddbHeaderLine("Dichroism Units of Processed Data", "Delta Epsilon") + PcddbHeaderLine("PDB ID", "1abc") +
         heading + "\r\n" +
         "202.0    -1.0E+00      2.0E+02     -5.0E+00\r\n"
         "201.0     2.5E-01      3.0E+02      6.0E+00\r\n"
         "200.0     3.0E+00      4.0E+02      7.0E+00\r\n"
         "CALIBRATION (1. Wavelength. 2. Calibration Spectrum.)\r\n"
         "350.0    -6.02000E+02\r\n"
         "PCDDB-END\r\n";
}

// Description lines without a digit, so none can pass for a data row. They serve to bracket the
// limit on description lines: 30 are accepted and 31 are not.
std::string ManyLines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "description\n";
  return text;
}

}  // namespace

// Order matters as much as recognition here: a text that starts with the databank signature but
// forms comma-separated columns must still go to SeparatedColumns.
TEST_F(PrepFormatTest, NewFormatsComeAfterEveryOlderOne) {
  struct Case {
    std::string bytes;
    ImportFormat format;
  } cases[] = {
      {SmallPcddb("DATA (1. Wavelength. 2. Final. 3. HT. 4.Smoothed.)"), ImportFormat::Pcddb},
      {"ProDataCSV\r\n\r\nData:\r\n", ImportFormat::ProDataCsv},
      {"Peptide1\nGLFD\n33\n260,-0.01\n259,-0.25\n", ImportFormat::DescribedColumns},
      {"x,y\n260,1\n259,2\n", ImportFormat::SeparatedColumns},  // the older rules still decide first
      {"PCDDB DATA FILE,1\nx,2\n", ImportFormat::SeparatedColumns},
      {"260,1\n259,2\n", ImportFormat::SeparatedColumns},
      // Not described columns: a native section, a single row, too many description lines.
      {"[Parameters]\nIdentifier=Data\n[Data]\n200\t1\n201\t2\n", ImportFormat::None},
      {"name\n260,1\nend\n", ImportFormat::None},
      {ManyLines(30) + "260,1\n259,2\n", ImportFormat::DescribedColumns},
      {ManyLines(31) + "260,1\n259,2\n", ImportFormat::None},
  };
  for (const Case& c : cases) {
    // The two ManyLines cases share their first 30 characters, so the trace reads the same for
    // both; the expected format in the failure message tells them apart.
    SCOPED_TRACE(c.bytes.substr(0, 30));
    EXPECT_EQ(FormatOf(c.bytes), c.format);
  }
}

// Loads the same rows under two headings that swap Final and HT, then under one without Final, to
// show that the heading text decides which number becomes the ordinate.
TEST_F(PrepFormatTest, DatabankFileGivesFinalColumnHeaderAndHt) {
  // The column order follows the heading, not a fixed layout.
  ASSERT_EQ(ImportBytes(SmallPcddb("DATA (1. Wavelength. 2. HT. 3. Final. 4.Smoothed.)"), "/d/CD0000099000.pcd"),
            ImportResult::Loaded);
  // A single spectrum gives two slots and stands in slot 1, so the checks read that one.
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 3);
  EXPECT_EQ(std::vector<double>(s.x, s.x + 3), (std::vector<double>{200, 201, 202}));  // stored ascending
  // The file's last row, 200.0 / 3.0 / 400 / 7.0, becomes index 0. Its third number is the
  // ordinate because this heading puts Final third, and its second number, 3.0, goes to ht.
  EXPECT_EQ(std::vector<double>(s.y, s.y + 3), (std::vector<double>{400, 300, 200}));
  ASSERT_NE(s.ht, nullptr);
  EXPECT_EQ(std::vector<double>(s.ht, s.ht + 3), (std::vector<double>{3.0, 0.25, -1.0}));
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.substance, "Test protein");
  // The value is expected together with the unit that its label states in brackets: 1.5 under
  // "(mg/ml)" reads "1.5 mg/ml".
  EXPECT_STREQ(h.concentration, "1.5 mg/ml");
  EXPECT_STREQ(h.cellLength, "0.01 cm");
  EXPECT_STREQ(h.solvent, "");  // "No data provided" is not a value
  EXPECT_STREQ(h.dataNotation, "Delta Epsilon");
  // Two separate header lines, PCDDBID and PDB ID, end up in this one field.
  EXPECT_STREQ(h.annotation, "PCDDB CD0000099000, PDB 1abc");
  EXPECT_STREQ(s.columnTitle, "CD0000099000");

  CloseDocument(false);
  // Final is now the second column, so the 200.0 row gives the ordinate 3.0 where the first
  // heading gave 400.
  ASSERT_EQ(ImportBytes(SmallPcddb("DATA (1. Wavelength. 2. Final. 3. HT. 4.Smoothed.)")), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slots[1].y[0], 3.0);
  EXPECT_EQ(SpectrumTable.slots[1].y[1], 0.25);
  // Without a Final column there is nothing to read.
  CloseDocument(false);
  EXPECT_EQ(ImportBytes(SmallPcddb("DATA (1. Wavelength. 2. Smoothed.)")), ImportResult::NotMine);
}

// The CircularDichroism and HV blocks each hold one column per repeat. A spectrum is put together
// from the same repeat of both blocks: ordinates from the first, ht from the second.
TEST_F(PrepFormatTest, ProDataCsvWithRepeatsGivesOneSpectrumEach) {
  std::string bytes =
      "ProDataCSV\r\n\r\nTitle: run 3\r\n#Sample1: lysozyme\r\n#Cell1 Pathlength: 1 mm\r\n\r\nData:\r\n\r\n"
      "Wavelength,Repeat\r\nCircularDichroism\r\n,1,2\r\n202,1,4\r\n201,2,5\r\n200,3,6\r\n\r\n"
      "Wavelength,Repeat\r\nHV\r\n,1,2\r\n202,300,310\r\n201,301,311\r\n200,302,312\r\n\r\nHistory: \r\nx\r\n";
  ASSERT_EQ(ImportBytes(bytes, "/d/run3.csv"), ImportResult::Loaded);
  // Two repeats make a Data document, whose spectra fill the slots from 0; there is no unused slot
  // 0 as with a single spectrum.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.slots[0].columnTitle, "run3 Repeat 1");
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "run3 Repeat 2");
  // Repeat 2 is the last column: 4, 5, 6 at 202, 201, 200 nm. Stored ascending by wavelength it
  // reads 6, 5, 4.
  EXPECT_EQ(std::vector<double>(SpectrumTable.slots[1].y, SpectrumTable.slots[1].y + 3),
            (std::vector<double>{6, 5, 4}));
  EXPECT_EQ(SpectrumTable.slots[1].x[0], 200);
  ASSERT_NE(SpectrumTable.slots[1].ht, nullptr);
  // The HV value of repeat 2 at 200 nm, which shows that ht is reversed together with the
  // ordinates.
  EXPECT_EQ(SpectrumTable.slots[1].ht[0], 312);
  // The file states 1 mm; the header holds centimetres, hence 0.1 cm.
  EXPECT_STREQ(SpectrumTable.header.cellLength, "0.1 cm");
  EXPECT_STREQ(SpectrumTable.header.substance, "lysozyme");
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "CD (mdeg)");
  EXPECT_EQ(ListEntryCount(), 2);

  // A preview shows files of one spectrum only.
  CloseDocument(false);
  // Clears the two entries counted above before the preview runs.
  ListReset();
  // The last argument asks for a preview. The result is still Loaded for this file of two spectra,
  // so the slot count is what shows that nothing was put in the table.
  EXPECT_EQ(ImportBytes(bytes, "/d/run3.csv", true), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  // Without a CircularDichroism block the file is not read.
  EXPECT_EQ(ImportBytes("ProDataCSV\r\nData:\r\n\r\nWavelength,\r\nHV\r\n200,1\r\n201,2\r\n"), ImportResult::NotMine);
}

TEST_F(PrepFormatTest, RealProDataCsvExport) {
  std::string path = SharedDataPath("real/instrument/unrecognised/chirascan_buffer.csv");
  if (path.empty()) GTEST_SKIP() << "no shared data";
  ASSERT_EQ(ImportBytes(ReadWholeFile(path), path.c_str()), ImportResult::Loaded);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 61);
  EXPECT_EQ(s.x[0], 200);
  EXPECT_EQ(s.x[60], 260);
  // Exact comparison works because the decimal text is expected as the nearest double; a detour
  // through float32 would change the last digits.
  EXPECT_EQ(s.y[0], -0.422601);
  EXPECT_EQ(s.y[60], -0.0902478);
  ASSERT_NE(s.ht, nullptr);
  EXPECT_EQ(s.ht[60], 506.638);
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.cellLength, "1 cm");
  EXPECT_STREQ(h.substance, "Sample 1");
  EXPECT_STREQ(h.annotation, "Mon Nov 11 12:58:26 2024");
  EXPECT_STREQ(h.dataNotation, "CD (mdeg)");
}

// The first description line becomes the substance, and all of them joined by "; " become the
// annotation. Rows end at the first line that is not one.
TEST_F(PrepFormatTest, DescribedColumnsFromTheRealFileAndAFixture) {
  std::string path = SharedDataPath("real/instrument/unrecognised/modlamp_Peptide1_T.csv");
  // Without the shared data only this part is left out; the fixture below still runs.
  if (!path.empty()) {
    ASSERT_EQ(ImportBytes(ReadWholeFile(path), path.c_str()), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 81);  // the history after the rows is not read
    EXPECT_EQ(s.x[0], 180);
    EXPECT_EQ(s.y[0], 6.04253);
    EXPECT_EQ(s.y[80], -0.010606);
    EXPECT_STREQ(SpectrumTable.header.substance, "Peptide1");
    EXPECT_STREQ(SpectrumTable.header.annotation, "Peptide1; GLFDIVKKVLKLLK; 33; T");
    CloseDocument(false);
  }
  // Two ordinate columns separated by tabs make a data matrix.
  ASSERT_EQ(ImportBytes("sample A\r\n\r\n200\t1\t2\r\n201\t3\t4\r\nend\r\n", "/d/two.txt"), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  // The title is made from the file name without folder and extension, here "two", and the number
  // of the ordinate column.
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "two column 2");
  EXPECT_EQ(SpectrumTable.slots[1].y[1], 4);
}

// The databank's Final column of all 71 SP175 entries against the SP175 matrix
// (66 rows, 240 down to 175 nm, 3 decimals, columns in the order of lbl2.txt).
// 59 entries hold exactly a column of the matrix; for the twelve below the
// matrix carries other values than the databank file (up to 4 units apart),
// so they match no column.
TEST_F(PrepFormatTest, DatabankFinalColumnsAgreeWithTheReferenceMatrix) {
  std::string dir = SharedDataPath("real/refsets/sp175_pcddb");
  if (dir.empty()) GTEST_SKIP() << "no shared data";
  // matrix[r][c] is the value at 240 - r nm of column c, so row 0 is 240 nm and row 65 is 175 nm.
  std::vector<std::vector<double>> matrix;
  // If the file cannot be opened the loop reads nothing, and the row count check below stops the
  // test.
  std::ifstream a(SharedDataPath("real/refsets/sp175_dichroidps/A.txt"));
  for (std::string line; std::getline(a, line);) {
    std::istringstream row(line);
    std::vector<double> values;
    for (double v; row >> v;) values.push_back(v);
    matrix.push_back(values);
  }
  // Only the number of rows is checked; the comparison below also relies on 71 values in each row.
  ASSERT_EQ(matrix.size(), 66u);
  const std::set<int> differing = {2, 8, 19, 27, 35, 37, 38, 39, 45, 61, 63, 67};
  std::set<int> columnsUsed;
  for (int entry = 1; entry <= 71; ++entry) {
    char name[64];
    // Entry 7 gives "/CD0000007000.pcd".
    snprintf(name, sizeof name, "/CD00000%02d000.pcd", entry);
    SCOPED_TRACE(name);
    CloseDocument(false);
    std::string path = dir + name;
    ASSERT_EQ(ImportBytes(ReadWholeFile(path), path.c_str()), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    // Anchors the index arithmetic below: with the first point at 175 nm and steps of 1 nm, index
    // 65 is 240 nm.
    ASSERT_EQ(s.x[0], 175);
    ASSERT_GE(s.x[s.pointCount - 1], 269);
    ASSERT_NE(s.ht, nullptr);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, "Delta Epsilon");
    int match = -1;
    for (int column = 0; column < 71 && match < 0; ++column) {
      bool same = true;
      // The matrix runs downwards and the slot upwards, so row r meets index 65 - r. Rounding to 3
      // decimals moves a value by at most 0.0005; the extra 1e-9 absorbs floating-point error at
      // that limit.
      for (int r = 0; r < 66 && same; ++r) same = fabs(s.y[65 - r] - matrix[r][column]) <= 0.0005 + 1e-9;
      if (same) match = column;
    }
    // The listed entries must match no column at all, so the list cannot hold an entry that does
    // agree.
    if (differing.count(entry)) {
      EXPECT_EQ(match, -1);
    } else {
      ASSERT_GE(match, 0);
      // insert reports false for a column already taken, so two entries cannot both claim the same
      // one.
      EXPECT_TRUE(columnsUsed.insert(match).second) << "column " << match << " matched twice";
    }
  }
  // 71 entries less the 12 listed ones leave 59 distinct columns.
  EXPECT_EQ(columnsUsed.size(), 59u);
}
