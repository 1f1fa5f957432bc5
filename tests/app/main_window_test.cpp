// The main window's dispatch through the headless backend: list keys, clicks on
// the mark column, the cursor modes with the cross-hair, the settings commands,
// help, layout and repaints.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/plot.h"
#include "app/program_state.h"
#include "app_fixture.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/menus.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "prepare/process_commands.h"
#include "resources/menus.h"
#include "settings/app_settings.h"

namespace {

using MainWindowTest = VelmoraTest;
constexpr char kKey[] = "SOFTWARE\\Orvane\\TarskPlus";

// Collects the cross-hair lines in drawing order. Each cross-hair is a vertical line followed by a
// horizontal one, so two lines mean one drawn or erased and four mean an erase followed by a new
// one. The pointers refer into the canvas and do not outlive its operations.
std::vector<const CanvasOp*> XorLines(const Canvas& canvas) {
  std::vector<const CanvasOp*> out;
  for (const CanvasOp& op : canvas.ops)
    if (op.kind == CanvasOp::Line && op.xorMode) out.push_back(&op);
  return out;
}

// Row 0 of a Spectrum document and the rows of an Output document are kept, while a Data document
// may lose its first row too.
TEST_F(MainWindowTest, DeleteFollowsTheDocumentKind) {
  struct Case {
    DocumentKind kind;
    int row;
    bool deleted;
  } cases[] = {{DocumentKind::Spectrum, 0, false},
               {DocumentKind::Spectrum, 1, true},
               {DocumentKind::Data, 0, true},
               {DocumentKind::Output, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.row);
    CloseDocument(true);
    // Cleared so that a modified flag found below comes from this case's deletion and not from the
    // previous one.
    SpectrumTable.modified = 0;
    MakeDocument(c.kind, 3);
    ListSetCurrentRow(c.row);
    // Key 46 is DELETE. The result -2 says that the key was dealt with, and it is returned even
    // when the row may not be deleted.
    EXPECT_EQ(SpectrumListKey(46), -2);
    EXPECT_EQ(SpectrumTable.slotCount, c.deleted ? 2 : 3);
    EXPECT_EQ(ListEntryCount(), SpectrumTable.slotCount);
    EXPECT_EQ(SpectrumTable.modified, c.deleted ? 1 : 0);
    EXPECT_EQ(ListCurrentRow(), c.row);
    if (c.deleted) {
      // The rows behind the deleted one move up: after deleting row 1 of three, slot 1 carries the
      // label "row 2".
      EXPECT_STREQ(SpectrumTable.slots[c.row].label, ("row " + std::to_string(c.row + 1)).c_str());
    }
  }
}

TEST_F(MainWindowTest, DeletingTheLastRowEmptiesTheList) {
  MakeDocument(DocumentKind::Data, 2);
  ListSetCurrentRow(1);
  // Makes the row about to be deleted the head of the draw list. The list must be rebuilt with the
  // deletion, or its entry would name a slot that is no longer there.
  DrawList[0] = 1;
  DrawListLead = 1;
  SpectrumListKey(46);
  EXPECT_EQ(ListCurrentRow(), 0);  // the new last row
  EXPECT_EQ(DrawList[0], 0);
  SpectrumListKey(46);
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  EXPECT_EQ(ListEntryCount(), 0);
  EXPECT_EQ(ListCurrentRow(), -1);
  EXPECT_EQ(DrawListLead, 0);
  headless::PaintPane();
  EXPECT_TRUE(OpsOf(headless::PaneCanvas(), CanvasOp::Polyline).empty());
  // Without a current row DELETE does nothing at all.
  int repaints = headless::RepaintCount();
  SpectrumListKey(46);
  EXPECT_EQ(headless::RepaintCount(), repaints);
}

TEST_F(MainWindowTest, SpaceTogglesOnlyDrawableRows) {
  SpectrumTable.documentKind = DocumentKind::Output;
  MakeSlot(0, SlotKind::OutputText, {}, "trace", 0);
  MakeSlot(1, SlotKind::OutputCurve, {{190, 0}, {200, 1}}, "curve", 0);
  ListSetCurrentRow(0);
  // Key 32 is the space bar. A text slot has no curve to show, so its flag stays 0 although the
  // key counts as handled.
  EXPECT_EQ(SpectrumListKey(32), -2);
  EXPECT_EQ(SpectrumTable.slots[0].shown, 0);
  ListSetCurrentRow(1);
  SpectrumListKey(32);
  EXPECT_EQ(SpectrumTable.slots[1].shown, 1);
  SpectrumListKey(32);
  EXPECT_EQ(SpectrumTable.slots[1].shown, 0);
  EXPECT_EQ(SpectrumListKey(40), -1);  // other keys: the list's own handling
}

TEST_F(MainWindowTest, ClickInTheMarkColumnTogglesTheRowUnderTheMouse) {
  MakeDocument(DocumentKind::Data, 5);
  headless::SetListTopIndex(2);
  ListSetCurrentRow(3);
  // Rows are 16 pixels high, so y 19 falls in the second visible row; with row 2 at the top that
  // is row 3. An x of 5 lies inside the mark column, which is 16 wide.
  headless::SetListMouse({5, 16 + 3});  // second visible row: 2 + 1
  SpectrumListSelectionChanged();
  EXPECT_EQ(SpectrumTable.slots[3].shown, 1);
  EXPECT_EQ(DrawListLead, 1);
  EXPECT_EQ(DrawList[0], 3);
  // Beyond the mark column (two widths of "0") only the selection follows.
  headless::SetListMouse({16, 3});
  SpectrumListSelectionChanged();
  EXPECT_EQ(SpectrumTable.slots[2].shown, 0);
  ListSetCurrentRow(-1);
  SpectrumListSelectionChanged();
  // Without a current row no curve is drawn ahead of the ticked ones.
  EXPECT_EQ(DrawListLead, 0);
}

TEST_F(MainWindowTest, CurrentRowIsDrawnFirstInBlackAheadOfTickedRows) {
  MakeDocument(DocumentKind::Data, 3);
  SpectrumTable.slots[1].shown = 1;
  SpectrumTable.slots[2].shown = 1;
  ListSetCurrentRow(2);
  // An x of 100 is beyond the mark column, so the selection change leaves row 2 ticked.
  headless::SetListMouse({100, 3});
  SpectrumListSelectionChanged();
  headless::PaintPane();
  // Slot 2 twice (black as the head, green as the second ticked row), slot 1 red.
  const Canvas& pane = headless::PaneCanvas();
  EXPECT_EQ(CurvesIn(pane, CurvePalette[0]).size(), 1u);
  EXPECT_EQ(CurvesIn(pane, CurvePalette[1]).size(), 1u);
  EXPECT_EQ(CurvesIn(pane, CurvePalette[2]).size(), 1u);
  // Equal points show that the black and the green curve are both slot 2.
  EXPECT_EQ(CurvesIn(pane, CurvePalette[0])[0]->points, CurvesIn(pane, CurvePalette[2])[0]->points);
}

TEST_F(MainWindowTest, CursorModesDriveTheCrossHair) {
  MakeDocument(DocumentKind::Data, 1);
  SpectrumTable.slots[0].shown = 1;
  headless::SetPaneMouse({100, 50});

  // Mode No: neither commands nor mouse movement draw a cross-hair.
  MainWindowCommand(kCmdSave);
  MainWindowMouseMoved();
  headless::PaintPane();
  EXPECT_TRUE(XorLines(headless::PaneCanvas()).empty());

  MainWindowCommand(kCmdCursorIndependent);
  EXPECT_TRUE(CursorActive);
  // The setting holds the command's own number, 124 for Independent and 125 for No, both in memory
  // and in the store.
  EXPECT_EQ(AppSettings.CursorDisplayMode, kCmdCursorIndependent);
  EXPECT_TRUE(MenuItemChecked(kCmdCursorIndependent));
  EXPECT_FALSE(MenuItemChecked(kCmdCursorNo));
  uint32_t stored = 0;
  EXPECT_TRUE(SettingsReadDword(kKey, "CursorDisplayMode", &stored));
  EXPECT_EQ(stored, 124u);

  headless::PaintPane();
  auto lines = XorLines(headless::PaneCanvas());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->points, (std::vector<CanvasPoint>{{100, 0}, {100, 335}}));
  EXPECT_EQ(lines[1]->points, (std::vector<CanvasPoint>{{0, 50}, {515, 50}}));
  EXPECT_EQ(lines[0]->penStyle, PenStyle::Dot);
  EXPECT_TRUE(CursorShown);

