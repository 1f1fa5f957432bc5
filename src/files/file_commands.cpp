// The document commands of the File menu. They sit between the main window's
// dispatch and the document model: choosers and the New dialog through the
// platform layer, loading through LoadDocumentFile, saving through the native
// writer or the JCAMP-DX export.
#include "files/file_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "document/document_source.h"
#include "document/menu_sets.h"
#include "document/native_writer.h"
#include "document/recent_files.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "document/undo_history.h"
#include "files/load_document.h"
#include "import/jcamp_export.h"
#include "platform/file_chooser.h"
#include "settings/help_topics.h"
#include "platform/main_window.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "settings/app_settings.h"

namespace {

const FileFilter kOpenFilters[] = {
    {"All Files (*.*)", "*.*"},
    {"Spectrum files (*.spf)", "*.spf"},
    {"Data matrices (*.dat)", "*.dat"},
    {"Job files (*.job)", "*.job"},
    {"Output files (*.out)", "*.out"},
    {"Aviv files (*.acd)", "*.acd"},
    {"Jasco Windows (*.jws)", "*.jws"},
    {"Jasco-700 Old (*.jsp)", "*.jsp"},
    {"Jasco-600 (*.j)", "*.j"},
    {"Jasco ASCII (*.txt)", "*.txt"},
    {"JCAMP-DX (*.dx;*.jdx)", "*.dx;*.jdx"},
    {"Comma separated text (*.csv)", "*.csv"},
};
const FileFilter kAppendFilters[] = {{"Data matrices (*.dat)", "*.dat"}};
// The order matters: SaveDocumentCommand selects these by position counted from 1, 2 for .spf and
// 3 for JCAMP-DX.
const FileFilter kSpectrumSaveFilters[] = {
    {"All Files (*.*)", "*.*"}, {"Spectrum files (*.spf)", "*.spf"}, {"JCAMP-DX files (*.jdx)", "*.jdx"}};
const FileFilter kDataSaveFilters[] = {{"All Files (*.*)", "*.*"}, {"Data matrices (*.dat)", "*.dat"}};

// Takes the count from the array's type, so a filter list can grow without a number to update; a
// plain pointer does not compile.
template <size_t N>
constexpr int FilterCount(const FileFilter (&)[N]) {
  return static_cast<int>(N);
}

void ShowChooserError(const char* what, const char* caption, int errorNumber) {
  char text[kTextSize];
  FormatText(text, sizeof text, "%s returned Error #%d", what, errorNumber);
  ShowMessageBox(text, caption, MessageButtons::Ok, MessageIcon::Error, MessageOwner::MainWindow);
}

// Compares the last three letters without regard to case and does not ask for the dot: "a.JDX"
// matches, "a.dx" does not. SaveDocumentToPath chooses the export by this test.
bool EndsWithJdx(const char* path) {
  size_t n = strlen(path);
  return n >= 3 && EqualsIgnoreCase(path + n - 3, "jdx");
}

// SortPoints reads x and y without checking them, so its caller tests the slot with this first.
bool HasPoints(const SpectrumSlot& s) { return s.pointCount > 0 && s.x && s.y; }

// The folder of the last file opened (by the open dialog, a recent file or a
// drop); empty until then.
char lastOpenFolder[kTextSize] = "";

// "/data/a.spf" leaves "/data". For "/a.spf" the slash itself is kept, as the folder would
// otherwise be empty; a path without a slash leaves the former folder in place.
void RememberOpenFolder(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return;
  CopyTextN(lastOpenFolder, sizeof lastOpenFolder, path, static_cast<size_t>(slash - path + (slash == path ? 1 : 0)));
}

// The name the save dialog proposes: the document's own file, except that a file
// the native writer does not write (an instrument file) is never proposed for
// replacing: its folder and base name are, with the document kind's extension.
void ProposedSaveName(char* name, size_t size) {
  const DocumentHeader& h = SpectrumTable.header;
  CopyText(name, size, h.fileName);
  size_t length = strlen(name);
  // An output document drops its three-letter extension, "run.out" becoming "run"; the save
  // request carries "dat" as the default extension.
  if (SpectrumTable.documentKind == DocumentKind::Output && length >= 4 && name[length - 4] == '.')
    name[length - 4] = '\0';
  if (!DocumentSource.imported || !h.fileName[0]) return;
  const char* slash = strrchr(h.fileName, '/');
  const char* file = slash ? slash + 1 : h.fileName;
  const char* dot = strrchr(file, '.');
  // The dot is searched for only behind the last slash, and a leading dot does not start an
  // extension. For a spectrum document "/d.1/run.jws" gives "/d.1/run.spf", and "/d.1/run" gives
  // the same.
  size_t stem = dot && dot != file ? static_cast<size_t>(dot - h.fileName) : strlen(h.fileName);
  char base[kTextSize];
  CopyTextN(base, sizeof base, h.fileName, stem);
  FormatText(name, size, "%s.%s", base, SpectrumTable.documentKind == DocumentKind::Spectrum ? "spf" : "dat");
}

// Exchange sort of adjacent pairs, as the points have always been ordered. Most
// slots are already ascending or strictly descending; the rest go through a
// stable sort, which gives the same order when every abscissa compares.
void SortPoints(SpectrumSlot& s) {
  int n = std::min(s.pointCount, kMaxPoints);
  bool ascending = true, strictlyDescending = true, comparable = true;
  // One pass settles which of the ways below is used. An equal pair rules out the plain reversal,
  // because reversing would swap two points that must keep their order. With no point or one, the
  // slot counts as ascending and is left alone.
  for (int i = 0; i + 1 < n; ++i) {
    if (s.x[i] > s.x[i + 1]) ascending = false;
    if (!(s.x[i] > s.x[i + 1])) strictlyDescending = false;
    if (std::isnan(s.x[i]) || std::isnan(s.x[i + 1])) comparable = false;
  }
  if (ascending) return;
  if (strictlyDescending) {
    std::reverse(s.x, s.x + n);
    std::reverse(s.y, s.y + n);
    // HT is optional, but where present it must move with its point in each of the three ways of
    // sorting.
    if (s.ht) std::reverse(s.ht, s.ht + n);
    return;
  }
  if (comparable) {
    // Sorts the indices rather than the points, so that x, y and HT can follow one order: x of 3,
    // 1, 2 gives the order 1, 2, 0.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return s.x[a] < s.x[b]; });
    // The copies are needed because the slot is overwritten while it is being read. Without HT the
    // third copy is filled from y just to have a valid range, and it is not written back.
    std::vector<double> x(s.x, s.x + n), y(s.y, s.y + n), ht(s.ht ? s.ht : s.y, (s.ht ? s.ht : s.y) + n);
    for (int i = 0; i < n; ++i) {
      s.x[i] = x[static_cast<size_t>(order[static_cast<size_t>(i)])];
      s.y[i] = y[static_cast<size_t>(order[static_cast<size_t>(i)])];
      if (s.ht) s.ht[i] = ht[static_cast<size_t>(order[static_cast<size_t>(i)])];
    }
    return;
  }
  // A NaN gives stable_sort no consistent order, so such slots are sorted by swapping neighbours.
  // A comparison with NaN is false, so a NaN stays where it is and points do not pass over it; the
  // loop still ends, as each swap removes one wrongly ordered pair.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < n; ++i) {
      if (s.x[i] > s.x[i + 1]) {
        std::swap(s.x[i], s.x[i + 1]);
        std::swap(s.y[i], s.y[i + 1]);
        if (s.ht) std::swap(s.ht[i], s.ht[i + 1]);
        swapped = true;
      }
    }
  }
}

}  // namespace

