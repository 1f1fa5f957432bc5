// The Process steps turn the open document into their result: each step's
// effect on the rows, the notation, the header and the log; the summarized
// spectrum and the document's unit checked after every step of random
// sequences; a refused step that leaves the document as it was; and the same
// chain through the window and through velmora-cli process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "files/file_commands.h"
#include "files/load_document.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "prepare/process_commands.h"
#include "prepare/sample_parameters.h"
#include "prepare/units.h"
#include "prepare_fixture.h"
#include "resources/menus.h"
#include "resources/process_templates.h"
#include "settings/app_settings.h"

using headless::PressButton;
using headless::QueueDialogScript;

namespace {

class DocumentStepsTest : public PrepareTest {
 protected:
  void SetUp() override {
    PrepareTest::SetUp();
    AppSettings.DataFileThreshold = 1;
    SettingsCreateKey(kProcessKey);
    SettingsWriteString(kProcessKey, "ZeroHighest", "1");
    SettingsWriteString(kProcessKey, "SmoothWindow", "5");
    SettingsWriteString(kProcessKey, "SmoothOrder", "2");
    SettingsWriteString(kProcessKey, "HtLimit", "600");
  }
  // A spectrum document whose header states its unit and its sample.
  void StartDocument() {
    CloseDocument(false);
    StartSpectrumDocument();
    CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD (mdeg)");
    CopyText(SpectrumTable.header.concentration, kTextSize, "0.5 mg/ml");
    CopyText(SpectrumTable.header.cellLength, kTextSize, "1 mm");
    CopyText(SpectrumTable.header.meanResidueWeight, kTextSize, "110");
  }
  // A row of the spectrum document, ticked or not, with an HT channel that
  // rises towards short wavelengths.
  int AddRow(const char* title, const std::vector<double>& x, const std::vector<double>& y, bool ticked,
             double multiplier = 1) {
    int slot = AddSlot(title, x, y, multiplier);
    SpectrumTable.documentKind = DocumentKind::Spectrum;
    SpectrumSlot& s = SpectrumTable.slots[slot];
    s.shown = ticked ? 1 : 0;
    EXPECT_EQ(AllocateSlotHt(slot), 1);
    for (int i = 0; i < s.pointCount; ++i) s.ht[i] = 1000 - 2 * s.x[i];
    UpdateExtremes();
    ComputeSummarizedSpectrum();
    return slot;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (int i = 1; i < SpectrumTable.slotCount; ++i) titles.push_back(SpectrumTable.slots[i].columnTitle);
    return titles;
  }
};

// 190 .. 260 nm by 1 nm, a band shaped like a helix's.
std::vector<double> Band(double scale, double offset) {
  std::vector<double> y;
  for (int i = 0; i <= 70; ++i) {
    double x = 190 + i;
    y.push_back(scale * (-10 * exp(-0.5 * pow((x - 222) / 6, 2)) + 15 * exp(-0.5 * pow((x - 193) / 4, 2))) + offset);
  }
  return y;
}

// The last entry of the processing log.
std::string LastLogEntry() {
  std::string log = SpectrumTable.header.annotation;
  size_t at = log.rfind("; ");
  return at == std::string::npos ? log : log.substr(at + 2);
}

// Slot 0 against the rows summed with their intensities, point for point.
// The rows share the summarized spectrum's 1 nm grid, so each row adds its
// value at the very abscissa, or nothing outside its range.
void ExpectSummarizedIsTheSum() {
  const SpectrumSlot& s0 = SpectrumTable.slots[0];
  if (SpectrumTable.slotCount < 2) return;
  ASSERT_GT(s0.pointCount, 0);
  for (int k = 0; k < s0.pointCount; ++k) {
    double sum = 0, scale = 1;
    for (int i = 1; i < SpectrumTable.slotCount; ++i) {
      const SpectrumSlot& s = SpectrumTable.slots[i];
      for (int j = 0; j < s.pointCount; ++j) {
        if (fabs(s.x[j] - s0.x[k]) < 1e-9) {
          sum += s.multiplier * s.y[j];
          scale += fabs(s.multiplier * s.y[j]);
        }
      }
    }
    ASSERT_NEAR(s0.y[k], sum, 1e-12 * scale) << "at " << s0.x[k] << " nm";
  }
}

}  // namespace

