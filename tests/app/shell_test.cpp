// The shell around the plot through the headless backend: the Help menu's boxes,
// printing one page, saving the plot as a picture, the recent-files list and
// files dropped on the window.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/file_drop.h"
#include "app/help_menu.h"
#include "app/list_rows.h"
#include "app/main_window.h"
#include "app/plot.h"
#include "app/plot_export.h"
#include "app/printing.h"
#include "app/program_state.h"
#include "app_fixture.h"
#include "document/recent_files.h"
#include "files/file_commands.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_printer.h"
#include "platform/menus.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "resources/export_plot_dialog.h"
#include "resources/menus.h"
#include "settings/app_settings.h"

namespace {

class ShellTest : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    headless::ResetPrinter();
  }
  void TearDown() override {
    headless::ResetPrinter();
    VelmoraTest::TearDown();
  }
};

TEST_F(ShellTest, HelpMenuBoxesHaveTheirTexts) {
  MainWindowCommand(kCmdKeyboard);
  MainWindowCommand(kCmdAbout);
  const auto& shown = headless::RecordedMessages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Tarsk+ Brief Keyboard Guide");
  EXPECT_EQ(shown[0].text,
            "Cursor keys\t- Selects a file from the list\nDEL\t\t- Deletes the selected spectrum\n"
            "SPACE\t\t- Selects the spectrum for display and/or print\n\nMouse double click or ENTER - \n"
            "\t\tGives extra functionality on spectrum, like:\n\t\tDisplays textual data in output files\n"
            "\t\tSets spectrum or Gaussian component parameters\n\nSee the documentation for more details.");
  EXPECT_EQ(shown[0].icon, MessageIcon::None);
  EXPECT_EQ(shown[1].caption, "About the program");
  EXPECT_EQ(shown[1].icon, MessageIcon::None);
  // Banner, empty line, credits, empty line, the compilation date as "Aug  4 2022".
  EXPECT_TRUE(std::regex_match(shown[1].text, std::regex("Velmora System 32\t bit V2\\.30\n\n([^\n]+\n)+\n"
                                                         "Compilation time: [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
      << shown[1].text;
  // The bundled reference set is credited.
  EXPECT_NE(shown[1].text.find("SP175: Lees et al., Bioinformatics 22 (2006) 1955"), std::string::npos);
  EXPECT_NE(shown[1].text.find("PCDDB"), std::string::npos);
}

// A spectrum document of n ticked curves with a known header.
void MakeTickedDocument(int n) {
  MakeDocument(DocumentKind::Data, n);
  for (int i = 0; i < n; ++i) SpectrumTable.slots[i].shown = 1;
  CopyText(SpectrumTable.header.fileName, kTextSize, "/data/m.dat");
  CopyText(SpectrumTable.header.owner, kTextSize, "Ann");
  CopyText(SpectrumTable.header.solvent, kTextSize, "Water");
  CopyText(SpectrumTable.header.concentration, kTextSize, "1 mM");
  CopyText(SpectrumTable.header.substance, kTextSize, "Lysozyme");
  CopyText(SpectrumTable.header.annotation, kTextSize, "pH 7");
}

TEST_F(ShellTest, PrintRefusesWithoutTickedSlotsAndStopsOnCancel) {
  MakeDocument(DocumentKind::Data, 2);  // none ticked, the current row alone does not count
  ListSetCurrentRow(0);
  DrawListLead = 1;
  MainWindowCommand(kCmdPrint);
  EXPECT_EQ(Messages(), "Printing: No spectrum selected|");
  EXPECT_EQ(headless::PrintDialogCount(), 0);

  SpectrumTable.slots[1].shown = 1;
  headless::QueuePrintAnswer(false);
  MainWindowCommand(kCmdPrint);
  EXPECT_EQ(headless::PrintDialogCount(), 1);
  EXPECT_TRUE(headless::PrintedPages().empty());
  EXPECT_EQ(Messages(), "Printing: No spectrum selected|");
}

TEST_F(ShellTest, PrintedPageHasHeaderPlotAndLegend) {
  struct Case {
    int width, height, usedHeight;
  } cases[] = {{800, 1100, 550}, {1100, 800, 800}};  // portrait: the upper half only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    headless::PrintedPages().clear();
    ResetProgramState();
    MakeTickedDocument(23);
    headless::QueuePrintAnswer(true, c.width, c.height);
    PrintPlot();
    ASSERT_EQ(headless::PrintedPages().size(), 1u);
    const headless::PrintedPage& page = headless::PrintedPages()[0];
    EXPECT_EQ(page.documentName, "/data/m.dat");
    const Canvas& canvas = page.canvas;
    std::vector<const CanvasOp*> texts = OpsOf(canvas, CanvasOp::Text);
    ASSERT_GE(texts.size(), 4u);
    const char* header[] = {"Filename: /data/m.dat,       Owner: Ann", "Solvent: Water       Concentration: 1 mM",
                            "Substance: Lysozyme", "Annotation: pH 7"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(texts[static_cast<size_t>(i)]->text, header[i]);
      EXPECT_EQ(texts[static_cast<size_t>(i)]->points[0], (CanvasPoint{0, 16 * i}));
    }
    // The plot's frame between the header and the legend's n + 1 lines.
    int bottom = c.usedHeight - 16 * 24;
    std::vector<const CanvasOp*> frames = OpsOf(canvas, CanvasOp::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->points[0], (CanvasPoint{0, 64}));
    EXPECT_EQ(frames[0]->points[1], (CanvasPoint{c.width, bottom}));
    // Legend: strokes of width 16 / 3 from x 0 to 5 "0" widths, labels at 6; colours repeat after 22.
    std::vector<const CanvasOp*> strokes;
    for (const CanvasOp* op : OpsOf(canvas, CanvasOp::Line))
      if (op->penWidth == 5) strokes.push_back(op);
    ASSERT_EQ(strokes.size(), 23u);
    EXPECT_EQ(strokes[0]->points[0], (CanvasPoint{0, bottom + 8 + 5}));
    EXPECT_EQ(strokes[0]->points[1], (CanvasPoint{40, bottom + 8 + 5}));
    EXPECT_EQ(strokes[22]->points[0].y, bottom + 8 + 22 * 16 + 5);
    EXPECT_EQ(strokes[1]->penColor, CurvePalette[1]);
    EXPECT_EQ(strokes[22]->penColor, CurvePalette[0]);
    const CanvasOp* label = FindText(canvas, "row 22");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->points[0], (CanvasPoint{48, bottom + 8 + 22 * 16}));
    // The 23rd curve is drawn in the first colour again, as in the legend.
    EXPECT_EQ(CurvesIn(canvas, CurvePalette[0]).size(), 2u);
  }
}

// A writer that keeps what it was given instead of writing a file.
struct CapturedPicture {
  int calls = 0;
  PictureFormat format{};
  int width = 0, height = 0;
  std::string path;
  Canvas recording;
};

void CapturePictures(CapturedPicture* into, bool succeed = true) {
  headless::SetPictureWriter([into, succeed](const Canvas& r, PictureFormat f, int w, int h, const char* path) {
    into->calls++;
    into->format = f;
    into->width = w;
    into->height = h;
    into->path = path;
    into->recording = r;
    return succeed;
  });
}

TEST_F(ShellTest, ExportAsksTheSizeThenTheFileAndDrawsPlotAndLegend) {
  MakeTickedDocument(2);
  CapturedPicture picture;
  CapturePictures(&picture);
  headless::QueueDialogScript("IDD_EXPORT_PLOT", [](Dialog* d) {
    EXPECT_EQ(IsControlEnabled(d, kExportWidthEdit), true);
    headless::TypeText(d, kExportWidthEdit, "99");  // too small: refused, the dialog stays
    headless::PressButton(d, 1);
    headless::TypeText(d, kExportWidthEdit, "640");
    headless::TypeText(d, kExportHeightEdit, "480");
    headless::PressButton(d, 1);
  });
  // No picture extension typed: the chosen filter's (SVG) is added.
  headless::QueueFileChoice("Export plot", {{FileChooserOutcome::Chosen, TempDir() + "/figure", 2, 0}});
  MainWindowCommand(kCmdExportPlot);
  EXPECT_EQ(Messages(), "Export plot: Width and height must be whole numbers of pixels from 100 to 10000.|");
  ASSERT_EQ(picture.calls, 1);
  EXPECT_EQ(picture.path, TempDir() + "/figure.svg");
  EXPECT_EQ(picture.format, PictureFormat::Svg);
  EXPECT_EQ(picture.width, 640);
  const auto& chooser = headless::RecordedFileChoosers().at(0);
  EXPECT_EQ(chooser.initialFileName, "m.png");
  EXPECT_EQ(chooser.filters.size(), 3u);
  // White ground, the framed plot above a legend of n + 1 lines, both curves.
  const Canvas& r = picture.recording;
  ASSERT_FALSE(r.ops.empty());
  EXPECT_EQ(r.ops[0].kind, CanvasOp::FillRect);
  std::vector<const CanvasOp*> frames = OpsOf(r, CanvasOp::Rectangle);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->points[1], (CanvasPoint{640, 480 - 16 * 3}));
  EXPECT_EQ(CurvesIn(r, CurvePalette[1]).size(), 1u);
  EXPECT_NE(FindText(r, "row 1"), nullptr);

  // The size is remembered for the next export; a failed write is reported.
  CapturePictures(&picture, false);
  headless::QueueDialogScript("IDD_EXPORT_PLOT", [](Dialog* d) {
    char text[16];
    GetControlText(d, kExportHeightEdit, text, sizeof text);
    EXPECT_STREQ(text, "480");
    headless::PressButton(d, 1);
  });
  headless::QueueChosenFile("Export plot", TempDir() + "/figure.PDF");
  headless::ResetMessages();
  MainWindowCommand(kCmdExportPlot);
  EXPECT_EQ(picture.format, PictureFormat::Pdf);
  EXPECT_EQ(Messages(), "Export plot: Can't write file: " + TempDir() + "/figure.PDF.|");
}