  // Moving the mouse: the old cross-hair is drawn again (erased) before the new
  // one, and the plot is not rebuilt.
  headless::SetPaneMouse({120, 60});
  // The flag limits the next paint to the cross-hair and read-out. It is taken back right after,
  // so that later paints build the whole plot again.
  CursorOnlyRepaint = true;
  headless::PaintPane();
  CursorOnlyRepaint = false;
  lines = XorLines(headless::PaneCanvas());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]->points[0].x, 100);
  EXPECT_EQ(lines[2]->points[0].x, 120);
  // Only the area under the previous read-out is restored from the kept plot,
  // then the new read-out is drawn as text alone.
  auto copies = OpsOf(headless::PaneCanvas(), CanvasOp::Copy);
  ASSERT_EQ(copies.size(), 1u);
  const CanvasOp* readout = FindText(headless::PaneCanvas(), "X=200.3 Y=2.7");
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->transparent);
  // The read-out has 13 characters of 8 pixels each, so its right end lies 104 pixels from its
  // start.
  EXPECT_EQ(copies[0]->points[1].x, readout->points[0].x + 8 * 13);  // the earlier text ended where this one does
  EXPECT_EQ(copies[0]->points[0].y, readout->points[0].y);

  // On the pane's border nothing is drawn.
  headless::SetPaneMouse({0, 60});
  headless::PaintPane();
  EXPECT_EQ(XorLines(headless::PaneCanvas()).size(), 2u);  // only the old one, erased
  EXPECT_FALSE(CursorShown);
  // With CursorShown false there is nothing left to erase; another XOR pass here would bring the
  // old cross-hair back.
  headless::PaintPane();
  EXPECT_TRUE(XorLines(headless::PaneCanvas()).empty());

  // Back to No: the command leaves the cross-hair off.
  MainWindowCommand(kCmdCursorNo);
  EXPECT_FALSE(CursorActive);
  EXPECT_TRUE(SettingsReadDword(kKey, "CursorDisplayMode", &stored));
  EXPECT_EQ(stored, 125u);
}

