// Real instrument files from ../shared/data/real/instrument: each loads with the
// point count, range and header fields its own text states. The abscissa range
// is checked on the slot's first and last point as stored.
#include <string>

#include "settings/app_settings.h"
#include "files/file_commands.h"
#include "document/spectrum_table.h"
#include "platform/text_util.h"
#include "import_fixtures.h"
#include "platform/spectrum_list.h"
#include "test_support.h"

namespace {

// One row of expectations per file. The numbers come from the file's own content, so a row stays
// valid when the reader changes.
struct RealCase {
  const char* file;
  int points;
  // Their order also states the direction: 260 to 195 makes the test require falling abscissae,
  // 195 to 260 rising ones.
  double firstX, lastX;  // x[0] and x[points-1] as stored
  // A negative index means that no ordinate is checked, and probeY is then ignored.
  int probe;             // an index whose ordinate is known from the file's text
  double probeY;
  const char* name;      // slot name; nullptr: the path
  const char* notation;  // dataNotation; nullptr: not checked
  // An empty string is a real expectation, that the field is empty; only nullptr turns the check
  // off.
  const char* owner;     // owner; nullptr: not checked
  // Compared with the count of all messages recorded during the load, so 0 demands a silent
  // import.
  int warnings;          // "points left out" warnings expected
};

// Ordinates are float32 in the binary files, so they are compared as widened floats.
const RealCase kRealCases[] = {
    {"compound/j1500_001Hg.jws", 1201, 320, 200, 0, double(0.19605621695518494f), nullptr, nullptr, nullptr, 0},
    {"compound/j1500_smth.jws", 326, 260, 195, 0, double(0.5289782881736755f), nullptr, nullptr, nullptr, 0},
    // 6001 points from 800 to 200 nm: every 2nd is kept, so the whole range survives.
    {"compound/j1500_BGR20190312_5294.jws", 3001, 800, 200, 0, double(-2.5966076850891113f), nullptr, nullptr,
     nullptr, 1},
    {"compound/j1500_sample_CD_HT_Abs.jws", 1501, 350, 200, 0, double(0.3416369557380676f), nullptr, nullptr,
     nullptr, 0},
    {"compound/j1500_sample_CD_HT_Abs_2.jws", 1501, 350, 200, 0, double(0.12896788120269775f), nullptr, nullptr,
     nullptr, 0},
    {"compound/j815_D2T_T35_120919e_BfDenat-1.jws", 131, 260, 195, 0, double(0.8267970681190491f), nullptr, nullptr,
     nullptr, 0},
    {"compound/j815_PNA_120920_ThermCool-1-215nm-Cell_1.jws", 121, 95, 34.91, 0, double(0.462738037109375f),
     nullptr, nullptr, nullptr, 0},
    // DataInfo: first 499.47293819772955, step 0.9642334714241884 (README rounds them).
    // n = 7573: every 2nd point is kept, to the end of the range.
    {"compound/ftir4600_legacy_trans_4096.jws", 3787, 499.47293819772955, 499.47293819772955 + 7572 * 0.9642334714241884, 0, double(0.04390447214245796f),
     nullptr, nullptr, nullptr, 1},
    {"ls_flat/v730_uvvis_abs.jws", 61, 400, 700, 60, -6.38777E-05, nullptr, "Absorbance [Abs]", "g", 0},
    {"ls_flat/v730_uvvis_trans.jws", 61, 400, 700, -1, 0, nullptr, "% Transmittance [%T]", "g", 0},
    {"ls_flat/v730_uvvis_refl.jws", 11, 400, 700, -1, 0, nullptr, "% Refrectance [%R]", nullptr, 0},
    {"ls_flat/v730_uvvis_abs.txt", 61, 400, 700, 60, -6.38777E-05, nullptr, "ABSORBANCE", "", 0},
    {"title/jasco_Myoglobin3MUreachemischedenaturierung-1.txt", 421, 208, 250, 420, 0.759849,
     "Myoglobin 3M Urea chemische denaturierung", "CD [mdeg]", "", 0},
    {"title/j815_PNA8xx_T35a_1mm_130627-1.txt", 211, 190, 400, 210, 2.43551, "PNA8xx_T35a_1mm_130627", "CD [mdeg]", "IREBS",
     0},
    {"title/j815_PNA8xx_Denat_130627-1-217nm-Cell_1.txt", 31, 35, 95.09, 0, -0.366767, "PNA8xx_Denat_130627", "CD [mdeg]",
     "IREBS", 0},
    {"title/j815_D2T_T35_120919e_BfDenat-1.csv", 131, 195, 260, 130, 0.826797, "D2T_T35_120919e_BfDenat", "CD [mdeg]", "",
     0},
    {"title/j815_PNA_120920_ThermCool-1-215nm-Cell_1.csv", 121, 34.91, 95, 120, 0.462738, "PNA_120920_ThermCool", "CD [mdeg]",
     "", 0},
    {"jcamp/fixinc4.jdx", 81, -2, 2, 0, 19666262 * 9.3132E-10, "simple curve (fixinc4.jdx)", "ARBITRARY", "public domain", 0},
    {"jcamp/fixdec3.jdx", 360, 1, 360, 358, -18739372 * 9.3132E-10, "simple curve (fixdec3.jdx)", "ARBITRARY",
     "public domain", 0},
    {"columns/olis_10_converted_1.txt", 81, 260, 180, 0, 0.471483621, nullptr, "Unknown", "Unknown", 0},
};

using RealFileTest = VelmoraTest;

// Runs each table row as a fresh import and compares count, range, one ordinate, name, header
// fields and messages. The ASSERT checks end the whole test at the first bad file, while the
// EXPECT checks let the remaining files run.
TEST_F(RealFileTest, EachLoadsWithWhatItsTextStates) {
  if (SharedDataPath("real/instrument").empty()) GTEST_SKIP() << "no shared data";
  for (const RealCase& c : kRealCases) {
    SCOPED_TRACE(c.file);
    std::string path = SharedDataPath(std::string("real/instrument/") + c.file);
    std::string bytes = ReadWholeFile(path);
    // The skip above looks only at the folder. Once that exists, a file that is missing or empty
    // is a failure and not a skip.
    ASSERT_FALSE(bytes.empty());
    // Document, list and recorded messages are all cleared, so the message count below belongs to
    // this file alone.
    CloseDocument(false);
    ListReset();
    headless::ResetMessages();
    ASSERT_EQ(ImportBytes(bytes, path.c_str()), ImportResult::Loaded);
    ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
    ASSERT_EQ(SpectrumTable.slotCount, 2);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    // Must hold before x[c.points - 1] is read. For a thinned file this is the count after
    // thinning: of 6001 points, indices 0, 2, ... 6000 are kept, which makes 3001.
    ASSERT_EQ(s.pointCount, c.points);
    EXPECT_NEAR(s.x[0], c.firstX, 1e-6);
    EXPECT_NEAR(s.x[c.points - 1], c.lastX, 1e-6);
    if (c.probe >= 0) {
      // The tolerance is far below float32 precision for these values, which is why the table
      // writes binary ordinates as widened floats and not as rounded decimals.
      EXPECT_NEAR(s.y[c.probe], c.probeY, 1e-9);
    }
    // A file that gives no title of its own leaves the full path as the slot name.
    EXPECT_STREQ(s.name, c.name ? c.name : path.c_str());
    if (c.notation) {
      EXPECT_STREQ(SpectrumTable.header.dataNotation, c.notation);
    }
    if (c.owner) {
      EXPECT_STREQ(SpectrumTable.header.owner, c.owner);
    }
    EXPECT_EQ(static_cast<int>(headless::RecordedMessages().size()), c.warnings);
    // Ordinates and abscissae stay ordered: no stray point at 0 from a short read.
    for (int i = 1; i < s.pointCount; ++i) {
      // Taken from the expected range and not from the loaded points, so a spectrum stored the
      // wrong way round cannot set its own direction.
      bool ascending = c.lastX > c.firstX;
      // The 1e-9 slack lets two equal neighbours pass; only a step back is an error.
      ASSERT_TRUE(ascending ? s.x[i] > s.x[i - 1] - 1e-9 : s.x[i] < s.x[i - 1] + 1e-9) << i;
    }
  }
}

// The ramp is not evenly spaced: it goes 95, 94.41, 93.92. Spreading 95 to 34.91 over 120 equal
// steps of about 0.5008 would put index 1 near 94.499, so these two points tell measured abscissae
// from computed ones.
TEST_F(RealFileTest, ThermalRampTakesItsAbscissaeFromTheXDataStream) {
  std::string path = SharedDataPath("real/instrument/compound/j815_PNA_120920_ThermCool-1-215nm-Cell_1.jws");
  if (path.empty()) GTEST_SKIP();
  ASSERT_EQ(ImportBytes(ReadWholeFile(path), path.c_str()), ImportResult::Loaded);
  const SpectrumSlot& s = SpectrumTable.slots[1];
  // Widening a float32 to double is exact, so the comparison needs no tolerance.
  EXPECT_EQ(s.x[1], double(94.41000366210938f));
  EXPECT_EQ(s.x[2], double(93.91999816894531f));
}

// Checks the text fields of the binary flat file first, then uses its ordinates as the reference
// for the text export.
TEST_F(RealFileTest, FlatFileHeaderFields) {
  std::string path = SharedDataPath("real/instrument/ls_flat/v730_uvvis_abs.jws");
  if (path.empty()) GTEST_SKIP();
  ASSERT_EQ(ImportBytes(ReadWholeFile(path), path.c_str()), ImportResult::Loaded);
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.substance, "test");
  EXPECT_STREQ(h.annotation, "1");
  // A zero length is expected as a number with six decimals and its unit, not as an empty field;
  // the concentration follows the same pattern.
  EXPECT_STREQ(h.cellLength, "0.000000 cm");
  EXPECT_STREQ(h.concentration, "0.000000 M");
  // The text export of the same measurement holds the same ordinates.
  const SpectrumSlot& s = SpectrumTable.slots[1];
  // The ordinates are copied out because closing the document and importing the export replace
  // what the slot holds.
  std::vector<double> fromBinary(s.y, s.y + s.pointCount);
  CloseDocument(false);
  std::string text = SharedDataPath("real/instrument/ls_flat/v730_uvvis_abs.txt");
  ASSERT_EQ(ImportBytes(ReadWholeFile(text), text.c_str()), ImportResult::Loaded);
  // Both files run from 400 to 700, so equal indices mean equal wavelengths and nothing needs
  // reversing.
  for (int i = 0; i < 61; ++i) EXPECT_NEAR(SpectrumTable.slots[1].y[i], fromBinary[i], 1e-9) << i;
}

