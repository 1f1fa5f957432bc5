// Small damaged files of each format that states its length or end: what is
// loaded, and the one message that says where the damage is and how much was read.
#include <string>

#include "document/spectrum_table.h"
#include "import_fixtures.h"
#include "test_support.h"

namespace {

using DamagedFileTest = VelmoraTest;

std::string Pcddb(const std::string& rows, const std::string& end = "CALIBRATION (1. Wavelength.)\r\nPCDDB-END\r\n") {
  std::string f = "PCDDB DATA FILE\r\n";
  // The blanks pad each label to 60 characters (32 + 28, 31 + 29, 23 + 37), so the three values
  // start in the same column; a changed label needs its padding changed too.
  f += std::string("Maximum (highest) wavelength, nm") + std::string(28, ' ') + "192\r\n";
  f += std::string("Minimum (lowest) wavelength, nm") + std::string(29, ' ') + "190\r\n";
  f += std::string("Wavelength interval, nm") + std::string(37, ' ') + "1\r\n";
  f += "DATA (1. Wavelength. 2. Final. 3. HT.)\r\n" + rows + end;
  return f;
}

// Formats differ in what a bad field costs. The databank file drops a row whose ordinate is
// unreadable, leaving 2 of 3, while the XYDATA export and the blank-separated file keep the row
// with the bad field and still give 2 points from two rows.
TEST_F(DamagedFileTest, DamageIsReportedWithItsPlaceAndTheCountRead) {
  const struct {
    const char* name;
    // A std::string because one case contains zero bytes: it is built with an explicit length of
    // 10, and as a C string it would end after four characters.
    std::string bytes;
    ImportResult result;
    // Compared just for loaded files; a refused one leaves no slot to look into.
    int points;  // of the loaded spectrum or the first column
    const char* message;
  } cases[] = {
      {"whole databank file", Pcddb("192 1 5\r\n191 2 5\r\n190 3 5\r\n"), ImportResult::Loaded, 3, ""},
      {"unreadable unused column still gives the point",
       Pcddb("192 1 x\r\n191 2 5\r\n190 3 5\r\n"), ImportResult::Loaded, 3,
       "Open: /d/f is damaged:\nrow 1 of the DATA block (line 6) does not parse.\n"
       "3 of the 3 points it states were read.|"},
      {"unreadable ordinate skips only its row", Pcddb("192 1 5\r\n191 z 5\r\n190 3 5\r\n"), ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nrow 2 of the DATA block (line 7) does not parse.\n"
       "2 of the 3 points it states were read.|"},
      {"databank file cut inside the rows", Pcddb("192 1 5\r\n191 2 5\r\n", ""), ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nthe file ends inside the DATA block, before CALIBRATION or PCDDB-END.\n"
       "2 of the 3 points it states were read.|"},
      {"databank rows fewer than the stated range", Pcddb("192 1 5\r\n191 2 5\r\n"), ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nthe header states 3 points (192 to 190 nm by 1 nm), the DATA block holds 2.\n"
       "2 of the 3 points it states were read.|"},
      {"databank file without rows", Pcddb(""), ImportResult::Refused, 0,
       "Open: Can't load /d/f:\nthe header states 3 points (192 to 190 nm by 1 nm), the DATA block holds 0.\n"
       "No points were read.\nLoading aborted.|"},
      {"export without NPOINTS", "TITLE\tx\nXYDATA\n190\t1\n191\t2\n", ImportResult::Refused, 0,
       "Open: Can't load /d/f:\nits NPOINTS label is missing or holds no number.\nNo points were read.\n"
       "Loading aborted.|"},
      {"export with an unreadable row", "TITLE\tx\nNPOINTS\t2\nXYDATA\n190\t1\n19?\t2\n", ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nrow 2 of the XYDATA table does not parse.\n2 of the 2 points it states were read.|"},
      {"JCAMP-DX without its end", "##TITLE= t\n##JCAMP-DX= 4.24\n##NPOINTS= 2\n##FIRSTX= 1\n##LASTX= 2\n"
                                   "##XYDATA= (X++(Y..Y))\n1 5 6\n",
       ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nthe file ends before its ##END= label.\n2 of the 2 points it states were read.|"},
      // A short row inside a comma file is not the table's end.
      {"comma file with a short row", "190,1,2\n191,3,4\n192,5\n193,7,8\n", ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nrow 3 has 2 fields where the rows above have 3; the rows from there on are not read.\n"
       "2 points were read.|"},
      {"described file cut in its last row", "peptide\n190,1\n191,2\n192,", ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nrow 3 does not read as numbers; the rows from there on are not read.\n"
       "2 points were read.|"},
      {"column file with a word for a number", "190 1\n191 x\n", ImportResult::Loaded, 2,
       "Open: /d/f is damaged:\nrow 2 does not read as numbers.\n2 points were read.|"},
      {"binary that reads as two points of zeros", std::string("M~S \0\0 \0\0\n", 10),
       ImportResult::Refused, 0,
       "Open: Can't load /d/f:\nit is a binary file whose spectra read as at most two points of zeros;\n"
       "it may be a damaged instrument file.\nLoading aborted.|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to start with no document and no messages, or a column file would be added to
    // the matrix of an earlier case and old messages would join the new ones.
    CloseDocument(false);
    headless::ResetMessages();
    EXPECT_EQ(ImportBytes(c.bytes, "/d/f"), c.result);
    if (c.result == ImportResult::Loaded) {
      // A spectrum document keeps its summary in slot 0, so the imported data begin at 1; a data
      // matrix begins at 0.
      int first = SpectrumTable.documentKind == DocumentKind::Spectrum ? 1 : 0;
      EXPECT_EQ(SpectrumTable.slots[first].pointCount, c.points);
    } else {
      EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
    }
    // The whole text is compared, so a wrong row, line or count, or a second message, fails the
    // case.
    EXPECT_EQ(Messages(), c.message);
  }
}

}  // namespace