// Each command sets the number, its text and the command itself, which must agree with each other.
// The store receives the text, so 1 is kept as "1.0".
TEST_F(MainWindowTest, ThresholdCommandsStoreTheStep) {
  struct Case {
    int command;
    double value;
    const char* text;
  } cases[] = {{kCmdThreshold01, 0.1, "0.1"}, {kCmdThreshold02, 0.2, "0.2"}, {kCmdThreshold05, 0.5, "0.5"},
               {kCmdThreshold1, 1.0, "1.0"},  {kCmdThreshold2, 2.0, "2.0"},  {kCmdThreshold5, 5.0, "5.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    MainWindowCommand(c.command);
    EXPECT_EQ(AppSettings.DataFileThreshold, c.value);
    EXPECT_STREQ(AppSettings.DataFileThresholdText, c.text);
    EXPECT_EQ(AppSettings.DataFileThresholdCommand, c.command);
    char stored[16] = "";
    EXPECT_TRUE(SettingsReadString(kKey, "Wavelengthstep", stored, sizeof stored));
    EXPECT_STREQ(stored, c.text);
    int checked = 0;
    // Counts the marks over all six threshold items, so a mark left from the previous case would
    // make the sum 2.
    for (int m : {127, 128, 129, 130, 131, 132}) checked += MenuItemChecked(m) ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(MenuItemChecked(c.command));
  }
}

TEST_F(MainWindowTest, ShowHtChannelTogglesAndIsStored) {
  // Starts at a value that is neither 0 nor 1, so a read that failed to fill it could not pass for
  // a stored choice.
  uint32_t stored = 7;
  EXPECT_FALSE(MenuItemChecked(kCmdProcessShowHt));
  for (uint32_t expected : {1u, 0u}) {
    MainWindowCommand(kCmdProcessShowHt);
    EXPECT_EQ(PlotShowHt, static_cast<int>(expected));
    EXPECT_EQ(MenuItemChecked(kCmdProcessShowHt), expected == 1);
    EXPECT_TRUE(SettingsReadDword(kProcessKey, "ShowHT", &stored));
    EXPECT_EQ(stored, expected);
  }
}

TEST_F(MainWindowTest, TheHtChoiceIsRestoredAtTheStart) {
  for (uint32_t stored : {1u, 0u}) {
    SCOPED_TRACE(stored);
    ResetProgramState();
    SettingsCreateKey(kProcessKey);
    // Written before StartProgram, because the start is what carries the stored choice over to the
    // plot and the menu mark.
    SettingsWriteDword(kProcessKey, "ShowHT", stored);
    ASSERT_EQ(StartProgram(), 0);
    EXPECT_EQ(PlotShowHt, static_cast<int>(stored));
    EXPECT_EQ(MenuItemChecked(kCmdProcessShowHt), stored == 1);
  }
}

// A reference is the help file's path followed by "::/" and the topic. The first two requests come
// before a path is set and begin with "::"; the third carries the path in front.
TEST_F(MainWindowTest, HelpOpensTheIndexAndTheMenuTopic) {
  MainWindowCommand(kCmdHelpIndex);
  MainWindowHelpKey();
  snprintf(AppSettings.HelpFilePath, kTextSize, "/usr/share/help/velmora");
  MainWindowHelpKey();
  auto& requests = headless::HelpRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].reference, "::/Main_menu.htm");
  EXPECT_EQ(requests[0].command, HelpCommand::DisplayToc);
  EXPECT_EQ(requests[1].reference, "::/Using_the_menu.htm");
  EXPECT_EQ(requests[1].command, HelpCommand::DisplayTopic);
  EXPECT_EQ(requests[2].reference, "/usr/share/help/velmora::/Using_the_menu.htm");
}

