// The JCAMP-DX export: grid and header values, number forms, the refusals that
// leave no file (the whole file is pinned by the golden-file test), the choice of
// the one spectrum a file holds, and the round trip of every example.
#include <cmath>
#include <filesystem>

#include "app/program_state.h"
#include "files/file_commands.h"
#include "import/jcamp_export.h"
#include "save_documents.h"
#include "test_support.h"

namespace {

using JcampExportTest = VelmoraTest;

std::string Line(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return "<absent>";
  return text.substr(at, text.find("\r\n", at) - at);
}

void HalfNanometreSpectrum() {
  StartDataMatrix();
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "Molar ellipticity");
  std::vector<double> x, y;
  for (int i = 0; i <= 141; ++i) {
    x.push_back(190.2 + 0.5 * i);
    y.push_back(i == 1 ? 0.0005 : 1.0);
  }
  PutSlot(0, SlotKind::Spectrum, "s", x, y, 3);
  UpdateExtremes();
}

TEST_F(JcampExportTest, GridOfWholeNumbersAndHeaderValues) {
  HalfNanometreSpectrum();  // 190.2 .. 260.7
  struct Case {
    const char* concentration;
    const char* expected;
  } cases[] = {{"0.25 M", "##PROTEIN CONCENTRATION=0.250000"},
               {"  12", "##PROTEIN CONCENTRATION=12.000000"},
               {"M 0.5", "##PROTEIN CONCENTRATION=0.000000"},
               {"", "##PROTEIN CONCENTRATION=0.000000"}};
  for (const Case& c : cases) {
    CopyText(SpectrumTable.header.concentration, kTextSize, c.concentration);
    std::string path = TempDir() + "/s.jdx";
    ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
    std::string text = ReadWholeFile(path);
    EXPECT_EQ(Line(text, "##PROTEIN"), c.expected);
    EXPECT_EQ(Line(text, "##NPOINTS="), "##NPOINTS=70");
    EXPECT_EQ(Line(text, "##FIRSTX="), "##FIRSTX=191.000000");
    EXPECT_EQ(Line(text, "##LASTX="), "##LASTX=260.000000");
    EXPECT_EQ(Line(text, "##YUNITS="), "##YUNITS=Molar ellipticity");
    // 191 lies in (190.7, 191.2), whose low end holds 0.0005: exponent form, multiplier applied.
    EXPECT_EQ(Line(text, "   191.000"), "   191.000 1.800600e+00");
    EXPECT_EQ(Line(text, "   192.000"), "   192.000    3.000000");
  }
}

TEST_F(JcampExportTest, AnAnnotationIsExportedOnOneLineUnderItsOwnLabel) {
  HalfNanometreSpectrum();
  std::string path = TempDir() + "/s.jdx";
  // Without an annotation (or with a reader's "-" or "Unknown") no line is added.
  ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
  std::string plain = ReadWholeFile(path);
  for (const char* nothing : {"-", "Unknown"}) {
    CopyText(SpectrumTable.header.annotation, kTextSize, nothing);
    ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(path), plain);
  }
  // Several lines become one; "##" inside cannot start a label.
  CopyText(SpectrumTable.header.annotation, kTextSize, "\"s\" zeroed at 250-260 nm\r\nsee ##NPOINTS=3\r\n");
  ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
  std::string text = ReadWholeFile(path);
  size_t at = plain.find("##REPEAT NUMBER=");
  EXPECT_EQ(text, plain.substr(0, at) + "##$ANNOTATION=\"s\" zeroed at 250-260 nm; see # #NPOINTS=3\r\n" + plain.substr(at));
  EXPECT_EQ(Line(text, "##NPOINTS="), "##NPOINTS=70");
}