void ResetFileCommandsState() { lastOpenFolder[0] = '\0'; }

// A spectrum document is never meant to be without rows: slot 0 is set up here for the summarized
// spectrum, with its list entry, before any file is added. The caller closes the former document
// first.
void StartSpectrumDocument() {
  CopyText(SpectrumTable.header.fileName, sizeof SpectrumTable.header.fileName, "Untitled.spf");
  SpectrumTable.documentKind = DocumentKind::Spectrum;
  ApplyMenuSet(DocumentKind::Spectrum);
  if (!AllocateSlot(0)) return;
  SpectrumSlot& s = SpectrumTable.slots[0];
  // The extremes start the wrong way round, so the first real value compared with them replaces
  // both the least and the greatest.
  s.maxX = -kLargestDouble;
  s.maxY = -kLargestDouble;
  s.minX = kLargestDouble;
  s.minY = kLargestDouble;
  s.kind = SlotKind::Spectrum;
  s.shown = 1;
  s.pointCount = 0;
  s.multiplier = 1;
  CopyText(s.label, sizeof s.label, "Summarized spectrum.");
  CopyText(s.name, sizeof s.name, "Summarized spectrum.");
  ListAddEntry(s.label);
  SpectrumTable.slotCount = 1;
}

// Unlike a spectrum document, a data matrix starts without a slot, so AskToSaveChanges lets it go
// without a question until something is added.
void StartDataMatrix() {
  CopyText(SpectrumTable.header.fileName, sizeof SpectrumTable.header.fileName, "Untitled.dat");
  SpectrumTable.documentKind = DocumentKind::Data;
  ApplyMenuSet(DocumentKind::Data);
}

