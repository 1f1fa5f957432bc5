// The menu resources: IDR_MAINMENU (the "&File" popup), IDR_SPECTRUMEDITOR,
// IDR_DATAMATRIX, IDR_JOBCONTROL, IDR_OPTIONSMENU and IDR_HELPMENU, with the
// grayed and checked states the program starts with.
#include "resources/menus.h"

#include <cstring>

namespace {

// Grayed comes before checked, so an entry that starts checked but enabled has to pass both, as in
// Item(kCmdCursorNo, "&No", false, true).
constexpr MenuEntry Item(int command, const char* text, bool grayed = false, bool checked = false) {
  // The qualified name is the enumerator, not this function. The text pointer is stored as it is,
  // so it must outlive the tables; string literals do.
  return {MenuEntry::Item, command, text, grayed, checked};
}
// The text is null here and in EndPopup, so a reader must test the kind before using it.
constexpr MenuEntry Separator() { return {MenuEntry::Separator, 0, nullptr, false, false}; }
// Entries up to the matching EndPopup belong to this popup. The flat table has no other sign of
// nesting, so a missing end would pull the later entries inside.
constexpr MenuEntry Popup(const char* text) { return {MenuEntry::PopupBegin, 0, text, false, false}; }
constexpr MenuEntry EndPopup() { return {MenuEntry::PopupEnd, 0, nullptr, false, false}; }

// Nesting goes two levels deep, with the recent files and Special inside File. The eight recent
// entries take the commands 171 to 178 and must agree with kRecentFileCount. One more would fit at
// 179, but a tenth would collide with kCmdProcessBlank at 180.
const MenuEntry kMainMenu[] = {
    Popup("&File"),
    Item(kCmdNew, "&New"),
    Item(kCmdOpen, "&Open"),
    Item(kCmdSave, "&Save", true),
    Item(kCmdSaveAs, "Save  &As", true),
    Item(kCmdClose, "&Close"),
    Popup("Recent &files"),
    Item(kCmdRecentFile1 + 0, "1"),
    Item(kCmdRecentFile1 + 1, "2"),
    Item(kCmdRecentFile1 + 2, "3"),
    Item(kCmdRecentFile1 + 3, "4"),
    Item(kCmdRecentFile1 + 4, "5"),
    Item(kCmdRecentFile1 + 5, "6"),
    Item(kCmdRecentFile1 + 6, "7"),
    Item(kCmdRecentFile1 + 7, "8"),
    EndPopup(),
    Separator(),
    Popup("Special"),
    Item(kCmdAppendData, "Append data file"),
    Item(kCmdSaveAppended, "Save appended data"),
    EndPopup(),
    Separator(),
    Item(kCmdPrint, "&Print"),
    Item(kCmdExportPlot, "E&xport plot…"),
    Separator(),
    Item(kCmdExit, "&Exit"),
    EndPopup(),
};

// One row per command, since MenuShortcut returns the first match.
const struct {
  int command;
  const char* keys;
} kShortcuts[] = {
    {kCmdNew, "Ctrl+N"},    {kCmdOpen, "Ctrl+O"},  {kCmdSave, "Ctrl+S"},        {kCmdSaveAs, "Ctrl+Shift+S"},
    {kCmdClose, "Ctrl+W"},  {kCmdPrint, "Ctrl+P"}, {kCmdExit, "Ctrl+Q"},        {kCmdHelpIndex, "F1"},
    {kCmdResetZoom, "Ctrl+0"}, {kCmdUndo, "Ctrl+Z"},  {kCmdRedo, "Ctrl+Shift+Z"},
};

const MenuEntry kSpectrumEditor[] = {
    Item(kCmdSpectrumData, "Spectrum &data"),
    Item(kCmdAddSpectrum, "Add &spectrum"),
    Item(kCmdAddGaussian, "Add &Gaussian"),
};

const MenuEntry kDataMatrix[] = {
    Item(kCmdDataMatrixParameters, "&Data matrix parameters"),
    Item(kCmdSelectSpectrum, "&Select spectrum"),
};

const MenuEntry kJobControl[] = {
    Item(kCmdMixfit, "&Mixfit"),
    Item(kCmdTarsk, "&Tarsk+"),
    Item(kCmdTestgen, "&Test data generator"),
    Separator(),
    Item(kCmdSecstruct, "&Secondary structure…"),
    Item(kCmdUnfold, "&Unfolding fit…"),
    Item(kCmdSvd, "Si&ngular values…"),
};

// Undo and Redo start grayed. The last item takes T as its access key because H already belongs to
// the cut-off.
const MenuEntry kProcess[] = {
    Item(kCmdUndo, "&Undo", true),
    Item(kCmdRedo, "&Redo", true),
    Separator(),
    Item(kCmdProcessBlank, "Subtract &blank…"),
    Item(kCmdProcessAverage, "&Average…"),
    Item(kCmdProcessZero, "&Zero…"),
    Item(kCmdProcessSmooth, "&Smooth…"),
    Item(kCmdProcessHt, "&HT cut-off…"),
    Separator(),
    Item(kCmdProcessUnits, "Convert &units…"),
    Separator(),
    Item(kCmdProcessShowHt, "Show H&T channel"),
};

// One entry in each of the two popups starts checked: no cursor and 1 nm. The threshold commands
// do not follow the order shown, 0.2 nm being 130 and 0.5 nm 128, so a position cannot be computed
// from the command number.
const MenuEntry kOptions[] = {
    Item(kCmdSolvents, "&Solvents"),
    Item(kCmdDirectory, "&Directory"),
    Popup("C&ursor"),
    Item(kCmdCursorNo, "&No", false, true),
    Item(kCmdCursorIndependent, "&Independent"),
    Item(kCmdCursorData, "&Data"),
    EndPopup(),
    Popup("Data file &threshold"),
    Item(kCmdThreshold01, "0.1 nm"),
    Item(kCmdThreshold02, "0.2 nm"),
    Item(kCmdThreshold05, "0.5 nm"),
    Item(kCmdThreshold1, "1 nm", false, true),
    Item(kCmdThreshold2, "2 nm"),
    Item(kCmdThreshold5, "5 nm"),
    EndPopup(),
    Item(kCmdXAxisSettings, "X-Axis settings"),
    Separator(),
    Item(kCmdResetZoom, "&Reset zoom"),
    Item(kCmdYFollowsCurves, "&Y follows visible curves"),
};

const MenuEntry kHelp[] = {
    Item(kCmdHelpIndex, "&Help index"),
    Item(kCmdKeyboard, "&Keyboard"),
    Separator(),
    Item(kCmdAbout, "&About"),
};

// N is deduced from the array, so the count cannot go stale, and passing a mere pointer does not
// compile.
template <size_t N>
constexpr MenuTable Table(MenuId id, const char* name, const MenuEntry (&entries)[N]) {
  return {id, name, entries, static_cast<int>(N)};
}

// GetMenuTable uses the id as an index, so the rows must stay in MenuId order. A surplus row fails
// to compile, but a missing one would leave a zeroed table at the end.
const MenuTable kTables[kMenuTableCount] = {
    Table(MenuId::Main, "IDR_MAINMENU", kMainMenu),
    Table(MenuId::SpectrumEditor, "IDR_SPECTRUMEDITOR", kSpectrumEditor),
    Table(MenuId::DataMatrix, "IDR_DATAMATRIX", kDataMatrix),
    Table(MenuId::JobControl, "IDR_JOBCONTROL", kJobControl),
    Table(MenuId::Options, "IDR_OPTIONSMENU", kOptions),
    Table(MenuId::Help, "IDR_HELPMENU", kHelp),
    Table(MenuId::Process, "IDR_PROCESSMENU", kProcess),
};

}  // namespace

