// Labelled text formats: reports that start "File Name :", "TITLE" exports
// (tabs or semicolons, decimal point or comma, 2 to 4 columns), "data_name"
// files and "CD611" files.
#include <string>

#include "document/document_source.h"
#include "document/spectrum_table.h"
#include "import_fixtures.h"
#include "test_support.h"

namespace {

using LabelledTextTest = VelmoraTest;

// Rows from start to end in steps of 1 (either direction), y = x / 10.
std::string Rows(int start, int end, const char* sep, int columns, bool comma = false) {
  std::string rows;
  int step = start > end ? -1 : 1;
  for (int x = start;; x += step) {
    std::string y = std::to_string(x / 10) + (comma ? "," : ".") + std::to_string(x % 10);
    rows += std::to_string(x) + sep + y;
    for (int c = 2; c < columns; ++c) rows += std::string(sep) + "7" + (comma ? ",5" : ".5");
    rows += "\r\n";
    if (x == end) break;
  }
  return rows;
}

std::string Report(const std::string& headingLine, double start, double end, double resolution) {
  char numbers[200];
  snprintf(numbers, sizeof numbers, "Start :\t%g\r\nEnd :\t%g\r\nResolution :\t%g\r\n", start, end, resolution);
  return std::string("File Name :\tC:\\data\\lyso.txt\r\n") + numbers +
         "Sample :\tlysozyme\r\nOperator :\r\nSolvent :\twater\r\nComment :\tfirst run\r\n"
         "Data mode :\tCD mdeg\r\n" + headingLine + "\r\n";
}

TEST_F(LabelledTextTest, FileNameReportDirectionsAndCounts) {
  struct Case {
    double start, end, resolution;
    int points;
  } cases[] = {{260, 190, 1, 71}, {190, 260, 1, 71}, {190, 260, 0.3, 234}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    CloseDocument(false);
    std::string file = Report("Wavelength[nm]\tCD[mdeg]\tHT[V]", c.start, c.end, c.resolution) +
                       Rows(static_cast<int>(c.start), static_cast<int>(c.end), "\t", 3);
    ASSERT_EQ(ImportBytes(file), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    if (c.resolution != 1) {
      EXPECT_EQ(s.pointCount, 71);  // the table holds 71 rows; no phantom points after it
      continue;
    }
    ASSERT_EQ(s.pointCount, c.points);
    EXPECT_EQ(s.x[0], 190);
    EXPECT_EQ(s.x[70], 260);
    EXPECT_EQ(s.y[70], 26.0);
  }
  EXPECT_STREQ(SpectrumTable.slots[1].name, "C:\\data\\lyso.txt");
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "lyso");
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.substance, "lysozyme");
  EXPECT_STREQ(h.solvent, "water");
  EXPECT_STREQ(h.annotation, "first run");
  EXPECT_STREQ(h.dataNotation, "CD");
  EXPECT_STREQ(h.owner, "");  // empty on its line: it does not take the next line's text
}

TEST_F(LabelledTextTest, FileNameReportRowsStartOnTheLineAfterTheHeading) {
  // Without further headings on its line the first row is still read.
  std::string file = Report("Wavelength[nm]", 192, 190, 1) + "192\t3\t0\r\n191\t2\t0\r\n190\t1\t0\r\n";
  ASSERT_EQ(ImportBytes(file), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 3);
  EXPECT_EQ(s.x[2], 192);
  EXPECT_EQ(s.y[2], 3);
  EXPECT_EQ(s.x[0], 190);
  EXPECT_EQ(s.y[0], 1);
}

std::string TitleFile(const char* sep, bool comma, int columns, bool dataType = true) {
  std::string s = sep;
  std::string f = std::string("TITLE") + s + "lysozyme pH 7\r\n";
  if (dataType) f += "DATA TYPE" + s + "\r\n";
  f += "OWNER" + s + "\r\nDATE" + s + "12/09/19\r\n";
  f += "YUNITS" + s + "CD [mdeg]\r\n";
  f += std::string("FIRSTX") + s + "  200" + (comma ? ",0000" : ".0000") + "\r\n";
  f += std::string("LASTX") + s + "  190" + (comma ? ",0000" : ".0000") + "\r\n";
  f += "NPOINTS" + s + "     11\r\nXYDATA\r\n";
  return f + Rows(200, 190, sep, columns, comma) + "\r\n##### Extended Information\r\n[Comments]\r\n";
}