namespace {

void ShowNewDialogHelp() { OpenHelpTopic("File_new", HelpCommand::DisplayTopic, kPathSize); }

}  // namespace

// Returns 2 when the caller must stop, 1 when nothing is left to save and 7 when the user gives
// the changes up. The callers here test only for 2, so 1 and 7 both let them go on.
int AskToSaveChanges(const char* caption) {
  if (SpectrumTable.slotCount == 0) {
    SpectrumTable.modified = 0;
    RepaintMainWindow();
    return 1;
  }
  if (!SpectrumTable.modified) {
    RepaintMainWindow();
    return 1;
  }
  MessageResult answer = ShowMessageBox("Would you like to save the changes?", caption, MessageButtons::YesNoCancel,
                                        MessageIcon::Question, MessageOwner::MainWindow);
  switch (answer) {
    case MessageResult::Yes:
      // A cancelled chooser gives 0 and a failed write -1; both become 2, so the document stays
      // open with its changes.
      if (SaveDocumentCommand("Save file") > 0) {
        RepaintMainWindow();
        return 1;
      }
      return 2;
    case MessageResult::No:
      return 7;
    case MessageResult::Cancel:
    case MessageResult::Ok:
      return 2;
  }
  return 2;
}

bool NewDocumentDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      AddControlItem(dialog, kNewDialogKindCombo, "Spectrum file");
      AddControlItem(dialog, kNewDialogKindCombo, "Data matrix");
      return true;
    case DialogEventKind::Command:
      if (event.controlId == kNewDialogOk) {
        // The old document is closed only here, after OK, so Cancel leaves it open. It must go
        // before the new one is set up, since both use the same table.
        CloseDocument(false);
        char kind[kTextSize];
        GetControlText(dialog, kNewDialogKindCombo, kind, sizeof kind);
        // The kind is recognised by its text, so these strings must match the items added on
        // opening. Anything else, such as an empty box, leaves no document.
        if (strcmp(kind, "Spectrum file") == 0)
          StartSpectrumDocument();
        else if (strcmp(kind, "Data matrix") == 0)
          StartDataMatrix();
        else
          ApplyMenuSet(DocumentKind::None);  // no document: no document's menus
        SetMainWindowCaption(SpectrumTable.documentKind == DocumentKind::None ? kProgramCaption
                                                                              : SpectrumTable.header.fileName);
        EndDialog(dialog, 1);
        return true;
      }
      if (event.controlId == kNewDialogCancel) {
        EndDialog(dialog, 0);
        return true;
      }
      if (event.controlId == kDialogHelpButton) {
        ShowNewDialogHelp();
        return true;
      }
      return false;
    case DialogEventKind::Help:
      ShowNewDialogHelp();
      return true;
    case DialogEventKind::Close:
      EndDialog(dialog, 0);
      return true;
  }
  return false;
}

void NewCommand() {
  // The question comes before the dialog, because OK there closes the document at once.
  if (SpectrumTable.documentKind != DocumentKind::None && AskToSaveChanges("New file") == 2) return;
  RunDialog(kNewDialogTemplate, NewDocumentDialog, nullptr);
}

void SortSlotPoints() {
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (HasPoints(SpectrumTable.slots[i])) SortPoints(SpectrumTable.slots[i]);
}

