// Fixed-layout binary files, built field by field: abscissa layout, header
// fields, the data-mode and unit tables, the ordinate location of the newer flat
// header, and refusal of files too short for what they claim.
#include <string>

#include "document/spectrum_table.h"
#include "import/binary_formats.h"
#include "import_fixtures.h"
#include "test_support.h"

namespace {

using BinaryFormatTest = VelmoraTest;

// Ordinates i * 0.5 written from the start abscissa on.
void PutOrdinates(Bytes* b, size_t offset, int n) {
  // Value i lands at offset + 4 * i: with offset 512, i = 80 puts 40.0 at byte 832. A count of
  // zero or less writes nothing and leaves the bare header.
  for (int i = 0; i < n; ++i) b->F32(offset + 4 * static_cast<size_t>(i), 0.5f * static_cast<float>(i));
}

Bytes JHeaderFile(int16_t mode, int16_t start, int16_t end, int16_t n) {
  Bytes b;
  b.Size(512).Text(30, "J ").Text(128, "buffer run").U16(258, static_cast<uint16_t>(mode));
  // Abscissae are stored in tenths, so 2600 means 260.0. The casts keep the bit pattern, which
  // lets a test pass a negative mode or count through to the reader.
  b.U16(268, static_cast<uint16_t>(start)).U16(270, static_cast<uint16_t>(end)).U16(272, static_cast<uint16_t>(n));
  b.F32(296, 0.1f).F32(300, 0.0002f);
  PutOrdinates(&b, 512, n);
  return b;
}

Bytes DollarFile(int16_t mode, int16_t start, int16_t end, int16_t n) {
  Bytes b;
  b.Size(512).Text(0, "$$$$").Text(128, "dollar").U16(260, static_cast<uint16_t>(mode));
  b.U16(272, static_cast<uint16_t>(start)).U16(274, static_cast<uint16_t>(end)).U16(276, static_cast<uint16_t>(n));
  b.F32(300, 1.0f).F32(304, 0.5f);
  PutOrdinates(&b, 512, n);
  return b;
}

Bytes LsR1File(int32_t start, int32_t end, int32_t divisor, int16_t n, float molar, float percent) {
  Bytes b;
  b.Size(640).Text(0, "L~S ").Text(32, "R1.0.0").U16(146, 7);
  // Start and end are whole numbers to be divided by the divisor: 26000 with 100 is 260. A molar
  // value of -1 makes the reader turn to the percentage.
  b.U32(184, static_cast<uint32_t>(start)).U32(188, static_cast<uint32_t>(end)).U32(196, static_cast<uint32_t>(divisor));
  b.U16(212, static_cast<uint16_t>(n)).F32(300, 0.1f).F32(304, molar).F32(308, percent);
  b.Text(320, "lysozyme").Text(352, "Ann").Text(376, "water").Text(448, "note");
  PutOrdinates(&b, 640, n);
  return b;
}

Bytes LsR2File(int16_t selector, int32_t n, uint16_t unit) {
  Bytes b;
  b.Size(selector == 2 ? 1784 : 1864).Text(0, "L~S ").Text(32, "R2.0.0").U16(128, static_cast<uint16_t>(selector));
  b.U32(132, static_cast<uint32_t>(n)).F64(136, 260).F64(144, 190).U16(164, unit);
  b.Text(384, "myoglobin").Text(448, "r2 note").Text(576, "Bo");
  // The selector moves two things at once: this block of cell and solvent fields, and the
  // ordinates, which start at 1784 for selector 2 and at 1864 otherwise.
  size_t p = selector == 2 ? 772 : 844;
  b.F32(p + 164, 0.05f).F32(p + 168, -1.0f).F32(p + 172, 12.5f).Text(p + 184, "buffer");
  PutOrdinates(&b, selector == 2 ? 1784 : 1864, n);
  return b;
}

TEST_F(BinaryFormatTest, TenthsHeadersLayThePointsAscending) {
  // 81 values from 260.0 down to 180.0; stored in reverse so x ascends. The
  // J layout does not count the file's first value (at 260.0): 80 points.
  for (bool dollar : {false, true}) {
    SCOPED_TRACE(dollar ? "dollar" : "J");
    // Each round starts without a document, so that slots[1] is the spectrum just imported and not
    // that of the round before.
    CloseDocument(false);
    Bytes b = dollar ? DollarFile(6, 2600, 1800, 81) : JHeaderFile(6, 2600, 1800, 81);
    ASSERT_EQ(ImportBytes(b.data), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, dollar ? 81 : 80);
    EXPECT_NEAR(s.x[0], 180.0, 1e-9);
    EXPECT_NEAR(s.x[1], 181.0, 1e-9);
    EXPECT_NEAR(s.x[79], 259.0, 1e-9);
    if (dollar) {
      EXPECT_EQ(s.x[80], 260.0);
      EXPECT_EQ(s.y[80], 0.0);  // the file's first value, at the start abscissa
    }
    // The file's last value, 80 * 0.5, has moved to the front with the lowest abscissa. This holds
    // for both layouts, as J drops a value at the other end.
    EXPECT_EQ(s.y[0], 40.0);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, dollar ? "DC" : "Mol.Ellip.");
  }
  // The dollar file was imported last, so the header holds its fields.
  EXPECT_STREQ(SpectrumTable.header.cellLength, "1.000000 cm");
  EXPECT_STREQ(SpectrumTable.header.concentration, "0.500000 M");
  EXPECT_STREQ(SpectrumTable.header.annotation, "dollar");
}

