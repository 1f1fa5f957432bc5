// The sample's parameters as the document's own file states them: the texts
// of the header read with their units, and the files that give them.
#include <gtest/gtest.h>

#include <string>

#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/text_util.h"
#include "prepare/sample_parameters.h"
#include "test_support.h"

using SampleParametersTest = VelmoraTest;

// Each row goes through ParseConcentrationText, which has to return whether it understood the text
// and, if so, a value scaled to one of two base units. Unknown words, foreign units, zero and
// negative amounts count as not stated.
TEST_F(SampleParametersTest, HeaderTextsAreReadWithTheirUnitsOrNotAtAll) {
  struct Case {
    const char* text;
    bool known;
    double value;
    // True for mol/l, false for mg/ml. So "33 umol/L" gives 33e-6 with true, while "0.1 %" gives 1
    // with false, because 1 % is 10 mg/ml. A bare number is taken as mg/ml.
    bool molar;
  } concentrations[] = {
      {"1.66 mg/ml", true, 1.66, false}, {"0.5", true, 0.5, false},        {"2 g/l", true, 2, false},
      {"0.1 %", true, 1, false},         {"2e-005 mol/L", true, 2e-5, true}, {"33 umol/L", true, 33e-6, true},
      {"4 \xC2\xB5M", true, 4e-6, true}, {"2e-5M", true, 2e-5, true},       {"1.000000 M", true, 1, true},
      {"5 mM", true, 5e-3, true},        {"0,5 mg/ml", true, 0.5, false},   {"Unknown", false, 0, false},
      {"", false, 0, false},             {"0.000000 M", false, 0, false},   {"12 mm", false, 0, false},
      {"3 pints", false, 0, false},      {"-1 mg/ml", false, 0, false},
  };
  for (const Case& c : concentrations) {
    SCOPED_TRACE(c.text);
    double value = 0;
    bool molar = false;
    // A wrong verdict ends the test here, since the value and the flag mean nothing for a text
    // that was misjudged. For refused rows the return value is all that is checked.
    ASSERT_EQ(ParseConcentrationText(c.text, &value, &molar), c.known);
    if (!c.known) continue;
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(molar, c.molar);
  }
  struct PathCase {
    const char* text;
    // Lengths come out in centimetres: "10 mm" gives 1 and "100 um" gives 0.01. A bare number
    // already counts as centimetres, and a decimal comma is accepted as well as a point.
    bool known;
    double cm;
  } paths[] = {
      {"10 mm", true, 1},  {"0.005 cm", true, 0.005}, {"0.01", true, 0.01}, {"100 um", true, 0.01},
      {"1,0 mm", true, 0.1}, {"Unknown", false, 0},   {"10 mg", false, 0},  {"0.000000 cm", false, 0},
  };
  for (const PathCase& c : paths) {
    SCOPED_TRACE(c.text);
    double cm = 0;
    ASSERT_EQ(ParsePathText(c.text, &cm), c.known);
    if (c.known) {
      EXPECT_DOUBLE_EQ(cm, c.cm);
    }
  }
  double weight = 0;
  EXPECT_TRUE(ParseWeightText("121.1", &weight));
  EXPECT_TRUE(ParseWeightText("10414 Da", &weight));
  EXPECT_EQ(weight, 10414);
  EXPECT_FALSE(ParseWeightText("No data provided", &weight));
  int residues = 0;
  EXPECT_TRUE(ParseResiduesText("87", &residues));
  EXPECT_EQ(residues, 87);
  // A residue count must be whole: 87.5 is refused rather than cut to 87.
  EXPECT_FALSE(ParseResiduesText("87.5", &residues));
}