TEST_F(DocumentStepsTest, EachStepTurnsTheDocumentIntoItsResult) {
  std::vector<double> x = Grid(190, 1, 71);
  struct Case {
    const char* name;
    std::function<void()> rows;  // after StartDocument
    int command;
    headless::DialogScript script;
    const char* resource;
    std::vector<std::string> after;  // the rows below the summarized spectrum
    const char* notation;
    const char* log;
  } cases[] = {
      {"blank", [&] { AddRow("s", x, Band(1, 2), true), AddRow("buffer", x, std::vector<double>(71, 2), false); },
       kCmdProcessBlank,
       [](Dialog* d) {
         headless::ChooseItem(d, kProcessBlankList, FindControlItem(d, kProcessBlankList, "buffer"));
         PressButton(d, kProcessOk);
       },
       "IDD_PROCESS_BLANK", {"s minus buffer"}, "CD (mdeg)", "blank \"buffer\" subtracted from \"s\""},
      {"average", [&] { AddRow("a", x, Band(1, 0), true), AddRow("b", x, Band(3, 0), true); }, kCmdProcessAverage,
       [](Dialog* d) { PressButton(d, kProcessOk); }, "IDD_PROCESS_AVERAGE",
       {"a average of 2", "a average of 2 SD"}, "CD (mdeg)", "2 spectra averaged from \"a\""},
      {"zero", [&] { AddRow("s", x, Band(1, 2), true), AddRow("t", x, Band(2, 0), false); }, kCmdProcessZero,
       [](Dialog* d) { PressButton(d, kProcessOk); }, "IDD_PROCESS_ZERO", {"s zeroed", "t"}, "CD (mdeg)",
       "\"s\" zeroed at 250-260 nm (mean 1.99997 of 11 points subtracted)"},
      {"smooth", [&] { AddRow("s", x, Band(1, 0), true); }, kCmdProcessSmooth,
       [](Dialog* d) { PressButton(d, kProcessOk); }, "IDD_PROCESS_SMOOTH", {"s smoothed"}, "CD (mdeg)",
       "\"s\" smoothed (Savitzky-Golay, 5 points, order 2)"},
      {"HT", [&] { AddRow("s", x, Band(1, 0), true); }, kCmdProcessHt, [](Dialog* d) { PressButton(d, kProcessOk); },
       "IDD_PROCESS_HT", {"s HT cut"}, "CD (mdeg)", "\"s\" cut at HT 600 V (10 points dropped)"},
      // Every row is converted, ticked or not, and the header follows.
      {"convert", [&] { AddRow("s", x, Band(1, 0), true), AddRow("t", x, Band(2, 0), false); }, kCmdProcessUnits,
       [](Dialog* d) {
         headless::ChooseItem(d, kProcessUnitsTo, 2);  // delta epsilon
         PressButton(d, kProcessOk);
       },
       "IDD_PROCESS_UNITS", {"s in de", "t in de"}, "Delta epsilon (M-1 cm-1)",
       "\"t\" converted from mdeg to de (factor 0.0667030501)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartDocument();
    c.rows();
    std::vector<int> shownBefore;
    for (int i = 1; i < SpectrumTable.slotCount; ++i) shownBefore.push_back(SpectrumTable.slots[i].shown);
    headless::ResetMessages();
    QueueDialogScript(c.resource, c.script);
    ProcessCommand(c.command);
    EXPECT_EQ(Messages(), "");
    EXPECT_EQ(Titles(), c.after);
    EXPECT_EQ(ListEntryCount(), SpectrumTable.slotCount);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, c.notation);
    EXPECT_EQ(LastLogEntry(), c.log);
    EXPECT_EQ(SpectrumTable.modified, 1);
    ExpectSummarizedIsTheSum();
    // The substance, file name and sample stay, whatever the step.
    EXPECT_STREQ(SpectrumTable.header.fileName, "Untitled.spf");
    EXPECT_STREQ(SpectrumTable.header.concentration, "0.5 mg/ml");
    EXPECT_STREQ(SpectrumTable.header.cellLength, "1 mm");
  }
  // After the average: the deviation row is out of the sum and unticked, the mean
  // ticked with intensity 1; the summarized spectrum is the mean.
  StartDocument();
  AddRow("a", x, Band(1, 0), true);
  AddRow("b", x, Band(3, 0), true);
  QueueDialogScript("IDD_PROCESS_AVERAGE", [](Dialog* d) { PressButton(d, kProcessOk); });
  ProcessCommand(kCmdProcessAverage);
  ASSERT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_EQ(SpectrumTable.slots[1].multiplier, 1);
  EXPECT_EQ(SpectrumTable.slots[1].shown, 1);
  EXPECT_EQ(SpectrumTable.slots[2].multiplier, 0);
  EXPECT_EQ(SpectrumTable.slots[2].shown, 0);
  EXPECT_EQ(ListEntryText(2), "Spectrum: a average of 2 SD, Intensity: 0.00.");
  ExpectSummarizedIsTheSum();
}