void ApplyAutomaticUnit() {
  // Slots without points keep whatever extremes an earlier document left them.
  double least = kLargestDouble;
  // Both limits start reversed, so the first slot with points sets them. When there is none they
  // fail the test below, and the unit becomes the wavelength.
  double greatest = -kLargestDouble;
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (!HasPoints(s)) continue;
    if (s.minX < least) least = s.minX;
    if (s.maxX > greatest) greatest = s.maxX;
  }
  // Both conditions are needed: a scan from 190 to 800 nm passes 750 but starts below 400 and
  // stays a wavelength, while 600 to 4000 is taken as wavenumbers.
  if (greatest > 750 && least > 400) {
    CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, "Wavenumbers (cm-1)");
    AppSettings.XAxisDirection = 0;
  } else {
    CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, "Wavelength (nm)");
    AppSettings.XAxisDirection = 1;
  }
  // A unit the file states wins over the guess from the range: a thermal ramp
  // from 95 to 35 is in degrees, not nanometres.
  const char* stated = DocumentSource.xUnit;
  // A stated unit that matches none of the three tests still replaces the name, but keeps the
  // direction guessed from the range.
  if (stated[0]) {
    CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, stated);
    if (strcmp(stated, "Wavelength (nm)") == 0) AppSettings.XAxisDirection = 1;
    if (strcmp(stated, "Wavenumbers (cm-1)") == 0) AppSettings.XAxisDirection = 0;
    if (strncmp(stated, "Temperature", 11) == 0) AppSettings.XAxisDirection = 1;
  }
}

ImportResult OpenDocumentPath(const char* path) {
  CursorShape previous = ShowWaitCursor();
  // The old document goes before the new file is read, so a failed load does not bring it back;
  // callers ask about unsaved changes beforehand. In append mode the document stays, and the file
  // joins it.
  if (!SpectrumTable.appendMode) CloseDocument(true);
  ImportResult result = LoadDocumentFile(path, false);
  bool loaded = result == ImportResult::Loaded;
  if (loaded) RememberOpenFolder(path);
  // An instrument file that starts a data matrix leaves no name of its own.
  if (loaded && DocumentSource.imported && !SpectrumTable.header.fileName[0])
    CopyText(SpectrumTable.header.fileName, kTextSize, path);
  // A failed append still has its document open, so the caption changes only when nothing is open.
  if (!loaded && SpectrumTable.documentKind == DocumentKind::None) SetMainWindowCaption(kProgramCaption);
  if (loaded) {
    ApplyMenuSet(SpectrumTable.documentKind);
    if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
    SetMainWindowCaption(path);
    // The sort goes over every slot, so it is left out when appending, where the table also holds
    // the earlier spectra. Output documents keep the order of their file.
    if (!SpectrumTable.appendMode && SpectrumTable.documentKind != DocumentKind::Output) SortSlotPoints();
    // Has to follow the load, as it reads the slots' extremes and the unit the file stated.
    if (AppSettings.XAxisAutoUnit) ApplyAutomaticUnit();
    // An appended file is not the open document and so does not enter the recent files.
    if (!SpectrumTable.appendMode) AddRecentFile(path);
  }
  RestoreCursor(previous);
  return result;
}

// Does not ask about unsaved changes; OpenCommand does that first, and AppendDataFileCommand has
// no need to, as the document stays. The append flag selects the filters here and is read again in
// OpenDocumentPath.
void OpenDocumentCommand() {
  FileChooserRequest request{};
  request.mode = FileChooserMode::Open;
  request.title = "Open file";
  if (SpectrumTable.appendMode) {
    request.filters = kAppendFilters;
    request.filterCount = FilterCount(kAppendFilters);
  } else {
    request.filters = kOpenFilters;
    request.filterCount = FilterCount(kOpenFilters);
  }
  request.filterIndex = 1;
  request.initialFolder = lastOpenFolder[0] ? lastOpenFolder : AppSettings.SpectrumDirectory;
  request.initialFileName = "";
  request.fileMustExist = true;
  request.showHidden = true;
  FileChooserResult chosen = ShowFileChooser(request);
  // A cancelled chooser matches neither test, and only the window is repainted.
  if (chosen.outcome == FileChooserOutcome::Failed) ShowChooserError("GetOpenFileName", "ERROR OPEN", chosen.errorNumber);
  if (chosen.outcome == FileChooserOutcome::Chosen) OpenDocumentPath(chosen.path.c_str());
  RepaintMainWindow();
}

void OpenCommand() {
  if (SpectrumTable.documentKind != DocumentKind::None && AskToSaveChanges("Open file") == 2) return;
  OpenDocumentCommand();
}