TEST_F(BinaryFormatTest, DataModeTableAndItsAdjustment) {
  struct Case {
    int16_t mode;
    const char* notation;
  } cases[] = {{5, "Abs"}, {6, "Mol.Ellip."}, {1, "CD"}, {24, "A.U."}, {25, "Unknown"}, {-1, "Unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CloseDocument(false);
    ASSERT_EQ(ImportBytes(JHeaderFile(c.mode, 2600, 1800, 3).data), ImportResult::Loaded);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, c.notation);
  }
  // Entry 25 has the name that mode 24 of a J file gave above: the file's mode lies one below the
  // table's index. Mode 25 in a file is therefore already past the end and reads as Unknown.
  EXPECT_STREQ(DataModeName(0), "");
  EXPECT_STREQ(DataModeName(25), "A.U.");
}

TEST_F(BinaryFormatTest, LsHeaderR1ScaledRangeAndPercentConcentration) {
  ASSERT_EQ(ImportBytes(LsR1File(26000, 17850, 100, 164, -1.0f, 12.5f).data), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 163);  // the value at the start abscissa is not counted
  // The step is 81.5 / 163 = 0.5, so the highest point kept lies at 259.5, one step below the
  // start.
  EXPECT_EQ(s.x[162], 260.0 - 8150.0 / 100 / 163);
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.concentration, "12.500000 %");
  EXPECT_STREQ(h.substance, "lysozyme");
  EXPECT_STREQ(h.owner, "Ann");
  EXPECT_STREQ(h.solvent, "water");
  EXPECT_STREQ(h.annotation, "note");
  EXPECT_STREQ(h.dataNotation, "Mol.Ellip.");
  // The start is the integer quotient: 26050 / 100 starts at 260, not 260.5.
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(LsR1File(26050, 17850, 100, 3, 0.25f, 0).data), ImportResult::Loaded);
  // Of three values two are kept. The range of 82 gives a step of 82 / 2 = 41, so the upper point
  // lies at 219.
  EXPECT_EQ(SpectrumTable.slots[1].x[1], 260.0 - 8200.0 / 100 / 2);
  EXPECT_STREQ(SpectrumTable.header.concentration, "0.250000 M");
}

