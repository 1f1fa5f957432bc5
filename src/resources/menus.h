// The menu tables: the six menus of the program with their command numbers, texts
// and initial states. Both backends build their menus from these.
#pragma once

#include <string>

#include "platform/menus.h"

// Menu command numbers.
enum MenuCommand : int {
  kCmdNew = 101,
  kCmdOpen = 102,
  kCmdTestgen = 104,
  kCmdPrint = 105,
  kCmdSave = 106,
  kCmdSaveAs = 107,
  kCmdExit = 108,
  kCmdTarsk = 111,
  kCmdMixfit = 112,
  kCmdAddSpectrum = 113,
  kCmdAddGaussian = 114,
  kCmdSpectrumData = 115,
  kCmdClose = 116,
  kCmdDataMatrixParameters = 117,
  kCmdDirectory = 118,
  kCmdSolvents = 120,
  kCmdHelpIndex = 122,
  kCmdAbout = 123,
  kCmdCursorIndependent = 124,
  kCmdCursorNo = 125,
  kCmdCursorData = 126,
  kCmdThreshold01 = 127,
  kCmdThreshold05 = 128,
  kCmdThreshold1 = 129,
  kCmdThreshold02 = 130,
  kCmdThreshold2 = 131,
  kCmdThreshold5 = 132,
  kCmdKeyboard = 133,
  kCmdXAxisSettings = 134,
  kCmdAppendData = 136,
  kCmdSaveAppended = 137,
  kCmdSecstruct = 160,
  kCmdUnfold = 161,
  kCmdSvd = 162,
  kCmdProcessBlank = 180,
  kCmdProcessAverage = 181,
  kCmdProcessZero = 182,
  kCmdProcessSmooth = 183,
  kCmdProcessHt = 184,
  kCmdProcessUnits = 185,
  kCmdProcessShowHt = 186,
  kCmdUndo = 187,
  kCmdRedo = 188,
  kCmdResetZoom = 190,
  kCmdYFollowsCurves = 191,
  kCmdSelectSpectrum = 1100,
  kCmdExportPlot = 170,
  kCmdRecentFile1 = 171,  // ... kCmdRecentFile1 + kRecentFileCount - 1
};
constexpr int kRecentFileCount = 8;

// One entry of a menu: an item, a separator, or the start or end of a nested popup.
struct MenuEntry {
  enum Kind { Item, Separator, PopupBegin, PopupEnd };
  Kind kind;
  int command;       // Item only
  const char* text;  // Item and PopupBegin
  bool grayed;
  bool checked;
};

struct MenuTable {
  MenuId id;
  const char* resourceName;  // IDR_...
  const MenuEntry* entries;
  int count;
};

// The tables in MenuId order. IDR_MAINMENU holds the "&File" popup.
const MenuTable& GetMenuTable(MenuId id);
constexpr int kMenuTableCount = 7;
// The key of a command as the desktop writes it ("Ctrl+O"), shown beside the
// item; null for a command without one.
const char* MenuShortcut(int command);
// The text of a command's item without its access key and trailing ellipsis
// ("Subtract blank" for "Subtract &blank…"); empty for an unknown command.
std::string MenuCommandName(int command);
