// The data matrix header dialog and the spectrum selection dialog. The
// selection keeps two parallel lists: the names the user sees (1206) and their
// full paths (the hidden 1082); every add and delete touches both at the same
// index. The preview loads the file under the caret into the table's last slot
// with slotCount held at 1999, copies its points and releases the slot, so the
// document is never changed by it; the points are kept with the file's path,
// size and modification time, so a repaint of an unchanged file reads nothing.
#include "files/data_matrix_dialogs.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "settings/app_settings.h"
#include "settings/help_topics.h"
#include "files/added_file_header.h"
#include "files/load_document.h"
#include "document/spectrum_editor.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "platform/text_util.h"
#include "platform/directory.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "resources/editor_dialogs.h"

namespace {

// The table's last index. PaintPreview draws nothing once the table is full, so this slot is not
// one of the document's when a preview loads into it.
constexpr int kPreviewSlot = kMaxSlots - 1;
// Add >> collects only names shorter than this; a double-click takes any name.
constexpr int kCollectableNameLength = 100;

// Outlives the dialog: a click on the check box writes it, and the next opening of the dialog
// reads it.
bool previewChecked = false;

// The last previewed file and its points.
struct PreviewCache {
  std::string path;
  // No file has this size, so an empty cache never matches one.
  off_t size = -1;
  struct timespec modified {};
  // False with a path set means that the file was tried and gave no points; repaints then do not
  // read it again until it changes.
  bool loaded = false;
  std::vector<double> x, y;
};
PreviewCache preview;

}  // namespace

void ResetSpectrumSelectionState() {
  previewChecked = false;
  preview = PreviewCache();
}

// ---------------------------------------------------------------------------
// [SECTION] Data matrix parameters