TEST_F(ShellTest, FigureLegendKeepsToTheLowerHalf) {
  MakeTickedDocument(40);
  CapturedPicture picture;
  CapturePictures(&picture);
  PlotCurves curves = ShownPlotCurves();
  ASSERT_EQ(curves.slots.size(), 40u);
  ASSERT_EQ(ExportPlotFile("x.png", PictureFormat::Png, 400, 300, curves), ExportResult::Written);
  // 150 / 16 = 9 lines: 7 labels and "and 33 more".
  EXPECT_NE(FindText(picture.recording, "row 6"), nullptr);
  EXPECT_EQ(FindText(picture.recording, "row 7"), nullptr);
  EXPECT_NE(FindText(picture.recording, "and 33 more"), nullptr);
  EXPECT_EQ(OpsOf(picture.recording, CanvasOp::Rectangle)[0]->points[1].y, 300 - 16 * 9);
}

// The colour of a row's curve and legend stroke on paper and in a picture is the
// colour of its swatch in the list, and each row is in the legend once.
TEST_F(ShellTest, EachRowHasOneColourOnScreenPaperAndPicture) {
  struct Case {
    int current;  // -1: no current row
    std::vector<int> ticked;
    std::vector<int> legendSlots;  // the picture's legend, in order
  } cases[] = {
      {0, {1, 2}, {0, 1, 2}},  // current row unticked: black, then the ticked rows
      {2, {0, 2}, {0, 2}},     // current row ticked: listed once, in its swatch colour
      {-1, {0, 2}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    ResetProgramState();
    headless::PrintedPages().clear();
    MakeDocument(DocumentKind::Spectrum, 3);
    for (int s : c.ticked) SpectrumTable.slots[s].shown = 1;
    ListSetCurrentRow(c.current);
    DrawListLead = c.current >= 0 ? 1 : 0;

    auto strokesOf = [](const Canvas& canvas) {
      std::vector<const CanvasOp*> strokes;
      for (const CanvasOp* op : OpsOf(canvas, CanvasOp::Line))
        if (op->penWidth == 5) strokes.push_back(op);
      return strokes;
    };
    CapturedPicture picture;
    CapturePictures(&picture);
    ASSERT_EQ(ExportPlotFile("x.png", PictureFormat::Png, 600, 400, ShownPlotCurves()), ExportResult::Written);
    std::vector<const CanvasOp*> strokes = strokesOf(picture.recording);
    ASSERT_EQ(strokes.size(), c.legendSlots.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
      int slot = c.legendSlots[i];
      CanvasColor expected = SpectrumTable.slots[slot].shown ? CurvePalette[ListRowColourIndex(slot)] : kBlack;
      EXPECT_EQ(strokes[i]->penColor, expected) << "slot " << slot;
      EXPECT_EQ(CurvesIn(picture.recording, expected).size(), 1u) << "slot " << slot;
    }

    headless::QueuePrintAnswer(true, 1100, 800);
    PrintPlot();
    ASSERT_EQ(headless::PrintedPages().size(), 1u);
    const Canvas& page = headless::PrintedPages()[0].canvas;
    strokes = strokesOf(page);
    ASSERT_EQ(strokes.size(), c.ticked.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
      CanvasColor expected = CurvePalette[ListRowColourIndex(c.ticked[i])];
      EXPECT_EQ(strokes[i]->penColor, expected);
      EXPECT_EQ(CurvesIn(page, expected).size(), 1u);
    }
  }
}

// Paper and pictures show the range the window shows, zoomed or not; the reset
// command shows everything again.
TEST_F(ShellTest, PaperAndPictureShowTheZoomedRange) {
  MakeTickedDocument(2);  // 190..250 nm
  PlotZoomState = {true, 205, 235, 0, 5};
  CapturedPicture picture;
  CapturePictures(&picture);
  ASSERT_EQ(ExportPlotFile("x.png", PictureFormat::Png, 600, 400, ShownPlotCurves()), ExportResult::Written);
  headless::QueuePrintAnswer(true, 1100, 800);
  PrintPlot();
  ASSERT_EQ(headless::PrintedPages().size(), 1u);
  for (const Canvas* c : {&picture.recording, &headless::PrintedPages()[0].canvas}) {
    auto labels = TextsAt(*c, TextAlign::Center, false);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front()->text, " 205.0 ");
    EXPECT_EQ(labels.back()->text, " 230.0 ");
  }
  MainWindowCommand(kCmdResetZoom);
  EXPECT_FALSE(PlotZoomState.active);
}