// Cross-checks two readers on one measurement: ordinates and HT from the binary file must agree
// with the exported text within the rounding of the text.
TEST_F(RealFileTest, CompoundFileAndItsTextExportAgree) {
  std::string jws = SharedDataPath("real/instrument/compound/j815_D2T_T35_120919e_BfDenat-1.jws");
  std::string csv = SharedDataPath("real/instrument/title/j815_D2T_T35_120919e_BfDenat-1.csv");
  if (jws.empty()) GTEST_SKIP();
  ASSERT_EQ(ImportBytes(ReadWholeFile(jws), jws.c_str()), ImportResult::Loaded);
  // Copies all 131 points, for the ordinates and then for ht, before the second import takes over
  // the table.
  std::vector<double> y(SpectrumTable.slots[1].y, SpectrumTable.slots[1].y + 131);
  ASSERT_NE(SpectrumTable.slots[1].ht, nullptr);
  std::vector<double> ht(SpectrumTable.slots[1].ht, SpectrumTable.slots[1].ht + 131);
  EXPECT_EQ(ht[0], double(260.5570983886719f));
  CloseDocument(false);
  ASSERT_EQ(ImportBytes(ReadWholeFile(csv), csv.c_str()), ImportResult::Loaded);
  // The binary runs 260 -> 195, the export is stored ascending; its HT column
  // has three decimals.
  ASSERT_NE(SpectrumTable.slots[1].ht, nullptr);
  // The directions are opposite, so index 0 of the binary, at 260, pairs with index 130 of the
  // export.
  for (int i = 0; i < 131; ++i) {
    // The export rounds: its 0.826797 stands for 0.82679707 in the binary.
    EXPECT_NEAR(SpectrumTable.slots[1].y[130 - i], y[i], 5e-6) << i;
    // Three decimals allow a rounding error of up to 0.0005; 260.5571 in the binary reads 260.557
    // in the export.
    EXPECT_NEAR(SpectrumTable.slots[1].ht[130 - i], ht[i], 5e-4) << i;
  }
}