static bool DataMatrixProcedure(Dialog* dialog, const DialogEvent& event) {
  // The dialog edits the working copy only. DataMatrixDialog fills it before the dialog runs and
  // copies it back after OK, so Cancel has nothing to restore.
  DocumentHeader& h = HeaderWorkingCopy;
  switch (event.kind) {
    case DialogEventKind::Open:
      FillListFromSettings(dialog, kDataSolvent, kSolventListKey);
      FillListFromSettings(dialog, kDataDataNotation, kDataNotationListKey);
      SetControlText(dialog, kDataFileName, h.fileName);
      SetControlText(dialog, kDataOwner, h.owner);
      SetControlText(dialog, kDataSolvent, h.solvent);
      SetControlText(dialog, kDataDataNotation, h.dataNotation);
      SetControlText(dialog, kDataAnnotation, h.annotation);
      return true;
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return true;  // a button left, a text typed
      if (event.controlId == kDataOk) {
        GetControlText(dialog, kDataFileName, h.fileName, kTextSize);
        GetControlText(dialog, kDataOwner, h.owner, kTextSize);
        GetControlText(dialog, kDataSolvent, h.solvent, kTextSize);
        GetControlText(dialog, kDataAnnotation, h.annotation, kTextSize);
        ReadDataNotation(dialog, kDataDataNotation, h.dataNotation, kTextSize);
        // OK counts as a change even when no text was altered.
        SpectrumTable.modified = 1;
        EndDialog(dialog, 1);
      } else if (event.controlId == kDataCancel) {
        EndDialog(dialog, 0);
      } else if (event.controlId == kEditorHelpButton) {
        OpenHelpTopic("Data_matrix_parameters", HelpCommand::DisplayTopic);
      }
      return true;
    case DialogEventKind::Help:
      OpenHelpTopic("Data_matrix_parameters", HelpCommand::DisplayTopic);
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

// The undo step is recorded before the dialog runs, while the document still has its old header;
// after Cancel the step has changed nothing and is dropped later.
int DataMatrixDialog() {
  RecordUndoStep("Data matrix parameters");
  HeaderWorkingCopy = SpectrumTable.header;
  if (RunDialog(kDataDialogTemplate, DataMatrixProcedure, nullptr) != 1) return 0;
  DocumentHeader& h = SpectrumTable.header;
  // Only the five fields the dialog shows go back; the other header fields are not touched.
  CopyText(h.fileName, kTextSize, HeaderWorkingCopy.fileName);
  CopyText(h.owner, kTextSize, HeaderWorkingCopy.owner);
  CopyText(h.solvent, kTextSize, HeaderWorkingCopy.solvent);
  CopyText(h.dataNotation, kTextSize, HeaderWorkingCopy.dataNotation);
  CopyText(h.annotation, kTextSize, HeaderWorkingCopy.annotation);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Library list

static std::string FolderOf(Dialog* dialog) {
  // The control itself holds the current folder. ListLibraryFiles writes it there with its closing
  // slash, so callers can append a file name directly.
  char folder[kTextSize];
  GetControlText(dialog, kSelectFolder, folder, sizeof folder);
  return folder;
}

// The folder is shown (and joined with names) ending with "/", whatever the
// setting holds.
static void ListLibraryFiles(Dialog* dialog, const char* folder) {
  ClearControlItems(dialog, kSelectLibrary);
  char resolved[kTextSize];
  CopyText(resolved, sizeof resolved, folder);
  size_t length = strlen(resolved);
  // "/data" becomes "/data/". An empty folder stays empty, and a text that leaves no room for the
  // slash and the terminator stays as it is.
  if (length > 0 && resolved[length - 1] != '/' && length + 1 < sizeof resolved) {
    resolved[length] = '/';
    resolved[length + 1] = '\0';
  }
  // Resolved before the listing, so the folder shown, and later joined with the names, is the one
  // that was listed.
  ResolveDirectoryLink(resolved, sizeof resolved);
  for (const std::string& name : ListFolderFiles(resolved)) AddControlItem(dialog, kSelectLibrary, name.c_str());
  SetControlText(dialog, kSelectFolder, resolved);
}

// The full path is fixed at this moment, so choosing another folder later does not change what was
// already collected. Duplicates are not looked for.
static void Collect(Dialog* dialog, const char* name) {
  AddControlItem(dialog, kSelectCollected, name);
  AddControlItem(dialog, kSelectPaths, (FolderOf(dialog) + name).c_str());
}

static void AddSelectedFiles(Dialog* dialog) {
  int count = ControlItemCount(dialog, kSelectLibrary);
  std::vector<int> selected;
  for (int i = 0; i < count; ++i)
    if (IsControlItemSelected(dialog, kSelectLibrary, i)) selected.push_back(i);
  // More names than the table has slots are refused as a whole; nothing is collected then.
  if (selected.size() > static_cast<size_t>(kMaxSlots)) {
    ShowMessageBox("Can't get selection list.", "ERROR", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  // The caret is the file the preview shows. Typing a name's first letters
  // moves it without selecting: then that file is the one meant, not the
  // selection left behind.
  int caret = GetControlSelection(dialog, kSelectLibrary);
  // With rows 2 and 3 selected and the caret on the unselected row 7, only row 7 is collected. A
  // caret on a selected row leaves the whole selection in force.
  if (caret >= 0 && caret < count && !IsControlItemSelected(dialog, kSelectLibrary, caret)) selected = {caret};
  char name[kTextSize];
  for (int i : selected) {
    // A name of 99 characters is taken, one of 100 is passed over without a message.
    if (GetControlItemText(dialog, kSelectLibrary, i, name, sizeof name) < kCollectableNameLength)
      Collect(dialog, name);
  }
}

static void CollectCaretFile(Dialog* dialog) {
  int caret = GetControlSelection(dialog, kSelectLibrary);
  char name[kTextSize];
  if (caret >= 0 && GetControlItemText(dialog, kSelectLibrary, caret, name, sizeof name) >= 0) Collect(dialog, name);
}

// Each deletion moves the later rows up, so the search starts again from the top instead of
// keeping old indices. With rows 1 and 3 selected, row 1 goes first, and the former row 3 is then
// found at 2. The loop ends when no selected row is left.
static void DeleteSelectedFiles(Dialog* dialog) {
  for (;;) {
    int count = ControlItemCount(dialog, kSelectCollected);
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
      if (IsControlItemSelected(dialog, kSelectCollected, i)) first = i;
    if (first < 0) return;
    DeleteControlItem(dialog, kSelectCollected, first);
    DeleteControlItem(dialog, kSelectPaths, first);
  }
}

// The new height is worked out from the present one, 300 to 100 and back to 300, so this may be
// called only when the state really changes; a second call with the same state would shrink or
// stretch the list again.
static void ApplyPreviewLayout(Dialog* dialog, bool on) {
  ControlRect list = GetControlRect(dialog, kSelectLibrary);
  list.height = on ? list.height / 3 : list.height * 3;
  MoveControl(dialog, kSelectLibrary, list);
  ShowControl(dialog, kSelectPreviewPane, on);
}

static void ChooseFolder(Dialog* dialog) {
  char folder[kPathSize];
  CopyText(folder, sizeof folder, FolderOf(dialog).c_str());
  // When no folder is chosen, the list and the folder shown stay as they were.
  if (SelectDirectory(folder, sizeof folder)) ListLibraryFiles(dialog, folder);
}

// ---------------------------------------------------------------------------
// [SECTION] Preview

void FormatPreviewLabel(char* dest, int destSize, double value, int limit) {
  // With limit 4, 260 has a logarithm of about 2.4 and prints as "260.0", while 10000 reaches the
  // limit and prints as "1.0E+04". Zero gives minus infinity, which fails the first test and so
  // takes the exponent form.
  double magnitude = log10(fabs(value));
  if (magnitude >= 0 && magnitude < limit)
    FormatText(dest, static_cast<size_t>(destSize), "%.1lf", value);
  else
    FormatText(dest, static_cast<size_t>(destSize), "%.1E", value);
}

// Loads path into the cache unless the cache already holds this very file.
static void LoadPreview(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // A file that is gone empties the cache, so the curve of an earlier file is not drawn in its
    // place.
    preview = PreviewCache();
    return;
  }
  // The nanoseconds tell apart two writes of the same size within one second.
  if (preview.path == path && preview.size == st.st_size && preview.modified.tv_sec == st.st_mtim.tv_sec &&
      preview.modified.tv_nsec == st.st_mtim.tv_nsec)
    return;
  preview = PreviewCache();
  // The identity is stored before the load, so a file that fails to load is remembered too and is
  // not read at every repaint.
  preview.path = path;
  preview.size = st.st_size;
  preview.modified = st.st_mtim;
  int slotCount = SpectrumTable.slotCount;
  // The loader adds after the last used slot, so the false count steers it past the document's
  // slots. The real count must come back on every way out of this function, or the document would
  // seem to have 1999 spectra.
  SpectrumTable.slotCount = kPreviewSlot;
  ImportResult result = LoadDocumentFile(path.c_str(), true);
  const SpectrumSlot& s = SpectrumTable.slots[kPreviewSlot];
  if (result == ImportResult::Loaded && s.x && s.y && s.pointCount > 0) {
    int n = s.pointCount < kMaxPoints ? s.pointCount : kMaxPoints;
    preview.x.assign(s.x, s.x + n);
    preview.y.assign(s.y, s.y + n);
    preview.loaded = true;
  }
  // Only after the points were copied, as s.x and s.y belong to the slot.
  ReleaseSlot(kPreviewSlot);
  SpectrumTable.slotCount = slotCount;
}

// Needs at least one point and as many y as x values, which LoadPreview ensures whenever it sets
// loaded. The left 70 units are kept for the y labels and the bottom 20 for the x labels.
static void DrawPreviewCurve(Canvas* canvas, int W, int H) {
  const std::vector<double>& x = preview.x;
  const std::vector<double>& y = preview.y;
  double minX = x[0], maxX = x[0], minY = y[0], maxY = y[0];
  for (size_t k = 1; k < x.size(); ++k) {
    if (x[k] < minX) minX = x[k];
    if (x[k] > maxX) maxX = x[k];
    if (y[k] < minY) minY = y[k];
    if (y[k] > maxY) maxY = y[k];
  }
  CanvasRectangle(canvas, 70, 0, W, H - 20);
  char text[64];
  // The limits differ from label to label: a maxY of 123456 prints as "123456.0", but the same
  // value as minY prints as "1.2E+05".
  FormatPreviewLabel(text, sizeof text, maxY, 6);
  // Subtracting the text's width makes the label end at 68, just left of the frame.
  CanvasTextOut(canvas, 68 - CanvasTextExtent(canvas, text).width, 1, text);
  FormatPreviewLabel(text, sizeof text, minY, 5);
  CanvasTextOut(canvas, 68 - CanvasTextExtent(canvas, text).width, H - 30, text);
  FormatPreviewLabel(text, sizeof text, maxX, 4);
  CanvasTextOut(canvas, W - CanvasTextExtent(canvas, text).width - 5, H - 17, text);
  FormatPreviewLabel(text, sizeof text, minX, 4);
  CanvasTextOut(canvas, 50, H - 17, text);
  // A single point or a flat curve has no range to scale by; the labels stay, and the division by
  // zero below is avoided.
  if (maxX == minX || maxY == minY) return;
  // With W 370 and x from 200 to 260, kx is 300 / 60 = 5, so x = 230 lands at 70 + 150 = 220.
  double kx = (W - 70) / (maxX - minX);
  double ky = (H - 20) / (maxY - minY);
  // The scaled y is subtracted from H - 20 because canvas rows count downwards: minY lies on the
  // frame's lower edge and maxY at the top.
  std::vector<CanvasPoint> points(x.size());
  for (size_t k = 0; k < x.size(); ++k)
    points[k] = {70 + static_cast<int>((x[k] - minX) * kx), H - 20 - static_cast<int>((y[k] - minY) * ky)};
  CanvasPolyline(canvas, points.data(), static_cast<int>(points.size()));
}

// Loading happens inside the paint, so the procedure needs only to ask for a repaint when the
// caret may have moved. The pane is cleared to white before the caret is looked at, which leaves
// it blank when there is no file to show.
static void PaintPreview(Dialog* dialog, int, Canvas* canvas, int W, int H) {
  if (!IsControlChecked(dialog, kSelectPreviewCheck) || SpectrumTable.slotCount >= kMaxSlots) return;
  CanvasSetPen(canvas, PenStyle::Solid, 1, kBlack);
  CanvasSetBrush(canvas, kWhite);
  CanvasRectangle(canvas, 0, 0, W, H);
  int caret = GetControlSelection(dialog, kSelectLibrary);
  char name[kTextSize];
  if (caret < 0 || GetControlItemText(dialog, kSelectLibrary, caret, name, sizeof name) < 0) return;
  LoadPreview(FolderOf(dialog) + name);
  if (preview.loaded) DrawPreviewCurve(canvas, W, H);
}

// ---------------------------------------------------------------------------
// [SECTION] Spectrum selection

static int LoadCollectedFiles(Dialog* dialog) {
  // Files load in the order they were collected. One that fails or is refused is skipped and not
  // counted, and the rest still load.
  int loaded = 0;
  char path[kTextSize];
  AddedFileNotes notes;
  for (int i = 0; i < ControlItemCount(dialog, kSelectPaths); ++i) {
    GetControlItemText(dialog, kSelectPaths, i, path, sizeof path);
    if (!AddFileToDocument(path, &notes)) continue;
    ++loaded;
    // The first spectrum of an empty document becomes the current row.
    if (SpectrumTable.slotCount == 1) ListSetCurrentRow(0);
  }
  // Computed once after the whole batch rather than after each file.
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
  ShowAddedFileNotes(notes);
  return loaded;
}

static void SelectionHelp() {
  OpenHelpTopic(SpectrumTable.documentKind == DocumentKind::Spectrum ? "Spectrum_editor_add_spectrum"
                                                                     : "Data_matrix_select_spectrum",
                HelpCommand::DisplayTopic);
}

static bool SelectionProcedure(Dialog* dialog, const DialogEvent& event) {
  // Points at the counter in SpectrumSelectionDialog, which lives as long as the dialog runs.
  int* loaded = static_cast<int*>(DialogContext(dialog));
  switch (event.kind) {
    case DialogEventKind::Open:
      ListLibraryFiles(dialog, AppSettings.SpectrumDirectory);
      SetControlPainter(dialog, kSelectPreviewPane, PaintPreview);
      // The template's layout is the one without preview, so it is changed only when the box was
      // left checked.
      if (previewChecked) {
        SetControlChecked(dialog, kSelectPreviewCheck, true);
        ApplyPreviewLayout(dialog, true);
      }
      return true;
    case DialogEventKind::Command:
      // Buttons act on a click only (leaving one also reports); every other
      // notification just redraws the preview.
      switch (event.notification == ControlNotification::Clicked ? event.controlId : 0) {
        case kSelectAdd:
          AddSelectedFiles(dialog);
          break;
        case kSelectDelete:
          DeleteSelectedFiles(dialog);
          break;
        case kSelectPreviewCheck:
          previewChecked = IsControlChecked(dialog, kSelectPreviewCheck);
          ApplyPreviewLayout(dialog, previewChecked);
          break;
        case kSelectDirectory:
          ChooseFolder(dialog);
          break;
        case kSelectOk:
          *loaded = LoadCollectedFiles(dialog);
          EndDialog(dialog, 1);
          return true;
        case kSelectCancel:
          EndDialog(dialog, 0);
          return true;
        case kEditorHelpButton:
          SelectionHelp();
          break;
        // A notification other than a click was turned into 0 above, so double-clicks arrive here.
        default:
          if (event.notification == ControlNotification::DoubleClicked &&
              (event.controlId == kSelectLibrary || event.controlId == kSelectCollected))
            CollectCaretFile(dialog);
          break;
      }
      // A command may have moved the caret or changed the folder. An unchanged file comes from the
      // cache, so repainting this often is cheap.
      RepaintControl(dialog, kSelectPreviewPane);
      return true;
    case DialogEventKind::Help:
      SelectionHelp();
      return true;
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

int SpectrumSelectionDialog() {
  // One step covers the whole batch, so a single Undo takes out all files added by this dialog.
  RecordUndoStep(SpectrumTable.documentKind == DocumentKind::Spectrum ? "Add spectrum" : "Select spectrum");
  int loaded = 0;
  RunDialog(kSelectDialogTemplate, SelectionProcedure, &loaded);
  // Only OK writes the counter, so it is still 0 after Cancel.
  return loaded;
}