TEST_F(ShellTest, WithoutAPictureWriterThereAreNoPictures) {
  MakeTickedDocument(1);
  EXPECT_EQ(ExportPlotFile("x.png", PictureFormat::Png, 400, 300, ShownPlotCurves()), ExportResult::NoPictures);
  PictureFormat format;
  EXPECT_TRUE(PictureFormatOfPath("/a.b/Figure.Svg", &format));
  EXPECT_EQ(format, PictureFormat::Svg);
  EXPECT_FALSE(PictureFormatOfPath("/a.png/figure", &format));
  EXPECT_FALSE(PictureFormatOfPath("figure.jpeg", &format));
}

TEST_F(ShellTest, RecentFilesKeepTheLastEightNewestFirst) {
  std::string spectrum = ReadWholeFile(TestDataPath("document/data_only.spf"));
  std::vector<std::string> paths;
  for (int i = 0; i < 9; ++i) paths.push_back(WriteFile("s" + std::to_string(i) + ".spf", spectrum));
  // Before start-up (velmora-cli, tests): opening leaves no trace.
  OpenDocumentPath(paths[0].c_str());
  EXPECT_TRUE(RecentFiles().empty());

  EnableRecentFiles();
  EXPECT_EQ(MenuItemText(kCmdRecentFile1), "(none)");
  EXPECT_FALSE(MenuItemEnabled(kCmdRecentFile1));
  EXPECT_FALSE(MenuItemVisible(kCmdRecentFile1 + 1));
  for (const std::string& path : paths) {
    headless::QueueChosenFile("Open file", path);
    MainWindowCommand(kCmdOpen);
  }
  headless::QueueChosenFile("Open file", paths[3]);  // opened again: back to the top
  MainWindowCommand(kCmdOpen);
  std::vector<std::string> expected = {paths[3], paths[8], paths[7], paths[6], paths[5], paths[4], paths[2], paths[1]};
  EXPECT_EQ(RecentFiles(), expected);
  EXPECT_EQ(MenuItemText(kCmdRecentFile1 + 1), "&2 " + paths[8]);
  EXPECT_TRUE(MenuItemVisible(kCmdRecentFile1 + 7));

  // Choosing an entry opens it; an entry whose file is gone is reported and dropped,
  // and the open document stays.
  MainWindowCommand(kCmdRecentFile1 + 7);
  EXPECT_STREQ(SpectrumTable.header.fileName, paths[1].c_str());
  EXPECT_EQ(RecentFiles()[0], paths[1]);
  ASSERT_EQ(remove(paths[2].c_str()), 0);
  MainWindowCommand(kCmdRecentFile1 + 7);
  EXPECT_EQ(Messages(), "Open: Can't open file: " + paths[2] + ".|");
  EXPECT_STREQ(SpectrumTable.header.fileName, paths[1].c_str());
  EXPECT_EQ(RecentFiles().size(), 7u);
  EXPECT_FALSE(MenuItemVisible(kCmdRecentFile1 + 7));
}