// Returns 1 after a native save and -1 on failure; for a name ending in jdx the export's own
// result is passed on.
int SaveDocumentToPath(const char* path) {
  // The document keeps the name it was saved under; a longer one would be cut,
  // and the file written under another name.
  if (path && strlen(path) > static_cast<size_t>(kMaxTextLength)) {
    std::string text = FormatString("Can't create file\nThe path has %d characters; the limit is %d.",
                                    static_cast<int>(strlen(path)), kMaxTextLength);
    ShowMessageBox(text.c_str(), "Save", MessageButtons::Ok, MessageIcon::Error, MessageOwner::None);
    return -1;
  }
  // The copy stays valid even if path points at the header's file name, which the next line
  // overwrites.
  char chosen[kTextSize];
  CopyText(chosen, sizeof chosen, path);
  CopyText(SpectrumTable.header.fileName, sizeof SpectrumTable.header.fileName, chosen);
  // An export is not a native save: this branch does not itself clear modified, change the
  // document's source, tell the undo history or add a recent file.
  if (EndsWithJdx(chosen)) {
    int exported = ExportJcampDx(chosen);
    if (exported != -1) SetMainWindowCaption(chosen);
    return exported;
  }
  if (SaveNativeDocument(chosen) == -1) return -1;
  // Reached only after the writer succeeded, so a failed save leaves the document marked as
  // changed.
  SpectrumTable.modified = 0;
  // What is open is now this file, in the native format.
  DocumentSource.imported = false;
  UndoHistoryDocumentSaved();
  SetMainWindowCaption(chosen);
  AddRecentFile(chosen);
  return 1;
}

// Returns 0 when no file was chosen and otherwise the result of SaveDocumentToPath. A document
// without slots counts as saved and gives 1, so AskToSaveChanges can take any value above 0 as
// done.
int SaveDocumentCommand(const char* title) {
  if (SpectrumTable.slotCount == 0) {
    SpectrumTable.modified = 0;
    return 1;
  }
  FileChooserRequest request{};
  request.mode = FileChooserMode::Save;
  request.title = title;
  switch (SpectrumTable.documentKind) {
    case DocumentKind::Spectrum:
      request.filters = kSpectrumSaveFilters;
      request.filterCount = FilterCount(kSpectrumSaveFilters);
      request.filterIndex = 3;
      request.defaultExtension = "spf";
      request.initialFolder = AppSettings.SpectrumDirectory;
      break;
    case DocumentKind::Data:
    case DocumentKind::Output:
      request.filters = kDataSaveFilters;
      request.filterCount = FilterCount(kDataSaveFilters);
      request.filterIndex = 2;
      request.defaultExtension = "dat";
      request.initialFolder = AppSettings.DataDirectory;
      break;
    case DocumentKind::None:
      request.filters = kDataSaveFilters;
      // A count of 1 offers just the first entry of the list, "All Files".
      request.filterCount = 1;
      request.filterIndex = 1;
      request.defaultExtension = "*";
      request.initialFolder = nullptr;
      break;
  }
  char proposed[kTextSize];
  ProposedSaveName(proposed, sizeof proposed);
  // The request keeps a pointer to this buffer, which must therefore live until the chooser
  // returns.
  request.initialFileName = proposed;
  // The preselected filter follows the proposed name: a .spf name under the
  // JCAMP-DX filter would be saved as what the name does not say.
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) {
    size_t length = strlen(proposed);
    if (length >= 4 && EqualsIgnoreCase(proposed + length - 4, ".spf")) request.filterIndex = 2;
  }
  request.askBeforeOverwrite = true;
  FileChooserResult chosen = ShowFileChooser(request);
  if (chosen.outcome == FileChooserOutcome::Cancelled) return 0;
  if (chosen.outcome == FileChooserOutcome::Failed) {
    ShowChooserError("GetSaveFileName", "ERROR SAVE", chosen.errorNumber);
    return 0;
  }
  return SaveDocumentToPath(chosen.path.c_str());
}

void CloseCommand() {
  // Saved and given-up changes both lead on to closing; only 2 keeps the document.
  if (AskToSaveChanges("Close file") == 2) return;
  CloseDocument(true);
  SetMainWindowCaption(kProgramCaption);
}

void AppendDataFileCommand() {
  // Recorded before the chooser opens, while the table holds only the old document, so Undo takes
  // out all that was appended.
  RecordUndoStep("Append data file");
  SpectrumTable.appendMode = 1;
  OpenDocumentCommand();
  // The flag is shared through SpectrumTable. Left set, it would make the next Open join its file
  // to the document instead of replacing it.
  SpectrumTable.appendMode = 0;
}

int SaveAppendedDataCommand() {
  SpectrumTable.appendMode = 1;
  // The result is held back so that the flag is cleared after a cancelled or failed save as well.
  int result = SaveDocumentCommand("Save file");
  SpectrumTable.appendMode = 0;
  return result;
}