TEST_F(LabelledTextTest, TitleExportsOfEveryShape) {
  struct Case {
    const char* sep;
    bool comma;
    int columns;
  } cases[] = {{"\t", false, 2}, {"\t", false, 3}, {"\t", true, 4}, {";", true, 4}, {";", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sep) + std::to_string(c.columns) + (c.comma ? "comma" : "point"));
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(TitleFile(c.sep, c.comma, c.columns)), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 11);
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(s.x[i], 190 + i) << i;
      EXPECT_DOUBLE_EQ(s.y[i], (190 + i) / 10.0) << i;
    }
    EXPECT_STREQ(s.name, "lysozyme pH 7");
    const DocumentHeader& h = SpectrumTable.header;
    EXPECT_STREQ(h.owner, "");
    EXPECT_STREQ(h.dataNotation, "CD [mdeg]");
    EXPECT_STREQ(h.cellLength, "Unknown");
    EXPECT_STREQ(h.annotation, "");
  }
}

TEST_F(LabelledTextTest, TitleExportsKeepTheHtColumnTheirUnitsName) {
  // Rows 200 -> 190 of x, x / 10, HT = 2x, absorbance 0.5; the claim may exceed the table.
  auto file = [](const std::string& units, int claimed, bool cutRow) {
    std::string f = "TITLE\tlyso\r\nYUNITS\tCD [mdeg]\r\n" + units + "FIRSTX\t200\r\nLASTX\t190\r\nNPOINTS\t" +
                    std::to_string(claimed) + "\r\nXYDATA\r\n";
    for (int x = 200; x >= 190; --x) {
      f += std::to_string(x) + "\t" + std::to_string(x / 10.0);
      if (!(cutRow && x == 195)) f += "\t" + std::to_string(2 * x) + "\t0.5";
      f += "\r\n";
    }
    return f;
  };
  struct Case {
    const char* units;
    int claimed;
    bool cutRow;
    int htColumn;  // 3: HT = 2x; 4: HT = 0.5 (the fourth column); 0: no HT channel
  } cases[] = {
      {"Y2UNITS\tHT [V]\r\nY3UNITS\tABSORBANCE\r\n", 11, false, 3},
      {"Y2UNITS\tABSORBANCE\r\nY3UNITS\tHT [V]\r\n", 11, false, 4},
      {"Y2UNITS\tHT [V]\r\n", 15, false, 3},  // a table shorter than its claim
      {"Y2UNITS\tHT [V]\r\n", 11, true, 0},   // a row without HT: none kept
      {"Y2UNITS\tHTX\r\n", 11, false, 0},
      {"", 11, false, 0},
  };
  for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(file(c.units, c.claimed, c.cutRow)), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 11);
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(s.x[i], 190 + i);
      EXPECT_DOUBLE_EQ(s.y[i], (190 + i) / 10.0);
    }
    ASSERT_EQ(s.ht != nullptr, c.htColumn > 0);
    for (int i = 0; s.ht && i < 11; ++i) EXPECT_EQ(s.ht[i], c.htColumn == 4 ? 0.5 : 2 * (190 + i)) << i;
  }
}

TEST_F(LabelledTextTest, EmptyLinesBetweenRowsAreSkipped) {
  // Found by fuzzing: LF-only empty lines once stopped the row scan from advancing.
  ASSERT_EQ(ImportBytes("TITLE\tt\nNPOINTS\t2\nXYDATA\n\n\n190\t1\n\n191\t2\n\n"), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 2);
  EXPECT_EQ(s.x[1], 191);
  EXPECT_EQ(s.y[1], 2);
}

