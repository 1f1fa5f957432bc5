// The four menu sets: the popups after "&File" and the commands each enables.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/menu_sets.h"
#include "platform/menus.h"
#include "resources/menus.h"
#include "test_support.h"

namespace {

using MenuSetsTest = VelmoraTest;

std::vector<std::string> BarTexts() {
  std::vector<std::string> out;
  for (int i = 0; i < MenuBarCount(); ++i) out.push_back(MenuBarText(i));
  return out;
}

TEST_F(MenuSetsTest, StatesFollowTheDocumentKind) {
  struct Case {
    DocumentKind kind;
    bool popups[6];  // Spectrum Editor, Data Matrix, Process, Job Control, Options, Help
    bool tarsk, mixfit, testgen, save, saveAs, append, saveAppended;
  } cases[] = {
      {DocumentKind::None, {false, false, false, false, true, true}, false, false, false, false, false, false, false},
      {DocumentKind::Spectrum, {true, false, true, true, true, true}, false, true, false, true, true, false, false},
      {DocumentKind::Data, {false, true, true, true, true, true}, true, true, true, true, true, true, true},
      {DocumentKind::Output, {false, false, false, false, true, true}, false, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ApplyMenuSet(c.kind);
    ApplyMenuSet(c.kind);  // twice: still one copy of each popup
    EXPECT_EQ(BarTexts(), (std::vector<std::string>{"&File", "&Spectrum Editor", "&Data Matrix", "&Process",
                                                    "&Job Control", "&Options", "&Help"}));
    EXPECT_TRUE(MenuBarEnabled(0));
    for (int p = 0; p < 6; ++p) EXPECT_EQ(MenuBarEnabled(p + 1), c.popups[p]) << p;
    EXPECT_EQ(MenuItemEnabled(kCmdTarsk), c.tarsk);
    EXPECT_EQ(MenuItemEnabled(kCmdMixfit), c.mixfit);
    EXPECT_EQ(MenuItemEnabled(kCmdTestgen), c.testgen);
    // The unfolding fit and the singular values read the spectra of either kind of document.
    const bool spectra = c.kind == DocumentKind::Spectrum || c.kind == DocumentKind::Data;
    EXPECT_EQ(MenuItemEnabled(kCmdUnfold), spectra);
    EXPECT_EQ(MenuItemEnabled(kCmdSvd), spectra);
    EXPECT_EQ(MenuItemEnabled(kCmdSave), c.save);
    EXPECT_EQ(MenuItemEnabled(kCmdSaveAs), c.saveAs);
    EXPECT_EQ(MenuItemEnabled(kCmdAppendData), c.append);
    EXPECT_EQ(MenuItemEnabled(kCmdSaveAppended), c.saveAppended);
    for (int never : {kCmdNew, kCmdOpen, kCmdClose, kCmdPrint, kCmdExit, kCmdSolvents, kCmdCursorData,
                      kCmdThreshold5, kCmdHelpIndex, kCmdAbout})
      EXPECT_TRUE(MenuItemEnabled(never)) << never;
    EXPECT_EQ(CurrentMenuSet(), c.kind);
  }
}

TEST_F(MenuSetsTest, CheckMarksSurviveAChangeOfSet) {
  EXPECT_TRUE(MenuItemChecked(kCmdCursorNo));
  EXPECT_TRUE(MenuItemChecked(kCmdThreshold1));
  MenuCheckItem(kCmdCursorNo, false);
  MenuCheckItem(kCmdCursorData, true);
  ApplyMenuSet(DocumentKind::Data);
  ApplyMenuSet(DocumentKind::None);
  EXPECT_TRUE(MenuItemChecked(kCmdCursorData));
  EXPECT_FALSE(MenuItemChecked(kCmdCursorNo));
}

TEST_F(MenuSetsTest, TablesHoldEveryCommandOnce) {
  std::vector<int> seen;
  for (int t = 0; t < kMenuTableCount; ++t) {
    const MenuTable& table = GetMenuTable(static_cast<MenuId>(t));
    EXPECT_EQ(table.id, static_cast<MenuId>(t));
    int depth = 0;
    for (int i = 0; i < table.count; ++i) {
      const MenuEntry& e = table.entries[i];
      if (e.kind == MenuEntry::PopupBegin) depth++;
      if (e.kind == MenuEntry::PopupEnd) depth--;
      EXPECT_GE(depth, 0);
      if (e.kind == MenuEntry::Item) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), e.command), 0) << e.command;
        seen.push_back(e.command);
      }
    }
    EXPECT_EQ(depth, 0);
  }
  EXPECT_EQ(seen.size(), 55u);  // the 32 of the resource script, Secondary structure, Unfolding fit, Singular
                                // values, Export plot, eight recent files, the six Process steps, Show HT
                                // channel, Reset zoom, Y follows visible curves, Undo and Redo
}

}  // namespace
