// JCAMP-DX import: table layout in both directions, the factors, the increment
// when "##DELTAX=" is absent, line ends, packed signs, the compressed character
// forms and refusal of files that cannot be placed on an abscissa.
#include <string>

#include "document/spectrum_table.h"
#include "import/jcamp_reader.h"
#include "import_fixtures.h"
#include "test_support.h"

namespace {

using JcampReaderTest = VelmoraTest;

std::string Jcamp(const std::string& header, const std::string& table) {
  return "##TITLE= (lysozyme) scan\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= UV/VIS SPECTRUM\r\n"
         "##OWNER= lab one\r\n##YUNITS= CD mdeg\r\n" + header + "##XYDATA= (X++(Y..Y))\r\n" + table + "##END=\r\n";
}

std::vector<double> Decode(const char* line, double lastY = 0) {
  JcampLine out;
  DecodeJcampLine(line, static_cast<int>(strlen(line)), &lastY, 100, &out);
  return out.values;
}

TEST_F(JcampReaderTest, TenOrdinatesPerLineFallingAbscissae) {
  std::string table;
  for (int line = 0; line < 3; ++line) {
    table += std::to_string(260 - 10 * line);
    for (int k = 0; k < 10; ++k) table += " " + std::to_string(260 - 10 * line - k);
    table += "\r\n";
  }
  ASSERT_EQ(ImportBytes(Jcamp("##NPOINTS= 30\r\n##FIRSTX= 260\r\n##LASTX= 231\r\n##DELTAX= -1\r\n", table)),
            ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 30);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(s.x[i], 231 + i);
    EXPECT_EQ(s.y[i], 231 + i);
  }
  EXPECT_STREQ(s.name, "lysozyme) scan");  // the label search passes over the parenthesis
  EXPECT_STREQ(SpectrumTable.header.owner, "lab one");
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "CD mdeg");
  EXPECT_STREQ(SpectrumTable.header.solvent, "Unknown");
}

TEST_F(JcampReaderTest, FactorsScaleAbscissaAtLineStartAndEveryOrdinate) {
  std::string table = "2600 1000 2000 3000\r\n2570 4000 5000 6000\r\n";
  ASSERT_EQ(ImportBytes(Jcamp("##NPOINTS= 6\r\n##FIRSTX= 260\r\n##LASTX= 255\r\n##DELTAX= -1.0\r\n"
                              "##XFACTOR= 0.1\r\n##YFACTOR= 0.001\r\n",
                              table)),
            ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 6);
  EXPECT_EQ(s.x[5], 260);
  EXPECT_EQ(s.x[4], 259);
  EXPECT_EQ(s.x[3], 258);
  EXPECT_EQ(s.x[2], 2570 * 0.1);
  EXPECT_EQ(s.y[5], 0.001 * 1000);
  EXPECT_EQ(s.y[0], 0.001 * 6000);
}

TEST_F(JcampReaderTest, ANumberStartingWithAPointKeepsIt) {
  ASSERT_EQ(ImportBytes(Jcamp("##NPOINTS= 2\r\n##FIRSTX= 1\r\n##LASTX= 2\r\n##YFACTOR= .5\r\n", "1 4 6\r\n")),
            ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.slots[1].y[0], 2);
  EXPECT_EQ(SpectrumTable.slots[1].y[1], 3);
}

TEST_F(JcampReaderTest, IncrementWithoutDeltaXAndLineEnds) {
  // Trailing blanks after a line's last ordinate do not carry the next line's
  // abscissa into the ordinates; one ordinate per line reads the same.
  std::string table = "1 10 11   \r\n3 12 13 \t\r\n5 14\r\n6 15\r\n";
  ASSERT_EQ(ImportBytes(Jcamp("##NPOINTS= 6\r\n##FIRSTX= 1\r\n##LASTX= 6\r\n", table)), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.x[i], 1 + i) << i;
    EXPECT_EQ(s.y[i], 10 + i) << i;
  }
}