// There is no range check: the id must be one of the kMenuTableCount values. The reference stays
// valid for the whole run.
const MenuTable& GetMenuTable(MenuId id) { return kTables[static_cast<int>(id)]; }

const char* MenuShortcut(int command) {
  for (const auto& s : kShortcuts)
    if (s.command == command) return s.keys;
  return nullptr;
}

// Searches the tables in order and takes the first item with this command.
std::string MenuCommandName(int command) {
  for (const MenuTable& table : kTables)
    for (int i = 0; i < table.count; ++i) {
      const MenuEntry& e = table.entries[i];
      // The kind is tested because separators and popup marks carry command 0, some with null
      // text; a lookup of 0 thus finds nothing.
      if (e.kind != MenuEntry::Item || e.command != command) continue;
      std::string name;
      for (const char* c = e.text; *c; ++c)
        if (*c != '&') name += *c;
      // Lengths are in bytes: in UTF-8 the single ellipsis character takes three, so "Subtract
      // blank…" shrinks from 17 to 14. The size test keeps the unsigned subtraction from wrapping
      // on short names.
      for (const char* tail : {"\u2026", "..."}) {
        size_t n = strlen(tail);
        if (name.size() >= n && name.compare(name.size() - n, n, tail) == 0) name.erase(name.size() - n);
      }
      return name;
    }
  return std::string();
}