TEST_F(SampleParametersTest, FilesStateTheirOwnParameters) {
  // Pads the label to 60 columns so that the value starts in column 61, then ends the line with CR
  // LF.
  auto line = [](const char* label, const char* value) {
    std::string l = label;
    l.resize(60, ' ');
    return l + value + "\r\n";
  };
  // The 15 characters of the first line and its 45 blanks fill the same 60 columns as the labels
  // below.
  std::string pcddb = "PCDDB DATA FILE" + std::string(45, ' ') + "\r\n" + line("PCDDBID", "CD0000026000") +
                      line("Protein Name", "Gamma crystallin") + line("Protein Concentration (mg/ml)", "1.66") +
                      line("Sample Cell Pathlength (cm)", "0.005") + line("Molecular Weight", "10414") +
                      line("Number of Residues", "87") + line("Mean Residue Weight", "121.1") +
                      line("Dichroism Units of Processed Data", "Delta Epsilon") +
                      "DATA (1. Wavelength. 2. Final. 3. HT.)\r\n"
                      "201.0     2.5E-01      3.0E+02\r\n200.0     3.0E+00      4.0E+02\r\n"
                      "CALIBRATION (1. Wavelength. 2. Calibration Spectrum.)\r\nPCDDB-END\r\n";
  ASSERT_EQ(OpenDocumentPath(WriteFile("CD0000026000.pcd", pcddb).c_str()), ImportResult::Loaded);
  DocumentSample d = DocumentSampleParameters();
  EXPECT_TRUE(d.hasConcentration && d.hasPathLength && d.hasMeanResidueWeight && d.hasMolecularWeight &&
              d.hasResidues);
  // The label names mg/ml and the value follows as a bare number, so no scaling takes place and an
  // exact comparison holds.
  EXPECT_EQ(d.values.concentration, 1.66);
  EXPECT_FALSE(d.values.concentrationMolar);
  EXPECT_EQ(d.values.pathLength, 0.005);
  EXPECT_EQ(d.values.meanResidueWeight, 121.1);
  EXPECT_EQ(d.values.molecularWeight, 10414);
  EXPECT_EQ(d.values.residues, 87);
  char text[64];
  FormatSampleConcentration(d, text, sizeof text);
  EXPECT_STREQ(text, "1.66");

  // An instrument's text export: the cell and the concentration are in the
  // measurement notes after the table; the weights are not stated.
  CloseDocument(false);
  // This export uses decimal commas, and a blank line separates the table from the notes.
  std::string title =
      "TITLE\tMyoglobin\r\nDATA TYPE\t\r\nXUNITS\tNANOMETERS\r\nYUNITS\tCD [mdeg]\r\nFIRSTX\t201,0000\r\n"
      "LASTX\t200,0000\r\nNPOINTS\t2\r\nXYDATA\r\n201,0000\t-1,5\r\n200,0000\t-2,5\r\n\r\n"
      "##### Extended Information\r\n[Measurement Information]\r\n  Cell Length\t10 mm\r\n\r\n"
      "Concentration\t33 umol/L\r\n";
  ASSERT_EQ(OpenDocumentPath(WriteFile("myoglobin.txt", title).c_str()), ImportResult::Loaded);
  // The header fields keep the format's "Unknown", so a saved copy keeps its bytes.
  EXPECT_STREQ(SpectrumTable.header.cellLength, "Unknown");
  EXPECT_STREQ(SpectrumTable.header.concentration, "Unknown");
  EXPECT_STREQ(SpectrumTable.header.statedCellLength, "10 mm");
  EXPECT_STREQ(SpectrumTable.header.statedConcentration, "33 umol/L");
  EXPECT_STREQ(SpectrumTable.header.substance, "Unknown");
  // The header's own fields say "Unknown", so these values come from the stated ones: "10 mm"
  // becomes 1 cm and "33 umol/L" becomes 33e-6 mol/l.
  d = DocumentSampleParameters();
  EXPECT_EQ(d.values.pathLength, 1);
  EXPECT_DOUBLE_EQ(d.values.concentration, 33e-6);
  EXPECT_TRUE(d.values.concentrationMolar);
  EXPECT_FALSE(d.hasMeanResidueWeight || d.hasMolecularWeight || d.hasResidues);
  FormatSampleConcentration(d, text, sizeof text);
  // A molar value carries the suffix M, where the mass concentration above was written as a bare
  // number. ParseConcentrationText accepts this form too, as "2e-5M" in the first test shows.
  EXPECT_STREQ(text, "3.3e-05M");
  // Without the notes they stay unknown.
  CloseDocument(false);
  // Cutting at the first blank line keeps the table and drops the notes; the last data row then
  // ends the file without a line break.
  ASSERT_EQ(OpenDocumentPath(WriteFile("bare.txt", title.substr(0, title.find("\r\n\r\n"))).c_str()),
            ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.header.cellLength, "Unknown");
  d = DocumentSampleParameters();
  EXPECT_FALSE(d.hasPathLength || d.hasConcentration);
}