TEST_F(ShellTest, DroppedFilesOpenOrJoinTheOpenDataMatrix) {
  // The components in the matrix's unit: a file in another one is not added.
  std::string text = ReadWholeFile(TestDataPath("document/components.spf"));
  size_t at = text.find("Molar ellipticity");
  ASSERT_NE(at, std::string::npos);
  std::string components = WriteFile("components.spf", text.replace(at, 17, "Delta epsilon"));
  std::string matrix = TestDataPath("document/matrix3.dat");
  // No document: the first file opens as Open does, the rest join it.
  DropFiles({matrix, components});
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_STREQ(SpectrumTable.header.fileName, matrix.c_str());
  int afterOpen = SpectrumTable.slotCount;
  EXPECT_GT(afterOpen, 3);
  EXPECT_EQ(SpectrumTable.modified, 1);
  EXPECT_EQ(ListCurrentRow(), 0);
  // An open data matrix takes every dropped file; one that cannot be read is reported and skipped.
  std::string missing = TempDir() + "/missing.spf";
  DropFiles({components, missing, components});
  EXPECT_GT(SpectrumTable.slotCount, afterOpen);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_FALSE(headless::RecordedMessages().empty());
}

// The Open command closes the document before it reads the file; a recent file
// or a dropped one that turns out empty or cut short leaves the document open.
TEST_F(ShellTest, AnEmptyOrCutShortFileKeepsTheDocumentUnlessOpenClosedIt) {
  std::string components = TestDataPath("document/components.spf");
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"empty.spf", "", "is empty."},
      {"cut.spf", "[Parameters]\r\nIdenti", "is cut short:\nit ends within its first lines."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = WriteFile(c.name, c.text);
    for (int route = 0; route < 3; ++route) {
      ResetProgramState();
      ASSERT_EQ(OpenDocumentPath(components.c_str()), ImportResult::Loaded);
      int slots = SpectrumTable.slotCount;
      headless::ResetMessages();
      if (route == 0) {
        EnableRecentFiles();
        AddRecentFile(path.c_str());
        OpenRecentFile(0);
      } else if (route == 1) {
        DropFiles({path});
      } else {
        headless::QueueChosenFile("Open file", path);
        OpenCommand();
      }
      EXPECT_EQ(Messages("\n"), "Open: File " + path + " " + c.message + "\nLoading aborted.\n");
      EXPECT_EQ(SpectrumTable.slotCount, route == 2 ? 0 : slots) << route;
    }
  }
}

}  // namespace