TEST_F(JcampReaderTest, DecodesEveryValueForm) {
  struct Case {
    const char* line;
    std::vector<double> values;
  } cases[] = {
      {"360    0-18739372-37473024", {360, 0, -18739372, -37473024}},  // a sign starts a value
      {" .1 1.5E-03 -2e+2 +7", {0.1, 1.5e-3, -200, 7}},
      {"100@A1b2C", {100, 0, 11, -22, 3}},                 // squeezed
      {"100A0JKj1%", {100, 10, 11, 13, 2, 2}},            // differences
      {"100A0T", {100, 10, 10}},                          // duplicate of an absolute value
      {"100A0JU", {100, 10, 11, 12, 13}},                 // duplicate of a difference
      {"100 5 $$ 6 7", {100, 5}},                         // comment
      {"100 5 ? 6", {100, 5, 5, 6}},                      // a missing value keeps its place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<double> v = Decode(c.line);
    ASSERT_EQ(v.size(), c.values.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(v[i], c.values[i]) << i;
  }
  // A line cannot grow beyond what a slot could take, whatever its duplicate count says.
  EXPECT_EQ(Decode("1 2 Z9999999999").size(), 100u);
}

TEST_F(JcampReaderTest, CompressedTableReadsLikeThePlainOne) {
  const char* header = "##NPOINTS= 8\r\n##FIRSTX= 1\r\n##LASTX= 8\r\n##DELTAX= 1\r\n";
  std::string plain = Jcamp(header, "1 10 12 14 14\r\n5 14 13 11 11\r\n");
  // DIF lines end with a check value that the next line repeats first.
  std::string compressed = Jcamp(header, "1A0KT%\r\n4A4%jk%\r\n");
  std::vector<double> ys[2];
  for (int k = 0; k < 2; ++k) {
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(k == 0 ? plain : compressed), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 8);
    EXPECT_EQ(s.x[7], 8);
    ys[k].assign(s.y, s.y + 8);
  }
  EXPECT_EQ(ys[0], ys[1]);
  // With a difference at the end of each line the next line's first value is only a check.
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(Jcamp(header, "1A0KKJ\r\n4A5JJJ\r\n7A8J\r\n")), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.y[i], std::vector<double>({10, 12, 14, 15, 16, 17, 18, 19})[i]) << i;
    EXPECT_EQ(s.x[i], 1 + i) << i;
  }
}

TEST_F(JcampReaderTest, FilesThatCannotBePlacedAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no FIRSTX", Jcamp("##NPOINTS= 2\r\n##LASTX= 2\r\n", "1 1 2\r\n")},
      {"no LASTX", Jcamp("##NPOINTS= 2\r\n##FIRSTX= 1\r\n", "1 1 2\r\n")},
      {"no NPOINTS", Jcamp("##FIRSTX= 1\r\n##LASTX= 2\r\n", "1 1 2\r\n")},
      {"no table", "##JCAMP-DX= 5\r\n##NPOINTS= 2\r\n##FIRSTX= 1\r\n##LASTX= 2\r\n##PEAK TABLE=(XY..XY)\r\n1 2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ImportBytes(c.bytes), ImportResult::NotMine);
    EXPECT_EQ(SpectrumTable.slotCount, 0);
  }
}

TEST_F(JcampReaderTest, ExportedFileComesBackPointForPoint) {
  // The writer's own layout: "##DATATYPE=" without a blank, so no title is taken
  // and the spectrum is named after the file; multi-word texts come back whole.
  std::string exported =
      "##TITLE=RAW SAMPLE PCD (protein circular dichroism)\r\n##JCAMP-DX=5.01\r\n##DATATYPE=RAW SAMPLE PCD\r\n"
      "##OWNER=Example lab\r\n##SAMPLE DESCRIPTION=Lysozyme, pH 7 \r\n##FIRSTX=190.000000\r\n"
      "##LASTX=192.000000\r\n##YUNITS=Delta epsilon\r\n##XFACTOR=1\r\n"
      "##YFACTOR=1\r\n##NPOINTS=3\r\n##XYDATA=(X++(Y..Y))\r\n   190.000 -12.500000\r\n   191.000 -10.000000\r\n"
      "   192.000 1.000000e-04\r\n##END=\r\n##END=\r\n";
  ASSERT_EQ(ImportBytes(exported, "/d/out.jdx"), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 3);
  EXPECT_EQ(s.y[0], -12.5);
  EXPECT_EQ(s.y[2], 1e-4);
  EXPECT_EQ(s.x[2], 192);
  EXPECT_STREQ(s.name, "/d/out.jdx");
  EXPECT_STREQ(s.label, "Spectrum: out, Intensity: 1.00.");
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Delta epsilon");
  EXPECT_STREQ(SpectrumTable.header.owner, "Example lab");
  EXPECT_STREQ(SpectrumTable.header.substance, "Lysozyme, pH 7");
  EXPECT_STREQ(SpectrumTable.header.solvent, "Unknown");
}

TEST_F(JcampReaderTest, TitleWithAFileNameIsShownWhole) {
  ASSERT_EQ(ImportBytes("##TITLE= simple curve (fixinc4.jdx)\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= LINK\r\n"
                        "##OWNER= public domain\r\n##NPOINTS=2\r\n##FIRSTX=1\r\n##LASTX=2\r\n"
                        "##XYDATA=(X++(Y..Y))\r\n1 5 6\r\n##END=\r\n"),
            ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "simple curve (fixinc4.jdx)");
  EXPECT_STREQ(SpectrumTable.header.owner, "public domain");
}

}  // namespace