TEST_F(BinaryFormatTest, LsHeaderR2LayoutsAndUnitCodes) {
  struct Case {
    int16_t selector;
    uint16_t unit;
    const char* notation;
  } cases[] = {{2, 4103, "Molar ellipticity"}, {0, 3, "Absorbance [Abs]"}, {2, 8196, "kept"}, {0, 9999, "kept"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    CloseDocument(false);
    // Set after the close, so this is what the import finds. Codes 8196 and 9999 have no name and
    // must leave it as it is.
    strcpy(SpectrumTable.header.dataNotation, "kept");
    ASSERT_EQ(ImportBytes(LsR2File(c.selector, 71, c.unit).data), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    ASSERT_EQ(s.pointCount, 71);
    EXPECT_EQ(s.x[70], 260.0);
    EXPECT_NEAR(s.x[0], 190.0, 1e-9);
    EXPECT_EQ(s.y[70], 0.0);
    // 70 * 0.5, the last value in the file. Unlike R1, this layout counts the value at the start
    // abscissa, so all 71 are there.
    EXPECT_EQ(s.y[0], 35.0);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, c.notation);
  }
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.substance, "myoglobin");
  EXPECT_STREQ(h.owner, "Bo");
  EXPECT_STREQ(h.solvent, "buffer");
  EXPECT_STREQ(h.cellLength, "0.050000 cm");
  EXPECT_STREQ(h.concentration, "12.500000 %");
}

TEST_F(BinaryFormatTest, LsHeaderR2OrdinatesAtTheEndWhenTheSelectedOffsetDoesNotFit) {
  // Newer files: 4 n bytes of ordinates end the file, eight bytes before 1864 + 4 n.
  Bytes b = LsR2File(0, 5, 259);
  // The header now ends at 1856 and five floats follow, 1876 bytes in all. Reading from 1864 would
  // need 1884, so the reader has to count back from the end of the file.
  b.data.resize(1856);
  PutOrdinates(&b, 1856, 5);
  b.U32(200, 20);
  ASSERT_EQ(ImportBytes(b.data), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  ASSERT_EQ(s.pointCount, 5);
  EXPECT_EQ(s.y[4], 0.0);
  EXPECT_EQ(s.y[0], 2.0);
  // A data length that does not cover n floats leaves nothing to decode.
  CloseDocument(false);
  // 16 bytes cover four floats where the header claims five.
  b.U32(200, 16);
  EXPECT_EQ(ImportBytes(b.data), ImportResult::NotMine);
}

TEST_F(BinaryFormatTest, UndecodableFilesAreRefused) {
  Bytes unknownVersion;
  unknownVersion.Size(2000).Text(0, "L~S ").Text(32, "R3.0.0");
  Bytes shortJ = JHeaderFile(1, 2600, 1800, 81);
  // One float short of the 81 the header claims. The J layout would keep only 80 points, yet the
  // file must hold the full count.
  shortJ.data.resize(512 + 4 * 80);
  Bytes zeroDivisor = LsR1File(26000, 17850, 0, 3, 1, 0);
  Bytes negativeCount = DollarFile(1, 2600, 1800, -3);
  Bytes shortR1 = LsR1File(26000, 17850, 100, 10, 1, 0);
  // Cut inside the 640-byte header, before the first ordinate.
  shortR1.data.resize(600);
  for (const std::string& bytes : {unknownVersion.data, shortJ.data, zeroDivisor.data, negativeCount.data,
                                   shortR1.data, std::string("L~S R1.0.0")}) {
    CloseDocument(false);
    EXPECT_EQ(ImportBytes(bytes), ImportResult::NotMine);
    EXPECT_EQ(SpectrumTable.slotCount, 0);
    EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  }
}

TEST_F(BinaryFormatTest, ZeroPointsAreRefusedWithAMessage) {
  // An empty file of a known layout is Refused with a message, where the undecodable ones above
  // are NotMine and leave it to the caller. The closing bar ends a recorded message, so exactly
  // one was shown.
  ASSERT_EQ(ImportBytes(DollarFile(1, 2600, 1800, 0).data, "/d/empty.dat"), ImportResult::Refused);
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
  EXPECT_EQ(Messages(), "Open: Can't load /d/empty.dat:\nit holds no points.\nLoading aborted.|");
}

TEST_F(BinaryFormatTest, UnitCodeSearchStopsAtTheEndMarker) {
  EXPECT_STREQ(UnitCodeName(0), "% Transmittance [%T]");
  EXPECT_STREQ(UnitCodeName(8195), "DC [V]");
  // Code 0 is a real entry, so an unknown code is told by a null pointer. That goes for a gap in
  // the table, such as 15, as well as for a code past its end.
  EXPECT_EQ(UnitCodeName(8196), nullptr);
  EXPECT_EQ(UnitCodeName(15), nullptr);
}

}  // namespace
