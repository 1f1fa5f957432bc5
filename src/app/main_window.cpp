// The main window's logic. Every user action arrives here from the backend: menu
// commands run between BeginCommand and EndCommand (so the plot is drawn without
// the cross-hair while a dialog is open), keys and clicks of the spectrum list
// keep the drawing list in step with the list, and the pane's paint draws the
// plot off-screen and the cursor cross-hair over it.
#include "app/main_window.h"

#include <cmath>
#include <string>

#include "app/file_drop.h"
#include "app/help_menu.h"
#include "app/list_rows.h"
#include "app/plot.h"
#include "app/plot_export.h"
#include "app/printing.h"
#include "app/startup_settings.h"
#include "document/menu_sets.h"
#include "document/output_viewer.h"
#include "document/recent_files.h"
#include "document/spectrum_editor.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "files/data_matrix_dialogs.h"
#include "files/file_commands.h"
#include "jobs/job_dialogs.h"
#include "options/program_directories.h"
#include "options/solvent_library.h"
#include "options/xaxis_settings.h"
#include "settings/help_topics.h"
#include "prepare/process_commands.h"
#include "platform/main_window.h"
#include "platform/menus.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "secstruct/secstruct_dialog.h"
#include "unfold/unfold_dialogs.h"
#include "settings/app_settings.h"

int DrawList[kMaxSlots + 1];
int DrawListLead = 0;
bool CursorActive = false;
bool CursorShown = false;
CanvasPoint CursorPosition{0, 0};
bool CursorOnlyRepaint = false;
int ExtraRepaints = 0;

static void DropPlotImage();

void ResetMainWindowState() {
  for (int& entry : DrawList) entry = 0;
  DrawListLead = 0;
  CursorActive = false;
  CursorShown = false;
  CursorPosition = {0, 0};
  CursorOnlyRepaint = false;
  ExtraRepaints = 0;
  PlotShowHt = 0;
  PlotYFollowsCurves = 0;
  ResetPlotZoom();
  DropPlotImage();
}

static void RefreshUndoItems();

void BeginCommand() {
  SettleUndoStep();
  CursorActive = false;
  WindowFocusSpectrumList();
  RepaintMainWindow();
}

void EndCommand() {
  RefreshUndoItems();
  if (AppSettings.CursorDisplayMode != kCmdCursorNo) CursorActive = true;
  WindowFocusSpectrumList();
  RepaintMainWindow();
}

// ---------------------------------------------------------------------------
// [SECTION] Paint

static void DrawCrossHair(Canvas* pane, int width, int height) {
  CanvasSetXorMode(pane, true);
  CanvasSetPen(pane, PenStyle::Dot, 1, kBlack);
  CanvasLine(pane, CursorPosition.x, 0, CursorPosition.x, height);
  CanvasLine(pane, 0, CursorPosition.y, width, CursorPosition.y);
  CanvasSetXorMode(pane, false);
  CanvasSetPen(pane, PenStyle::Solid, 1, kBlack);
}

// The drawing list: the reserved head, then every shown slot in slot order.
static int RebuildDrawList() {
  int n = DrawListLead;
  for (int s = 0; s < SpectrumTable.slotCount && s < kMaxSlots; ++s)
    if (SpectrumTable.slots[s].shown) DrawList[n++] = s;
  return n;
}

// The last plot drawn, kept so that a read-out drawn over the curves can be
// taken away again without rebuilding the plot.
static Canvas* PlotImage = nullptr;
static int PlotImageWidth = 0, PlotImageHeight = 0;
static PlotRect ReadoutArea = {0, 0, 0, 0};

static void DropPlotImage() {
  if (PlotImage) CanvasDestroyOffscreen(PlotImage);
  PlotImage = nullptr;
  ReadoutArea = {0, 0, 0, 0};
}

bool PlotPaneZoomRectangle(Canvas* pane, int width, int height, CanvasPoint a, CanvasPoint b) {
  int n = RebuildDrawList();
  return ZoomPlotToRectangle(pane, {0, 0, width, height}, n, DrawList, a.x, a.y, b.x, b.y);
}