// Checks both sides: files with an HT channel must deliver it at a known index, and files without
// one must leave ht null, not an array of zeros.
TEST_F(RealFileTest, InstrumentFilesCarryTheirHtChannel) {
  if (SharedDataPath("real/instrument").empty()) GTEST_SKIP() << "no shared data";
  struct Case {
    const char* file;
    bool ht;
    // Used only when ht is true. The thinned file is probed at index 1, which is the file's point
    // 2; index 0 would be the same point with or without thinning.
    int probe;
    double probeHt;
  } cases[] = {
      {"compound/j1500_001Hg.jws", true, 0, double(206.18582153320312f)},
      // Thinned to every 2nd point with its spectrum.
      {"compound/j1500_BGR20190312_5294.jws", true, 1, double(314.39678955078125f)},
      {"compound/ftir4600_legacy_trans_4096.jws", false, 0, 0},  // one channel, %T
      {"title/jasco_Myoglobin3MUreachemischedenaturierung-1.txt", true, 420, 221.456},  // stored ascending
      {"title/j815_PNA8xx_T35a_1mm_130627-1.txt", true, 0, 651.763},
      {"ls_flat/v730_uvvis_abs.txt", false, 0, 0},  // two columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CloseDocument(false);
    std::string path = SharedDataPath(std::string("real/instrument/") + c.file);
    ASSERT_EQ(ImportBytes(ReadWholeFile(path), path.c_str()), ImportResult::Loaded);
    const SpectrumSlot& s = SpectrumTable.slots[1];
    // Compares presence with the expected flag, so an invented channel fails as well as a lost
    // one.
    EXPECT_EQ(s.ht != nullptr, c.ht);
    if (c.ht) {
      EXPECT_EQ(s.ht[c.probe], c.probeHt);
    }
  }
}