TEST_F(MainWindowTest, LayoutKeepsWholeListRows) {
  ChildLayout c = LayoutMainWindow(630, 441, 16);
  // A quarter of 441 is 110.25: six rows of 16 (96).
  EXPECT_EQ(c.paneX, 5);
  EXPECT_EQ(c.paneY, 5);
  EXPECT_EQ(c.paneWidth, 620);
  // The list takes 96 pixels and the top margin 5, which leaves 340 for the pane. The list starts
  // at 352, so it can be at most 89 high.
  EXPECT_EQ(c.paneHeight, 441 - 96 - 5);
  EXPECT_EQ(c.listY, 441 - 96 + 7);
  EXPECT_EQ(c.listWidth, 620);
  EXPECT_LE(c.listY + c.listHeight, 441);
  // A window smaller than its margins and a row height of 0 must neither divide by zero nor yield
  // negative sizes.
  ChildLayout tiny = LayoutMainWindow(3, 2, 0);
  EXPECT_GE(tiny.paneWidth, 0);
  EXPECT_GE(tiny.listHeight, 0);
}

TEST_F(MainWindowTest, MaximisingRepaintsTwiceMore) {
  int before = headless::RepaintCount();
  MainWindowResized(true);
  // Four paints follow but the count grows by only 3 in all, so the extra repaints come to an end
  // instead of each paint asking for another.
  for (int i = 0; i < 4; ++i) headless::PaintPane();
  EXPECT_EQ(headless::RepaintCount(), before + 3);
}

}  // namespace