TEST_F(DocumentStepsTest, ConversionTakesEveryRowTheBandsAndTheHeaderAlong) {
  std::vector<double> x = Grid(190, 1, 71);
  StartDocument();
  CopyText(SpectrumTable.header.concentration, kTextSize, "Unknown");
  AddRow("s", x, Band(1, 0), true, 2);  // an intensity of 2
  AddRow("sd", x, std::vector<double>(71, 0.5), false, 0);  // a deviation: never summed
  ASSERT_EQ(AllocateSlot(3), 1);
  SpectrumSlot& g = SpectrumTable.slots[3];
  g.kind = SlotKind::Gaussian, g.peakPosition = 222, g.halfWidth = 10, g.multiplier = -4;
  ComputeGaussianCurve(3);
  ListAddEntry("gaussian");
  SpectrumTable.slotCount = 4;
  ComputeSummarizedSpectrum();
  std::vector<double> s = Ys(1);

  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    char text[64];
    GetControlText(d, kProcessUnitsConcentration, text, sizeof text);
    EXPECT_STREQ(text, "");  // "Unknown" is no value
    GetControlText(d, kProcessUnitsPath, text, sizeof text);
    EXPECT_STREQ(text, "0.1");  // 1 mm
    GetControlText(d, kProcessUnitsMrw, text, sizeof text);
    EXPECT_STREQ(text, "110");
    headless::TypeText(d, kProcessUnitsConcentration, "2e-5");
    headless::PressButton(d, kProcessUnitsMolar);
    headless::TypeText(d, kProcessUnitsResidues, "101");
    headless::ChooseItem(d, kProcessUnitsTo, 3);  // mean residue ellipticity
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessUnits);
  ASSERT_EQ(Messages(), "");
  // theta (mdeg) / (10 l c n): 2e-5 M of 100 peptide bonds in 0.1 cm.
  double factor = 1 / (10 * 0.1 * 2e-5 * 100);
  EXPECT_EQ(SpectrumTable.slots[1].multiplier, 1);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(SpectrumTable.slots[1].y[i], 2 * s[i] * factor, 1e-9 * factor);
  EXPECT_EQ(SpectrumTable.slots[2].multiplier, 0);
  EXPECT_NEAR(SpectrumTable.slots[2].y[0], 0.5 * factor, 1e-9 * factor);
  EXPECT_NEAR(SpectrumTable.slots[3].multiplier, -4 * factor, 1e-9 * factor);
  EXPECT_EQ(ListEntryText(3), "Gaussian peak at: 222.0 nm , Intensity: -2000.00, Half width: 10.00");
  ExpectSummarizedIsTheSum();
  const DocumentHeader& h = SpectrumTable.header;
  EXPECT_STREQ(h.dataNotation, "Mean residue ellipticity (deg cm2 dmol-1)");
  EXPECT_STREQ(h.concentration, "2e-05 M");
  EXPECT_STREQ(h.cellLength, "1 mm");  // said already, in its own words
  EXPECT_STREQ(h.residues, "101");
  // The header now says what the next conversion needs.
  DocumentSample sample = DocumentSampleParameters();
  EXPECT_TRUE(sample.hasConcentration && sample.values.concentrationMolar);
  EXPECT_EQ(sample.values.residues, 101);
}