bool PlotPaneWheel(Canvas* pane, int width, int height, CanvasPoint at, int steps) {
  // Each step of the wheel shows a fifth less (or a quarter more) of the range.
  double factor = std::pow(0.8, steps);
  int n = RebuildDrawList();
  return steps != 0 && ZoomPlotAbout(pane, {0, 0, width, height}, n, DrawList, at.x, at.y, factor);
}

bool PlotPanePan(Canvas* pane, int width, int height, int dx, int dy) {
  int n = RebuildDrawList();
  return (dx || dy) && PanPlot(pane, {0, 0, width, height}, n, DrawList, dx, dy);
}

void PaintMainWindow(Canvas* pane, int width, int height, CanvasPoint mouse) {
  // Drawing the cross-hair again removes it.
  if (CursorShown) DrawCrossHair(pane, width, height);
  CursorShown = false;

  int n = RebuildDrawList();
  if (!CursorOnlyRepaint || !PlotImage || PlotImageWidth != width || PlotImageHeight != height) {
    DropPlotImage();
    PlotImage = CanvasCreateOffscreen(pane, width, height);
    PlotImageWidth = width;
    PlotImageHeight = height;
    CanvasFillRect(PlotImage, 0, 0, width, height, kWhite);
    if (n > 0) DrawPlot(PlotImage, {0, 0, width, height}, n, DrawList);
    CanvasCopyOffscreen(pane, PlotImage);
  } else if (ReadoutArea.right > ReadoutArea.left) {
    CanvasCopyOffscreenRect(pane, PlotImage, ReadoutArea.left, ReadoutArea.top, ReadoutArea.right,
                            ReadoutArea.bottom);
    ReadoutArea = {0, 0, 0, 0};
  }

  if (CursorActive) {
    CursorPosition = mouse;
    if (0 < mouse.x && mouse.x < width && 0 < mouse.y && mouse.y < height) {
      ReadoutArea = DrawCursorReadout(pane, {0, 0, width, height}, n, DrawList, ListCurrentRow());
      DrawCrossHair(pane, width, height);
      CursorShown = true;
    }
  }

  if (ExtraRepaints > 0) {
    ExtraRepaints--;
    RepaintMainWindow();
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Layout

ChildLayout LayoutMainWindow(int width, int height, int textHeight) {
  int t = textHeight > 0 ? textHeight : 1;
  // A quarter of the height in whole text lines, computed in single precision.
  int L = t * static_cast<int>(static_cast<float>(height) * 0.25f / static_cast<float>(t));
  ChildLayout c{};
  c.paneX = 5;
  c.paneY = 5;
  c.paneWidth = width - 10;
  c.paneHeight = height - L - 5;
  c.listX = 5;
  c.listY = height - L + 7;
  c.listWidth = width - 10;
  // The list keeps to whole rows, one fewer than L holds once it starts 7 units
  // lower, so its bottom stays inside the window.
  c.listHeight = L - t + 2;
  if (c.paneWidth < 0) c.paneWidth = 0;
  if (c.listWidth < 0) c.listWidth = 0;
  if (c.paneHeight < 0) c.paneHeight = 0;
  if (c.listHeight < 0) c.listHeight = 0;
  return c;
}

void MainWindowResized(bool maximised) {
  if (maximised) ExtraRepaints = 2;
  RepaintMainWindow();
}

// ---------------------------------------------------------------------------
// [SECTION] Spectrum list

static bool CanToggle(int row) {
  if (row < 0 || row >= SpectrumTable.slotCount) return false;
  SlotKind kind = SpectrumTable.slots[row].kind;
  return kind != SlotKind::Empty && kind != SlotKind::OutputText;
}

// Enter or a double-click on a row: the dialog of the row's kind.
static void OpenRowEditor(int row) {
  if (row < 0 || row >= SpectrumTable.slotCount) return;
  SpectrumSlot& s = SpectrumTable.slots[row];
  switch (s.kind) {
    case SlotKind::OutputText:
    case SlotKind::OutputCurve:
      OutputTextViewer(s.name);
      break;
    case SlotKind::Spectrum:
      // The summarized spectrum of a spectrum document has no parameters.
      if (SpectrumTable.documentKind == DocumentKind::Spectrum && row == 0) break;
      EditSpectrumIntensity(row);
      break;
    case SlotKind::Gaussian:
      EditGaussian(row);
      break;
    case SlotKind::Empty:
      break;
  }
}

// Select spectrum and Add spectrum: a load into an empty table makes its first
// row current, and the current row leads the drawing list.
static void SelectSpectrumCommand() {
  if (SpectrumSelectionDialog() > 0) {
    DrawListLead = 1;
    if (ListCurrentRow() >= 0) DrawList[0] = ListCurrentRow();
  }
}

static void DeleteCurrentRow() {
  int r = ListCurrentRow();
  if (r < 0) return;
  BeginCommand();
  RecordUndoStep("Delete row");
  int c = SpectrumTable.slotCount;
  DocumentKind kind = SpectrumTable.documentKind;
  bool deletable = kind != DocumentKind::Output && c > 0 && r < c &&
                   (kind == DocumentKind::Data || (kind == DocumentKind::Spectrum && r != 0));
  if (deletable) {
    DeleteSlot(r);
    int count = SpectrumTable.slotCount;
    int selected = r < count ? r : count - 1;
    ListSetCurrentRow(selected);
    // The head of the drawing list follows the row now selected.
    if (DrawListLead == 1 && selected >= 0) DrawList[0] = selected;
    if (count == 0) DrawListLead = 0;
    if (kind == DocumentKind::Spectrum && count == 1) SpectrumTable.slots[0].pointCount = 0;
    SpectrumTable.modified = 1;
  }
  if (kind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
  EndCommand();
}

int SpectrumListKey(int key) {
  int row = ListCurrentRow();
  switch (key) {
    case 13:
      if (row >= 0) {
        BeginCommand();
        OpenRowEditor(row);
        EndCommand();
      }
      return -2;
    case 32:
      if (CanToggle(row)) SpectrumTable.slots[row].shown = !SpectrumTable.slots[row].shown;
      RepaintMainWindow();
      return -2;
    case 46:
      DeleteCurrentRow();
      return -2;
    default:
      return -1;
  }
}

void SpectrumListDoubleClick() {
  int row = ListCurrentRow();
  if (row < 0) return;
  BeginCommand();
  OpenRowEditor(row);
  EndCommand();
}

void SpectrumListSelectionChanged() {
  CanvasTextSize zero = WindowTextExtent("0");
  CanvasPoint mouse = WindowListMousePosition();
  if (zero.height > 0 && 0 < mouse.x && mouse.x < 2 * zero.width && 0 < mouse.y &&
      mouse.y < WindowListClientHeight()) {
    int row = ListTopIndex() + mouse.y / zero.height;
    if (CanToggle(row)) SpectrumTable.slots[row].shown = !SpectrumTable.slots[row].shown;
    RepaintMainWindow();
  }
  int current = ListCurrentRow();
  if (current >= 0) {
    DrawList[0] = current;
    DrawListLead = 1;
    EndCommand();
  } else {
    DrawListLead = 0;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Commands

static void WriteCursorMode(int mode) {
  MenuCheckItem(AppSettings.CursorDisplayMode, false);
  MenuCheckItem(mode, true);
  AppSettings.CursorDisplayMode = mode;
  SettingsWriteDword(kSettingsKey, "CursorDisplayMode", static_cast<uint32_t>(mode));
}

// The HT channel's axis is a view choice, kept beside the preparation settings.
static void ToggleYFollowsCurves() {
  PlotYFollowsCurves = PlotYFollowsCurves ? 0 : 1;
  MenuCheckItem(kCmdYFollowsCurves, PlotYFollowsCurves != 0);
  SettingsWriteDword(kSettingsKey, "PlotYFollowsCurves", static_cast<uint32_t>(PlotYFollowsCurves));
}

static void ToggleHtChannel() {
  PlotShowHt = PlotShowHt ? 0 : 1;
  MenuCheckItem(kCmdProcessShowHt, PlotShowHt != 0);
  SettingsCreateKey(kProcessKey);
  SettingsWriteDword(kProcessKey, "ShowHT", static_cast<uint32_t>(PlotShowHt));
}

static void WriteThreshold(int command) {
  double value = 1.0;
  switch (command) {
    case kCmdThreshold01: value = 0.1; break;
    case kCmdThreshold02: value = 0.2; break;
    case kCmdThreshold05: value = 0.5; break;
    case kCmdThreshold2: value = 2.0; break;
    case kCmdThreshold5: value = 5.0; break;
    default: value = 1.0; break;
  }
  MenuCheckItem(AppSettings.DataFileThresholdCommand, false);
  MenuCheckItem(command, true);
  AppSettings.DataFileThresholdCommand = command;
  AppSettings.DataFileThreshold = value;
  FormatText(AppSettings.DataFileThresholdText, sizeof AppSettings.DataFileThresholdText, "%.1f", value);
  SettingsWriteString(kSettingsKey, "Wavelengthstep", AppSettings.DataFileThresholdText);
  EndCommand();
}

// The Undo and Redo items name the step they act on and are grayed without one.
static void RefreshUndoItems() {
  bool canUndo = CanUndo(), canRedo = CanRedo();
  MenuEnableItem(kCmdUndo, canUndo);
  MenuEnableItem(kCmdRedo, canRedo);
  MenuSetItemText(kCmdUndo, canUndo ? (std::string("&Undo ") + UndoStepName()).c_str() : "&Undo");
  MenuSetItemText(kCmdRedo, canRedo ? (std::string("&Redo ") + RedoStepName()).c_str() : "&Redo");
}

// Undo and Redo: the state comes back as a load leaves it, its current row
// leading the drawing list.
static void UndoCommand(bool redo) {
  if (!(redo ? RedoStep() : UndoLastStep())) return;
  int row = ListCurrentRow();
  DrawListLead = row >= 0 ? 1 : 0;
  if (row >= 0) DrawList[0] = row;
}

// After Open: the first row of a spectrum or data document is current and drawn first.
void ShowFirstRowOfOpenedDocument() {
  ResetPlotZoom();  // a new document is shown whole
  if (SpectrumTable.documentKind == DocumentKind::Spectrum || SpectrumTable.documentKind == DocumentKind::Data) {
    ListSetCurrentRow(0);
    DrawList[0] = 0;
    DrawListLead = 1;
  }
}

void MainWindowCommand(int command) {
  switch (command) {
    case kCmdExit:
      WindowPostClose();
      return;
    case kCmdThreshold01:
    case kCmdThreshold02:
    case kCmdThreshold05:
    case kCmdThreshold1:
    case kCmdThreshold2:
    case kCmdThreshold5:
      WriteThreshold(command);
      return;
    default:
      break;
  }

  BeginCommand();
  switch (command) {
    case kCmdNew:
      NewCommand();
      break;
    case kCmdOpen:
      OpenCommand();
      ShowFirstRowOfOpenedDocument();
      break;
    case kCmdSave:
      SaveDocumentCommand("Save file");
      break;
    case kCmdSaveAs:
      SaveDocumentCommand("Save file as");
      break;
    case kCmdClose:
      CloseCommand();
      if (SpectrumTable.documentKind == DocumentKind::None) DrawListLead = 0;
      break;
    case kCmdSecstruct:
      SecstructCommand();
      break;
    case kCmdUnfold:
      UnfoldCommand();
      break;
    case kCmdSvd:
      SvdCommand();
      break;
    case kCmdAppendData:
      AppendDataFileCommand();
      break;
    case kCmdProcessBlank:
    case kCmdProcessAverage:
    case kCmdProcessZero:
    case kCmdProcessSmooth:
    case kCmdProcessHt:
    case kCmdProcessUnits:
      ProcessCommand(command);
      break;
    case kCmdProcessShowHt:
      ToggleHtChannel();
      break;
    case kCmdUndo:
    case kCmdRedo:
      UndoCommand(command == kCmdRedo);
      break;
    case kCmdResetZoom:
      ResetPlotZoom();
      break;
    case kCmdYFollowsCurves:
      ToggleYFollowsCurves();
      break;
    case kCmdSaveAppended:
      SaveAppendedDataCommand();
      break;
    case kCmdCursorNo:
    case kCmdCursorIndependent:
    case kCmdCursorData:
      WriteCursorMode(command);
      break;
    case kCmdTarsk:
      ShowJobDialog(kTarskDialogTemplate, TarskInputDialog);
      break;
    case kCmdMixfit:
      ShowJobDialog(kMixfitDialogTemplate, MixfitDialog);
      break;
    case kCmdTestgen:
      ShowJobDialog(kTestgenDialogTemplate, TestGeneratorDialog);
      break;
    case kCmdHelpIndex:
      OpenHelpTopic("Main_menu", HelpCommand::DisplayToc);
      break;
    case kCmdSpectrumData:
      SpectrumDataDialog();
      break;
    case kCmdAddGaussian:
      AddGaussian();
      break;
    case kCmdAddSpectrum:
    case kCmdSelectSpectrum:
      SelectSpectrumCommand();
      break;
    case kCmdDataMatrixParameters:
      DataMatrixDialog();
      break;
    case kCmdKeyboard:
      ShowKeyboardGuide();
      break;
    case kCmdAbout:
      ShowAboutBox();
      break;
    case kCmdSolvents:
      SolventLibraryCommand();
      break;
    case kCmdDirectory:
      DirectoryOptionsCommand();
      break;
    case kCmdXAxisSettings:
      XAxisSettingsCommand();
      ResetPlotZoom();  // the range just chosen is shown, not the zoom over the old one
      break;
    case kCmdPrint:
      PrintPlot();
      break;
    case kCmdExportPlot:
      ExportPlotCommand();
      break;
    default:
      if (command >= kCmdRecentFile1 && command < kCmdRecentFile1 + kRecentFileCount) {
        OpenRecentFile(command - kCmdRecentFile1);
        break;
      }
      // Every item of the menus has its case above; any other id only redraws.
      break;
  }
  EndCommand();
}

bool MainWindowClose() {
  if (SpectrumTable.documentKind != DocumentKind::None && AskToSaveChanges("Exit program") == 2) return false;
  WindowPostQuit();
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Start-up

int StartProgram() {
  LoadMenus();
  ApplyMenuSet(DocumentKind::None);
  WindowShow();
  ClearSpectrumTable();
  DrawListLead = 0;
  if (LoadStartupSettings() != 0) return -1;
  // The menu resource checks No and 1 nm; the stored choices replace them.
  if (AppSettings.CursorDisplayMode == kCmdCursorIndependent || AppSettings.CursorDisplayMode == kCmdCursorData) {
    MenuCheckItem(kCmdCursorNo, false);
    MenuCheckItem(AppSettings.CursorDisplayMode, true);
    EndCommand();
  }
  for (int item : {kCmdThreshold01, kCmdThreshold02, kCmdThreshold05, kCmdThreshold1, kCmdThreshold2, kCmdThreshold5})
    MenuCheckItem(item, false);
  MenuCheckItem(AppSettings.DataFileThresholdCommand, true);
  uint32_t showHt = 0;
  PlotShowHt = SettingsReadDword(kProcessKey, "ShowHT", &showHt) && showHt != 0 ? 1 : 0;
  MenuCheckItem(kCmdProcessShowHt, PlotShowHt != 0);
  uint32_t yFollows = 0;
  PlotYFollowsCurves = SettingsReadDword(kSettingsKey, "PlotYFollowsCurves", &yFollows) && yFollows != 0 ? 1 : 0;
  MenuCheckItem(kCmdYFollowsCurves, PlotYFollowsCurves != 0);
  EnableRecentFiles();
  WindowFocusSpectrumList();
  return 0;
}

void MainWindowMouseMoved() {
  CursorOnlyRepaint = true;
  RepaintMainWindow();
  CursorOnlyRepaint = false;
}

void MainWindowHelpKey() { OpenHelpTopic("Using_the_menu", HelpCommand::DisplayTopic); }

void MainWindowFocused() { RepaintMainWindow(); }