// Opens the files through OpenDocumentPath, unlike the tests above, which hand the bytes to
// ImportBytes, and then reads the axis settings that the opening leaves behind.
TEST_F(RealFileTest, TheAxisShowsTheUnitTheFileStates) {
  if (SharedDataPath("real/instrument").empty()) GTEST_SKIP() << "no shared data";
  struct Case {
    const char* file;
    // The literals write the degree sign as its two UTF-8 bytes and close the string before the C,
    // because a C directly after \xB0 would be read as part of the hex escape.
    const char* unit;
    // 0 is expected for the wavenumber file and 1 for the others.
    int direction;
  } cases[] = {
      {"compound/j815_PNA_120920_ThermCool-1-215nm-Cell_1.jws", "Temperature (\xC2\xB0" "C)", 1},
      {"title/j815_PNA_120920_ThermCool-1-215nm-Cell_1.csv", "Temperature (\xC2\xB0" "C)", 1},
      {"title/j815_PNA8xx_Denat_130627-1-217nm-Cell_1.txt", "Temperature (\xC2\xB0" "C)", 1},
      {"title/j815_PNA8xx_T35a_1mm_130627-1.txt", "Wavelength (nm)", 1},
      {"compound/j1500_001Hg.jws", "Wavelength (nm)", 1},
      {"compound/ftir4600_legacy_trans_4096.jws", "Wavenumbers (cm-1)", 0},
      {"jcamp/fixinc4.jdx", "ARBITRARY", 1},
      {"columns/olis_10_converted_1.txt", "Wavelength (nm)", 1},  // states none: the range decides
  };
  // The settings are shared and not reset between cases, so each file has to replace the unit that
  // the one before it left.
  AppSettings.XAxisAutoUnit = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    headless::ResetMessages();
    // Only a refusal is ruled out, since a file that is thinned on loading, such as the wavenumber
    // one, also gives a warning.
    ASSERT_NE(OpenDocumentPath(SharedDataPath(std::string("real/instrument/") + c.file).c_str()),
              ImportResult::Refused);
    EXPECT_STREQ(AppSettings.XAxisUnit, c.unit);
    EXPECT_EQ(AppSettings.XAxisDirection, c.direction);
  }
  // With the automatic unit off, the user's unit stays.
  AppSettings.XAxisAutoUnit = 0;
  // A unit that none of the files above states, so finding it afterwards proves that the opening
  // did not write the field.
  CopyText(AppSettings.XAxisUnit, kTextSize, "Angstrom");
  ASSERT_NE(OpenDocumentPath(SharedDataPath("real/instrument/compound/j815_PNA_120920_ThermCool-1-215nm-Cell_1.jws").c_str()),
            ImportResult::Refused);
  // The same file gave "Temperature (°C)" in the first case, when the automatic unit was on.
  EXPECT_STREQ(AppSettings.XAxisUnit, "Angstrom");
}

}  // namespace