TEST_F(DocumentStepsTest, ARefusedStepLeavesTheDocumentAsItWas) {
  std::vector<double> x = Grid(190, 1, 71);
  StartDocument();
  AddRow("s", x, Band(1, 0), true);
  AddRow("t", x, Band(2, 0), true);
  ReleaseSlotHt(2);  // t has no HT: the cut-off refuses it after s was cut
  std::vector<std::string> titles = Titles();
  std::vector<double> s = Ys(1);
  std::string log = SpectrumTable.header.annotation;
  SpectrumTable.modified = 0;
  QueueDialogScript("IDD_PROCESS_HT", [](Dialog* d) { PressButton(d, kProcessOk); });
  ProcessCommand(kCmdProcessHt);
  EXPECT_EQ(Messages(), "Process: \"t\" has no HT channel;\nits file does not record the detector voltage.|");
  EXPECT_EQ(Titles(), titles);
  EXPECT_EQ(Ys(1), s);
  EXPECT_EQ(SpectrumTable.header.annotation, log);
  EXPECT_EQ(SpectrumTable.modified, 0);
  EXPECT_EQ(ListEntryCount(), 3);

  // A blank chosen as the only target: nothing to subtract it from.
  headless::ResetMessages();
  for (int i = 1; i < SpectrumTable.slotCount; ++i) SpectrumTable.slots[i].shown = i == 2;
  QueueDialogScript("IDD_PROCESS_BLANK", [](Dialog* d) {
    headless::ChooseItem(d, kProcessBlankList, FindControlItem(d, kProcessBlankList, "t"));
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessBlank);
  EXPECT_EQ(Messages(),
            "Process: Tick the sample to subtract the blank from: the blank is the only spectrum chosen.|");
  EXPECT_EQ(Titles(), titles);
}

// Random sequences of steps on a small document; after every step the
// summarized spectrum is the sum of the rows, and an unticked reference row
// of 1 mdeg (which only conversions touch) says that every row is in the unit
// the header names.
TEST_F(DocumentStepsTest, AfterEveryStepTheSumAndTheUnitHold) {
  std::vector<double> x = Grid(190, 1, 71);
  const CdUnit units[] = {CdUnit::Mdeg, CdUnit::DeltaA, CdUnit::DeltaEpsilon, CdUnit::MeanResidueEllipticity,
                          CdUnit::MolarEllipticity};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    StartDocument();
    CopyText(SpectrumTable.header.molecularWeight, kTextSize, "11000");
    AddRow("s1", x, Band(1, 0.3), true);
    AddRow("s2", x, Band(0.7, -0.2), true);
    AddRow("reference", x, std::vector<double>(71, 1), false);
    std::vector<std::string> done;
    for (int step = 0; step < 8; ++step) {
      int kind = static_cast<int>(random() % 6);
      switch (kind) {
        case 0: {  // a blank in the document's unit, added as Add spectrum would
          DocumentSample sample = DocumentSampleParameters();
          CdUnit unit = CdUnit::Mdeg;
          CdUnitFromNotation(SpectrumTable.header.dataNotation, &unit);
          double factor = 1;
          char text[kTextSize];
          ASSERT_TRUE(UnitConversionFactor(CdUnit::Mdeg, unit, sample.values, &factor, text, sizeof text)) << text;
          AddRow("blank", x, std::vector<double>(71, 0.25 * factor), false);
          QueueDialogScript("IDD_PROCESS_BLANK", [](Dialog* d) {
            headless::ChooseItem(d, kProcessBlankList, FindControlItem(d, kProcessBlankList, "blank"));
            PressButton(d, kProcessOk);
          });
          ProcessCommand(kCmdProcessBlank);
          done.push_back("blank");
          break;
        }
        case 1:
          QueueDialogScript("IDD_PROCESS_AVERAGE", [](Dialog* d) { PressButton(d, kProcessOk); });
          ProcessCommand(kCmdProcessAverage);
          done.push_back("average");
          break;
        case 2:
          QueueDialogScript("IDD_PROCESS_ZERO", [](Dialog* d) { PressButton(d, kProcessOk); });
          ProcessCommand(kCmdProcessZero);
          done.push_back("zero");
          break;
        case 3:
          QueueDialogScript("IDD_PROCESS_SMOOTH", [](Dialog* d) { PressButton(d, kProcessOk); });
          ProcessCommand(kCmdProcessSmooth);
          done.push_back("smooth");
          break;
        case 4:
          SettingsWriteString(kProcessKey, "HtLimit", random() % 2 ? "600" : "560");
          QueueDialogScript("IDD_PROCESS_HT", [](Dialog* d) { PressButton(d, kProcessOk); });
          ProcessCommand(kCmdProcessHt);
          done.push_back("ht");
          break;
        default: {
          int to = static_cast<int>(random() % 5);
          QueueDialogScript("IDD_PROCESS_UNITS", [to](Dialog* d) {
            headless::ChooseItem(d, kProcessUnitsTo, to);
            PressButton(d, kProcessOk);
          });
          ProcessCommand(kCmdProcessUnits);
          done.push_back(std::string("to ") + CdUnitName(units[to]));
          break;
        }
      }
      SCOPED_TRACE(::testing::PrintToString(done));
      headless::ResetMessages();
      ExpectSummarizedIsTheSum();
      CdUnit unit = CdUnit::Mdeg;
      ASSERT_TRUE(CdUnitFromNotation(SpectrumTable.header.dataNotation, &unit));
      double factor = 1;
      char text[kTextSize];
      ASSERT_TRUE(UnitConversionFactor(CdUnit::Mdeg, unit, DocumentSampleParameters().values, &factor, text,
                                       sizeof text));
      int reference = -1;
      for (int i = 1; i < SpectrumTable.slotCount; ++i)
        if (strcmp(SpectrumTable.slots[i].columnTitle, "reference") == 0 ||
            strncmp(SpectrumTable.slots[i].columnTitle, "reference in ", 13) == 0)
          reference = i;
      ASSERT_GE(reference, 0);
      for (double v : Ys(reference)) ASSERT_NEAR(v, factor, 1e-12 * fabs(factor));
      // Only conversions rename the reference, and its name says the unit.
      std::string title = SpectrumTable.slots[reference].columnTitle;
      if (title != "reference") {
        CdUnit named = CdUnit::Mdeg;
        ASSERT_TRUE(ParseCdUnit(title.c_str() + title.rfind(' ') + 1, &named));
        EXPECT_EQ(named, unit);
      }
      // No blank is left behind; every row is in the list.
      for (int i = 1; i < SpectrumTable.slotCount; ++i)
        EXPECT_NE(std::string(SpectrumTable.slots[i].columnTitle), "blank");
      EXPECT_EQ(ListEntryCount(), SpectrumTable.slotCount);
    }
  }
}