TEST_F(LabelledTextTest, TextValuesAreWholeLinesAndAnEmptyTitleTakesTheFileName) {
  // Several words, a point and a bracket in the title, trailing blanks dropped.
  ASSERT_EQ(ImportBytes("TITLE\tsimple curve (run.2) \r\nDATA TYPE\t\r\nOWNER\tExample lab  \r\n"
                        "YUNITS\tDelta epsilon\r\nNPOINTS\t1\r\nXYDATA\r\n190\t1\r\n",
                        "/x/file.txt"),
            ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.slots[1].name, "simple curve (run.2)");
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "simple curve (run.2)");
  EXPECT_STREQ(SpectrumTable.header.owner, "Example lab");
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Delta epsilon");
  EXPECT_STREQ(DocumentSource.xUnit, "");  // no XUNITS: the unit is left to the range
  // The X unit a file states, in the plot's own names where it knows them.
  for (const char* unit : {"Temperature[C]", "NANOMETERS", "Seconds"}) {
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(std::string("TITLE\tramp\r\nXUNITS\t") + unit + "\r\nNPOINTS\t1\r\nXYDATA\r\n35\t1\r\n"),
              ImportResult::Loaded);
    EXPECT_STREQ(DocumentSource.xUnit, unit[0] == 'T'   ? "Temperature (\xC2\xB0" "C)"
                                             : unit[0] == 'N' ? "Wavelength (nm)"
                                                              : "Seconds");
  }
  // Without "DATA TYPE" no title is taken: the spectrum is named after the file.
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(TitleFile("\t", false, 2, false), "/x/file.txt"), ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.slots[1].name, "/x/file.txt");
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "file");
  EXPECT_STREQ(SpectrumTable.slots[1].label, "Spectrum: file, Intensity: 1.00.");
}

TEST_F(LabelledTextTest, DataNameFiles) {
  std::string down = "data_name lysozyme run\n_n_points 3\nx_decr\ny_unit mdeg\n_data_\n260 3\n259 2\n258 1\n";
  ASSERT_EQ(ImportBytes(down), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 3);
  EXPECT_EQ(s.x[0], 258);
  EXPECT_EQ(s.y[0], 1);
  EXPECT_EQ(s.x[2], 260);
  EXPECT_STREQ(s.name, "lysozyme run");
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "mdeg");
  EXPECT_STREQ(SpectrumTable.header.owner, "Unknown");
  CloseDocument(false);
  ASSERT_EQ(ImportBytes("data_name \"lysozyme run\"\n_n_points 2\n_data_\n258 1\n259 2\n"), ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.slots[1].name, "lysozyme run");
  EXPECT_EQ(SpectrumTable.slots[1].x[0], 258);
}

TEST_F(LabelledTextTest, Cd611ValuesOnFixedLines) {
  std::string f = "CD611\n";
  for (int line = 2; line < 118; ++line) f += "header\n";
  f += "190\n71 1\n";  // line 118 onward: first abscissa, count, step
  for (int line = 120; line < 157; ++line) f += "\n";
  for (int i = 0; i < 71; ++i) f += std::to_string(i) + "\n";
  ASSERT_EQ(ImportBytes(f), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 71);
  EXPECT_EQ(s.x[0], 190);
  EXPECT_EQ(s.x[70], 260);
  EXPECT_EQ(s.y[70], 70);
  EXPECT_STREQ(SpectrumTable.header.annotation, "Unknown");
}

TEST_F(LabelledTextTest, ClaimedCountsBeyondTheTableOrTheSlot) {
  // A table shorter than its claim keeps its rows, moved to the front, and
  // the user hears how many of the claimed points arrived.
  std::string shortTable = "data_name s\n_n_points 400\nx_decr\n_data_\n260 3\n259 2\n";
  ASSERT_EQ(ImportBytes(shortTable, "/d/short.txt"), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 2);
  EXPECT_EQ(SpectrumTable.slots[1].x[0], 259);
  EXPECT_EQ(Messages(), "Open: /d/short.txt is damaged:\nthe data end after row 2.\n"
                        "2 of the 400 points it states were read.|");
  headless::ResetMessages();
  // Beyond the slot, every k-th row from the file's first is kept, here in a
  // table that runs downward and is stored in reverse; the user is told once.
  CloseDocument(false);
  std::string f = "data_name big\n_n_points 5004\nx_decr\n_data_\n";
  for (int i = 5003; i >= 0; --i) f += std::to_string(i) + " 1\n";
  ASSERT_EQ(ImportBytes(f, "/d/big.txt"), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 2502);
  EXPECT_EQ(s.x[2501], 5003);  // the file's first row
  EXPECT_EQ(s.x[0], 1);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Kept every 2nd of 5004 points."), std::string::npos);
}

}  // namespace