TEST_F(JcampExportTest, RefusalsLeaveNoFile) {
  struct Case {
    const char* name;
    void (*build)();
    const char* message;
  } cases[] = {
      {"unknown notation",
       [] {
         HalfNanometreSpectrum();
         CopyText(SpectrumTable.header.dataNotation, kTextSize, "Unknown");
       },
       "The data notation is unknown"},
      {"one point",
       [] {
         StartDataMatrix();
         PutSlot(0, SlotKind::Spectrum, "s", {200}, {1});
         UpdateExtremes();
       },
       "The spectrum has fewer than two points.\nThe file was not written."},
      {"no whole number in range",
       [] {
         StartDataMatrix();
         PutSlot(0, SlotKind::Spectrum, "s", {200.2, 200.8}, {1, 2});
         UpdateExtremes();
       },
       "The range of the spectrum holds no grid value.\nThe file was not written."},
      {"abscissa that is not a number",
       [] {
         StartDataMatrix();
         PutSlot(0, SlotKind::Spectrum, "Broken", {200, NAN, 210}, {1, 2, 3});
         UpdateExtremes();
       },
       "\"Broken\" has no value at 200.000.\nThe file was not written."},
      {"empty table", [] {}, "Nothing to save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    headless::ResetMessages();
    c.build();
    std::string path = TempDir() + "/x.jdx";
    EXPECT_EQ(ExportJcampDx(path.c_str()), -1);
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    EXPECT_EQ(headless::RecordedMessages()[0].caption, "Save");
    EXPECT_EQ(headless::RecordedMessages()[0].text, c.message);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(JcampExportTest, WhatItCannotKeepIsNamedFirstAndCancelWritesNothing) {
  BuildSpectrumDocument();
  AllocateSlotHt(0);
  std::string path = TempDir() + "/s.jdx";
  headless::QueueMessageAnswer(MessageResult::Cancel);
  EXPECT_EQ(ExportJcampDx(path.c_str()), -1);
  EXPECT_EQ(Messages(), "Save: A JCAMP-DX file keeps one spectrum and its header. It will not keep\n"
                        "the other 2 spectra of the list,\nthe HT channel,\nthe solvent,\nthe cell length.|");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(JcampExportTest, SeveralSpectraExportTheCurrentRowAndSaySo) {
  BuildDataMatrix();  // "Col A" in row 0, a text entry, "B b" in row 2
  std::string path = TempDir() + "/m.jdx";
  ListSetCurrentRow(-1);
  EXPECT_EQ(ExportJcampDx(path.c_str()), -1);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            "A JCAMP-DX file holds one spectrum.\nSelect the spectrum to export in the list\nand save again.");
  EXPECT_FALSE(std::filesystem::exists(path));

  headless::ResetMessages();
  ListSetCurrentRow(2);
  ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
  std::string text = ReadWholeFile(path);
  EXPECT_EQ(Line(text, "##FIRSTX="), "##FIRSTX=203.000000");  // "B b" runs 202.5 .. 255
  EXPECT_EQ(Line(text, "##NPOINTS="), "##NPOINTS=27");
  // What it will not keep is said before it is written, which row was written after.
  ASSERT_EQ(headless::RecordedMessages().size(), 2u);
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            "A JCAMP-DX file keeps one spectrum and its header. It will not keep\nthe other spectrum of the list.");
  EXPECT_EQ(headless::RecordedMessages()[1].caption, "Save");
  EXPECT_EQ(headless::RecordedMessages()[1].text,
            "A JCAMP-DX file holds one spectrum:\nB b (row 3 of 3)\nwas written to " + path + ".");

  // A matrix with one spectrum has nothing to choose: it is written without a word.
  ResetProgramState();
  headless::ResetMessages();
  StartDataMatrix();
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD");
  PutSlot(0, SlotKind::OutputText, "notes", {}, {});
  PutSlot(1, SlotKind::Spectrum, "only", {200, 210}, {1, 2});
  UpdateExtremes();
  ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
  EXPECT_EQ(Line(ReadWholeFile(path), "##NPOINTS="), "##NPOINTS=11");
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

TEST_F(JcampExportTest, EveryExampleComesBackAsItWasWritten) {
  for (const char* example : {"peptide-p12.spf", "references.dat", "deconvolution.out"}) {
    SCOPED_TRACE(example);
    ResetProgramState();
    headless::ResetMessages();
    ASSERT_NE(OpenDocumentPath((std::string(VELMORA_EXAMPLES_DIR) + "/" + example).c_str()), ImportResult::Refused);
    // The last spectrum with points, so a matrix does not just give its first column.
    int slot = 0;
    for (int i = 0; i < SpectrumTable.slotCount; ++i)
      if (SpectrumTable.slots[i].pointCount > 0 && SpectrumTable.documentKind != DocumentKind::Spectrum) slot = i;
    ListSetCurrentRow(slot);
    DocumentHeader before = SpectrumTable.header;
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    double start = ceil(s.minX);
    std::vector<double> expected;
    for (double X = start; X <= floor(s.maxX); X += 1.0) {
      double value = 0, test = 0;
      ASSERT_TRUE(ResampleOnGrid(slot, X, &value, &test));
      expected.push_back(value);
    }

    std::string path = TempDir() + "/exported copy.jdx";
    ASSERT_EQ(ExportJcampDx(path.c_str()), 0);
    CloseDocument(false);
    ASSERT_NE(OpenDocumentPath(path.c_str()), ImportResult::Refused);
    const DocumentHeader& after = SpectrumTable.header;
    EXPECT_STREQ(after.owner, before.owner);
    EXPECT_STREQ(after.substance, before.substance);
    EXPECT_STREQ(after.dataNotation, before.dataNotation);
    const SpectrumSlot& back = SpectrumTable.slots[1];
    EXPECT_STREQ(back.columnTitle, "exported copy");
    EXPECT_STREQ(back.label, "Spectrum: exported copy, Intensity: 1.00.");
    ASSERT_EQ(back.pointCount, static_cast<int>(expected.size()));
    for (int k = 0; k < back.pointCount; ++k) {
      EXPECT_EQ(back.x[k], start + k);
      EXPECT_NEAR(back.y[k], expected[static_cast<size_t>(k)], 5e-7 + 5e-7 * fabs(expected[static_cast<size_t>(k)]))
          << k;
    }
  }
}

}  // namespace