namespace {

// An instrument's text export, 260 to 190 nm, with an HT channel and the
// measurement notes that state the cell and the concentration.
std::string TextExport(const char* title, double scale, double offset) {
  std::string text = std::string("TITLE\t") + title +
                     "\r\nDATA TYPE\t\r\nORIGIN\tJASCO\r\nOWNER\t\r\nXUNITS\tNANOMETERS\r\nYUNITS\tCD [mdeg]\r\n"
                     "Y2UNITS\tHT [V]\r\nFIRSTX\t260.0000\r\nLASTX\t190.0000\r\nNPOINTS\t71\r\nXYDATA\r\n";
  std::vector<double> y = Band(scale, offset);
  for (int i = 70; i >= 0; --i) {
    char line[128];
    snprintf(line, sizeof line, "%.4f\t%.5f\t%.3f\r\n", 190.0 + i, y[static_cast<size_t>(i)] + 0.01 * (i % 3),
             300 + 2.0 * (70 - i));
    text += line;
  }
  return text +
         "\r\n##### Extended Information\r\n[Measurement Information]\r\n  Cell Length\t1 mm\r\n\r\n"
         "Concentration\t0.2 mg/ml\r\n";
}

}  // namespace

// The chain of a user in the window - a sample and its blank, subtract, zero,
// smooth, convert to delta epsilon - writes the very file velmora-cli
// process writes from the same files and steps.
TEST_F(DocumentStepsTest, TheWindowsChainGivesWhatTheCommandLineGives) {
  std::string sample = WriteFile("lib/sample.txt", TextExport("sample", 10, 1));
  std::string blank = WriteFile("lib/buffer.txt", TextExport("buffer", 0.05, 0.5));
  std::string cli = TempDir() + "/cli.spf";
  CliRun run = RunCli("process '" + sample + "' --subtract '" + blank +
                      "' --zero 250:260 --smooth 7:3 --to de --conc 0.2 --path 0.1 --mrw 110 -o '" + cli + "'");
  ASSERT_EQ(run.status, 0) << run.err;

  ASSERT_EQ(OpenDocumentPath(sample.c_str()), ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.header.statedCellLength, "1 mm");  // from the file's own notes
  DocumentHeader before = SpectrumTable.header;
  ASSERT_EQ(LoadDocumentFile(blank.c_str(), false), ImportResult::Loaded);
  SpectrumTable.header = before;
  SortSlotPoints();
  ComputeSummarizedSpectrum();
  for (int i = 1; i < SpectrumTable.slotCount; ++i) SpectrumTable.slots[i].shown = i == 1;
  QueueDialogScript("IDD_PROCESS_BLANK", [](Dialog* d) {
    headless::ChooseItem(d, kProcessBlankList, FindControlItem(d, kProcessBlankList, "buffer"));
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessBlank);
  QueueDialogScript("IDD_PROCESS_ZERO", [](Dialog* d) {
    PressButton(d, kProcessZeroHighest);  // off: the window typed below
    headless::TypeText(d, kProcessZeroFrom, "250");
    headless::TypeText(d, kProcessZeroTo, "260");
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessZero);
  QueueDialogScript("IDD_PROCESS_SMOOTH", [](Dialog* d) {
    headless::TypeText(d, kProcessSmoothWindow, "7");
    headless::TypeText(d, kProcessSmoothOrder, "3");
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessSmooth);
  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    char text[64];
    GetControlText(d, kProcessUnitsConcentration, text, sizeof text);
    EXPECT_STREQ(text, "0.2");
    GetControlText(d, kProcessUnitsPath, text, sizeof text);
    EXPECT_STREQ(text, "0.1");
    headless::TypeText(d, kProcessUnitsMrw, "110");
    headless::ChooseItem(d, kProcessUnitsTo, 2);
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessUnits);
  ASSERT_EQ(Messages(), "");
  ASSERT_EQ(SpectrumTable.slotCount, 2);  // the summarized spectrum and the sample's result
  std::string window = TempDir() + "/window.spf";
  ASSERT_EQ(SaveDocumentToPath(window.c_str()), 1);
  std::string a = ReadWholeFile(cli), b = ReadWholeFile(window);
  // The files differ only in their own names.
  for (size_t at; (at = b.find("window")) != std::string::npos;) b.replace(at, 6, "cli");
  EXPECT_EQ(a, b);
}

// A step changes its rows one after the other, so a table all but full is
// converted whole, and a full one is refused without a change.
TEST_F(DocumentStepsTest, AStepNeedsOneFreeSlotWhateverTheRows) {
  std::vector<double> x = Grid(200, 1, 3);
  const double f = 1 / 32982.0;
  for (int i = 0; i < kMaxSlots - 1; ++i) AddSlot(("c" + std::to_string(i)).c_str(), x, {1, 2, 3});
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "CD (mdeg)");
  ListSetCurrentRow(0);
  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    headless::ChooseItem(d, kProcessUnitsTo, 1);  // delta A: no sample needed
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessUnits);
  ASSERT_EQ(Messages(), "");
  ASSERT_EQ(SpectrumTable.slotCount, kMaxSlots - 1);
  EXPECT_EQ(Ys(kMaxSlots - 2), (std::vector<double>{1 * f, 2 * f, 3 * f}));
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Delta A");

  AddSlot("last", x, {1, 2, 3});
  QueueDialogScript("IDD_PROCESS_UNITS", [](Dialog* d) {
    headless::ChooseItem(d, kProcessUnitsTo, 0);
    PressButton(d, kProcessOk);
  });
  ProcessCommand(kCmdProcessUnits);
  EXPECT_EQ(Messages(), "Process: The table holds 2000 spectra already.\nNothing was added.|");
  EXPECT_EQ(Ys(0), (std::vector<double>{1 * f, 2 * f, 3 * f}));
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Delta A");
}
