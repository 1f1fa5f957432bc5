// The data matrix header and the spectrum selection dialog through the window's
// commands: the library list, Add >> and Delete keeping the names and paths
// aligned, the 100-character rule, Directory, OK loading in order, and the
// preview pane with its layout, drawing, labels and cache.
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "settings/app_settings.h"
#include "app/file_drop.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "files/data_matrix_dialogs.h"
#include "document/spectrum_editor.h"
#include "platform/text_util.h"
#include "platform/directory.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "resources/editor_dialogs.h"
#include "resources/menus.h"

namespace fs = std::filesystem;

namespace {

// Builds the text of a data matrix file with CRLF line ends. The "Data=" line gives the columns,
// then the rows: one title and two rows give "Data=1 2". Each row starts with its wavelength and
// continues with one ordinate per title, so a row needs one value more than there are titles.
// Nothing here checks that, and an empty row would be read out of bounds at row[0].
std::string Matrix(const std::vector<std::string>& titles, const std::vector<std::vector<double>>& rows) {
  std::string text = "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=" + std::to_string(titles.size()) +
                     " " + std::to_string(rows.size()) + "\r\n[Data]\r\n          ";
  for (const std::string& t : titles) text += "\"" + t + "\" ";
  text += "\r\n";
  for (const std::vector<double>& row : rows) {
    char line[64];
    snprintf(line, sizeof line, "%10.3f", row[0]);
    text += line;
    for (size_t c = 1; c < row.size(); ++c) {
      // The ordinate is padded to 11 characters, so 1 and 9 take the same room. The cache test
      // relies on this to change a value without changing the file size.
      snprintf(line, sizeof line, " %11f", row[c]);
      text += line;
    }
    text += "\r\n";
  }
  return text;
}

// Gives each test a library folder with known files and points the settings at it. A test queues
// its answers and scripts first and then sends the window command, because the scripts run inside
// that command. What the dialog showed is read afterwards from the recorded snapshots.
class SelectionDialogTest : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    lib_ = TempDir() + "/lib";
    WriteFile("lib/b.dat", Matrix({"b"}, {{190, 1}, {191, 2}}));
    // Three columns with different ranges, so a preview that took a column other than the first
    // would show other labels.
    WriteFile("lib/a.dat", Matrix({"a1", "a2", "a3"}, {{190, 10, 5, -1}, {200, 11, 6, -2}, {210, 9, 7, -3}}));
    // Ordinates below 1, to bring out the exponent form of the preview labels.
    WriteFile("lib/small.dat", Matrix({"s"}, {{190, 0.002}, {225, 0.05}, {260, 0.01}}));
    // This hidden file and the folder with a file-like name below are decoys: neither may appear
    // in the library list.
    WriteFile("lib/.hidden.dat", Matrix({"h"}, {{190, 1}, {191, 2}}));
    fs::create_directories(lib_ + "/folder.dat");
    // Library settings without the trailing "/": the dialog adds it.
    CopyText(AppSettings.SpectrumDirectory, kTextSize, lib_.c_str());
  }
  // An open data matrix of one column.
  void OpenMatrix() {
    // The chooser's answer must be queued before the command that asks for it.
    headless::QueueChosenFile("Open file", WriteFile("open.dat", Matrix({"open"}, {{190, 3}, {191, 4}})));
    MainWindowCommand(kCmdOpen);
    ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
    ASSERT_EQ(SpectrumTable.slotCount, 1);
    // Starts from an unmodified document, so a flag set later comes from the dialog under test.
    // The two resets below do the same for recorded dialogs and messages.
    SpectrumTable.modified = 0;
    headless::ResetDialogScripts();
    headless::ResetMessages();
  }
  // Returns the dialog shown since the last ResetDialogScripts and expects it to be the only one.
  // A test that shows several dialogs must therefore reset between them. The reference points into
  // the recorded list, so use it before the next reset.
  const headless::RecordedDialog& Shown() {
    EXPECT_EQ(headless::RecordedDialogs().size(), 1u);
    return headless::RecordedDialogs().back();
  }
  // Kept without the trailing "/", so the expectations add it wherever the dialog should have.
  std::string lib_;
};

// The id must exist in the snapshot, as the result of the lookup is dereferenced directly. Pass
// "opened" for the state at the start of the dialog and "ended" for the state after the script.
std::vector<std::string> ItemsOf(const std::vector<headless::ControlSnapshot>& controls, int id) {
  return headless::FindSnapshot(controls, id)->items;
}

TEST_F(SelectionDialogTest, DataMatrixHeaderChangesOnOkOnly) {
  // Seeds the stored solvent list; the dialog's solvent box must offer exactly this entry.
  SettingsWriteDword(kSolventListKey, "Water", 1);
  OpenMatrix();
  const DocumentHeader before = SpectrumTable.header;
  // Cancel goes first, while the header still equals "before". With OK first, the typed values
  // would already be in the header when Cancel is checked.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    headless::ResetDialogScripts();
    headless::QueueDialogScript("IDD_DATA_DIALOG", [ok](Dialog* d) {
      headless::TypeText(d, kDataOwner, "New owner");
      headless::TypeText(d, kDataAnnotation, "two\r\nlines");
      headless::TypeText(d, kDataDataNotation, "Typed notation");
      headless::PressButton(d, ok ? kDataOk : kDataCancel);
    });
    MainWindowCommand(kCmdDataMatrixParameters);
    EXPECT_EQ(Shown().caption, "Data Matrix Patameters");
    EXPECT_EQ(ItemsOf(Shown().opened, kDataSolvent), std::vector<std::string>{"Water"});
    EXPECT_STREQ(SpectrumTable.header.owner, ok ? "New owner" : before.owner);
    EXPECT_STREQ(SpectrumTable.header.annotation, ok ? "two\r\nlines" : before.annotation);
    EXPECT_STREQ(SpectrumTable.header.dataNotation, ok ? "Typed notation" : before.dataNotation);
    // The file name is compared with the old one in both passes, since OK must not touch it.
    EXPECT_STREQ(SpectrumTable.header.fileName, before.fileName);
    EXPECT_EQ(SpectrumTable.modified, ok ? 1 : 0);
    uint32_t stored;
    // The read succeeds only if the entry exists, so this checks that a typed notation enters the
    // stored list on OK and not on Cancel. The number read is of no interest.
    EXPECT_EQ(SettingsReadDword(kDataNotationListKey, "Typed notation", &stored), ok);
  }
}

TEST_F(SelectionDialogTest, LibraryListsVisibleFilesOfTheFolderSorted) {
  OpenMatrix();
  // No script is queued here: the snapshot taken at opening is enough.
  MainWindowCommand(kCmdSelectSpectrum);
  EXPECT_EQ(Shown().caption, "Spectrum selection");
  EXPECT_EQ(ItemsOf(Shown().opened, kSelectLibrary), (std::vector<std::string>{"a.dat", "b.dat", "small.dat"}));
  EXPECT_EQ(headless::FindSnapshot(Shown().opened, kSelectFolder)->text, lib_ + "/");
  EXPECT_FALSE(headless::FindSnapshot(Shown().opened, kSelectPreviewPane)->visible);

  // A library folder that is a link shows its target.
  fs::create_directory_symlink(lib_, TempDir() + "/liblink");
  // This time the setting ends in "/", unlike the one from SetUp, and the folder shown must still
  // end in a single one.
  CopyText(AppSettings.SpectrumDirectory, kTextSize, (TempDir() + "/liblink/").c_str());
  headless::ResetDialogScripts();
  MainWindowCommand(kCmdSelectSpectrum);
  // canonical() also resolves links higher up in the temporary path, which would otherwise make
  // the comparison depend on the machine.
  EXPECT_EQ(headless::FindSnapshot(Shown().opened, kSelectFolder)->text, fs::canonical(lib_).string() + "/");
}

TEST_F(SelectionDialogTest, AddAndDeleteKeepNamesAndPathsAligned) {
  OpenMatrix();
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
    headless::ToggleItem(d, kSelectLibrary, 0);  // a.dat
    headless::ToggleItem(d, kSelectLibrary, 2);  // small.dat
    // Collects a.dat and small.dat. The library selection survives Add, so the second press
    // appends both again: duplicates are kept. With the double click the list is a, small, a,
    // small, b.
    headless::PressButton(d, kSelectAdd);
    headless::PressButton(d, kSelectAdd);            // the same files again
    headless::DoubleClickItem(d, kSelectLibrary, 1);  // b.dat
    // Delete the 1st, 4th and 5th collected entries.
    for (int i : {0, 3, 4}) headless::ToggleItem(d, kSelectCollected, i);
    // Removing 0, 3 and 4 from a, small, a, small, b must leave small, a. Going upwards without
    // allowing for the shift would take b at index 3, find nothing at 4 and leave small, a, small.
    headless::PressButton(d, kSelectDelete);
    headless::PressButton(d, kSelectCancel);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  EXPECT_EQ(ItemsOf(Shown().ended, kSelectCollected), (std::vector<std::string>{"small.dat", "a.dat"}));
  // The paths are held in a second list that must lose the same rows as the names, or a name would
  // stand beside another file's path.
  EXPECT_EQ(ItemsOf(Shown().ended, kSelectPaths),
            (std::vector<std::string>{lib_ + "/small.dat", lib_ + "/a.dat"}));
  // Cancel loads nothing.
  EXPECT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_EQ(SpectrumTable.modified, 0);
}

TEST_F(SelectionDialogTest, AddTakesNamesShorterThan100CharactersADoubleClickAnyName) {
  // The two names sit on either side of the limit: 95 + 4 = 99 characters is taken by Add, 96 + 4
  // = 100 is not.
  std::string name99 = std::string(95, 'n') + ".dat";
  std::string name100 = std::string(96, 'm') + ".dat";
  WriteFile("lib/" + name99, "x");
  WriteFile("lib/" + name100, "x");
  OpenMatrix();
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
    // Selects the whole library, so the long name is skipped by Add and not merely left
    // unselected.
    for (int i = 0; i < ControlItemCount(d, kSelectLibrary); ++i) headless::ToggleItem(d, kSelectLibrary, i);
    headless::PressButton(d, kSelectAdd);
    // Looked up by name because its row depends on the sort order.
    int m = FindControlItem(d, kSelectLibrary, (std::string(96, 'm') + ".dat").c_str());
    headless::DoubleClickItem(d, kSelectLibrary, m);
    headless::PressButton(d, kSelectCancel);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  // Add keeps the list order and passes over the 100-character name without stopping, as small.dat
  // after it still arrives. The double click then appends the long name at the end.
  EXPECT_EQ(ItemsOf(Shown().ended, kSelectCollected),
            (std::vector<std::string>{"a.dat", "b.dat", name99, "small.dat", name100}));
  EXPECT_EQ(ItemsOf(Shown().ended, kSelectPaths).back(), lib_ + "/" + name100);
}

TEST_F(SelectionDialogTest, OkLoadsEveryCollectedFileInOrderAndSkipsOneThatFails) {
  // The content is never parsed: the file only has to exist while the library is listed and the
  // entry collected.
  std::string gone = WriteFile("lib/gone.dat", "x");
  OpenMatrix();
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [&](Dialog* d) {
    headless::DoubleClickItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, "small.dat"));
    headless::DoubleClickItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, "gone.dat"));
    headless::DoubleClickItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, "b.dat"));
    headless::DoubleClickItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, "b.dat"));
    fs::remove(gone);  // removed after it was collected: its load fails
    headless::PressButton(d, kSelectOk);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  // Four slots are the open column, small.dat and b.dat twice. The failed file leaves no gap, and
  // collecting a file twice loads it twice.
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  EXPECT_STREQ(SpectrumTable.slots[1].columnTitle, "s");
  EXPECT_STREQ(SpectrumTable.slots[2].columnTitle, "b");
  EXPECT_STREQ(SpectrumTable.slots[3].columnTitle, "b");
  EXPECT_EQ(SpectrumTable.modified, 1);
  EXPECT_EQ(DrawListLead, 1);
  // The loader reported the file it could not read; the header stayed the open document's.
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("gone.dat"), std::string::npos);
  EXPECT_EQ(std::string(SpectrumTable.header.fileName), TempDir() + "/open.dat");
}

TEST_F(SelectionDialogTest, OkWithNothingCollectedStillRecomputesTheSum) {
  headless::QueueChosenFile("Open file", TestDataPath("document/components.spf"));
  MainWindowCommand(kCmdOpen);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  int count = SpectrumTable.slotCount;
  int points = SpectrumTable.slots[0].pointCount;
  // Without points the later comparison would hold even if nothing were recomputed.
  ASSERT_GT(points, 0);
  // Spoils slot 0, the sum, on purpose. Its point count can only return to the old value if OK
  // computes the sum again.
  SpectrumTable.slots[0].pointCount = 0;
  headless::ResetDialogScripts();
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) { headless::PressButton(d, kSelectOk); });
  MainWindowCommand(kCmdAddSpectrum);
  EXPECT_EQ(SpectrumTable.slotCount, count);
  EXPECT_EQ(SpectrumTable.slots[0].pointCount, points);
  // Recomputing the sum alone does not count as a change to the document.
  EXPECT_EQ(SpectrumTable.modified, 0);
}

TEST_F(SelectionDialogTest, DirectoryListsTheChosenFolderAndCancelKeepsTheList) {
  WriteFile("other/z.spf", "x");
  OpenMatrix();
  // The cancelled chooser goes first, so both passes start from the library folder, as the check
  // of the initial folder expects.
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    headless::ResetDialogScripts();
    if (chosen)
      headless::QueueChosenFile(kSelectDirectoryTitle, TempDir() + "/other");
    else
      headless::QueueCancelledChooser(kSelectDirectoryTitle);
    // The script ends without OK or Cancel; the "ended" snapshot then shows the list as the
    // Directory button left it.
    headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) { headless::PressButton(d, kSelectDirectory); });
    MainWindowCommand(kCmdSelectSpectrum);
    EXPECT_EQ(headless::RecordedFileChoosers().back().initialFolder, lib_ + "/");
    EXPECT_EQ(headless::FindSnapshot(Shown().ended, kSelectFolder)->text,
              chosen ? TempDir() + "/other/" : lib_ + "/");
    std::vector<std::string> want = {"a.dat", "b.dat", "small.dat"};
    if (chosen) want = {"z.spf"};
    EXPECT_EQ(ItemsOf(Shown().ended, kSelectLibrary), want);
  }
}

// What the pane drew, read in the script while the dialog is open.
struct PaneDrawing {
  int width = 0, height = 0;
  std::vector<CanvasOp> ops;
};

// Moves the library list to the file, which makes the pane redraw, and copies the drawing so later
// redraws cannot alter it. The file must be in the list. Without a canvas the result keeps zero
// size and no operations.
PaneDrawing CaptureAfter(Dialog* d, const char* file) {
  headless::ChooseItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, file));
  PaneDrawing p;
  if (const Canvas* c = headless::ControlCanvas(d, kSelectPreviewPane)) p = {c->width, c->height, c->ops};
  return p;
}

TEST_F(SelectionDialogTest, PreviewDrawsTheFirstColumnAndLeavesTheTableAlone) {
  OpenMatrix();
  // Filled in by the script and checked after the command returns, when the dialog and its canvas
  // are no longer needed.
  PaneDrawing matrix, small, missing;
  ControlRect listOn{}, listOff{};
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [&](Dialog* d) {
    headless::PressButton(d, kSelectPreviewCheck);
    // Leaving a button or the check box is no click.
    for (int id : {kSelectPreviewCheck, kSelectOk, kSelectAdd}) headless::LeaveControl(d, id);
    EXPECT_FALSE(headless::DialogEnded(d));
    // Taken while the pane is visible: the list gives up height for it, 52 units against 156 with
    // the preview off. Its position and width stay the same.
    listOn = GetControlRect(d, kSelectLibrary);
    EXPECT_TRUE(IsControlVisible(d, kSelectPreviewPane));
    matrix = CaptureAfter(d, "a.dat");
    small = CaptureAfter(d, "small.dat");
    // Removed after the library was listed, so the entry can still be chosen but not read.
    fs::remove(TempDir() + "/lib/b.dat");
    missing = CaptureAfter(d, "b.dat");
    headless::PressButton(d, kSelectPreviewCheck);
    listOff = GetControlRect(d, kSelectLibrary);
    headless::PressButton(d, kSelectPreviewCheck);  // on again: remembered for the next time
    headless::PressButton(d, kSelectCancel);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  EXPECT_EQ(listOn, (ControlRect{7, 45, 160, 52}));
  EXPECT_EQ(listOff, (ControlRect{7, 45, 160, 156}));

  // The table is as it was: one column, nothing in the preview slot or beyond.
  EXPECT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_EQ(ListEntryCount(), 1);
  // The preview loads into the last slot of the table for a moment. A pointer or a point count
  // left there would be taken for data later.
  EXPECT_EQ(SpectrumTable.slots[kMaxSlots - 1].x, nullptr);
  EXPECT_EQ(SpectrumTable.slots[kMaxSlots - 1].pointCount, 0);
  EXPECT_STREQ(SpectrumTable.header.fileName, (TempDir() + "/open.dat").c_str());
  // A preview that fails to read b.dat stays silent, whereas OK reports such a file.
  EXPECT_TRUE(headless::RecordedMessages().empty());

  const int W = 320, H = 200;  // 160 x 100 dialog units
  ASSERT_EQ(matrix.width, W);
  ASSERT_EQ(matrix.height, H);
  std::vector<CanvasOp::Kind> kinds;
  for (const CanvasOp& op : matrix.ops) kinds.push_back(op.kind);
  // The order is the frame, the plot area, the highest and lowest ordinate, the right and left
  // wavelength, and the curve last. The checks below index the operations by it.
  EXPECT_EQ(kinds, (std::vector<CanvasOp::Kind>{CanvasOp::Rectangle, CanvasOp::Rectangle, CanvasOp::Text,
                                                 CanvasOp::Text, CanvasOp::Text, CanvasOp::Text,
                                                 CanvasOp::Polyline}));
  EXPECT_EQ(matrix.ops[0].points, (std::vector<CanvasPoint>{{0, 0}, {W, H}}));
  // The plot leaves 70 pixels on the left for the ordinate labels and 20 at the bottom for the
  // wavelengths.
  EXPECT_EQ(matrix.ops[1].points, (std::vector<CanvasPoint>{{70, 0}, {W, H - 20}}));
  // Only the first column (10, 11, 9) is drawn.
  EXPECT_EQ(matrix.ops[2].text, "11.0");
  EXPECT_EQ(matrix.ops[3].text, "9.0");
  // The plot is 250 by 180 pixels. Wavelengths 190 to 210 give 12.5 pixels per unit, so 200 lands
  // at 70 + 125 = 195. Ordinates 9 to 11 give 90 pixels per unit from the bottom, so 10 lands at
  // 180 - 90 = 90, 11 at the top and 9 at the bottom.
  EXPECT_EQ(matrix.ops[6].points, (std::vector<CanvasPoint>{{70, 90}, {195, 0}, {320, 180}}));

  // Small ordinates print in exponent form, wavelengths as they are; each label
  // sits where its rule puts it (8 units per character in the recording canvas).
  ASSERT_EQ(small.ops.size(), 7u);
  struct Label {
    // The ordinate labels end at x = 68, two pixels before the plot: 7 characters take 56. The
    // right wavelength, 5 characters or 40 pixels wide, ends 5 pixels before the edge. The left
    // one is centred on the plot's edge: 70 - 20 = 50.
    std::string text;
    CanvasPoint at;
  } labels[] = {{"5.0E-02", {68 - 56, 1}}, {"2.0E-03", {68 - 56, H - 30}}, {"260.0", {W - 40 - 5, H - 17}},
                {"190.0", {50, H - 17}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(small.ops[2 + i].text, labels[i].text);
    EXPECT_EQ(small.ops[2 + i].points, std::vector<CanvasPoint>{labels[i].at});
  }
  // Computed rather than written out, because the casts truncate and a product just below a whole
  // number loses a pixel. The scales are 250 / 70 across and 180 / 0.048 upwards, so 0.01 lies
  // about 30 pixels above the bottom.
  double kx = (W - 70) / (260.0 - 190.0), ky = (H - 20) / (0.05 - 0.002);
  std::vector<CanvasPoint> curve;
  for (auto [x, y] : {std::pair{190.0, 0.002}, {225.0, 0.05}, {260.0, 0.01}})
    curve.push_back({70 + static_cast<int>((x - 190) * kx), H - 20 - static_cast<int>((y - 0.002) * ky)});
  EXPECT_EQ(small.ops[6].points, curve);

  // A file that cannot be read leaves the empty rectangle.
  ASSERT_EQ(missing.ops.size(), 1u);
  EXPECT_EQ(missing.ops[0].kind, CanvasOp::Rectangle);

  // The next dialog opens with the preview on and the short list.
  headless::ResetDialogScripts();
  MainWindowCommand(kCmdSelectSpectrum);
  EXPECT_TRUE(headless::FindSnapshot(Shown().opened, kSelectPreviewCheck)->checked);
  EXPECT_TRUE(headless::FindSnapshot(Shown().opened, kSelectPreviewPane)->visible);
  EXPECT_EQ(headless::FindSnapshot(Shown().opened, kSelectLibrary)->rect, (ControlRect{7, 45, 160, 52}));
}

TEST_F(SelectionDialogTest, PreviewRereadsAFileOnlyWhenItChanged) {
  OpenMatrix();
  std::string path = lib_ + "/b.dat";
  struct stat before;
  // The times are taken before the first preview, so they can be put back after the file is
  // rewritten.
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::vector<PaneDrawing> drawn;
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [&](Dialog* d) {
    headless::PressButton(d, kSelectPreviewCheck);
    drawn.push_back(CaptureAfter(d, "b.dat"));
    // Same size and time: the kept points are drawn, the file is not read.
    WriteFile("lib/b.dat", Matrix({"b"}, {{190, 9}, {191, 2}}));
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    // The rewrite gave the file a new time; putting the old one back leaves only the content
    // different.
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    drawn.push_back(CaptureAfter(d, "b.dat"));
    // A new modification time: read again.
    times[1].tv_sec += 10;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    drawn.push_back(CaptureAfter(d, "b.dat"));
    headless::PressButton(d, kSelectCancel);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  ASSERT_EQ(drawn.size(), 3u);
  ASSERT_EQ(drawn[0].ops.size(), 7u);
  ASSERT_EQ(drawn[2].ops.size(), 7u);
  // The third operation is the label of the highest ordinate: 2 in the first content, 9 in the
  // second. The middle drawing still says 2.0 although the file already holds 9, which proves that
  // the kept points were used.
  EXPECT_EQ(drawn[0].ops[2].text, "2.0");
  EXPECT_EQ(drawn[1].ops[2].text, "2.0");
  EXPECT_EQ(drawn[2].ops[2].text, "9.0");
}

TEST_F(SelectionDialogTest, FullTableDrawsNoPreview) {
  OpenMatrix();
  // Fills each remaining slot, so the preview has no free one to load into.
  for (int i = 1; i < kMaxSlots; ++i) MakeSlot(i, SlotKind::Spectrum, {{190, 1}, {191, 2}});
  PaneDrawing drawn;
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [&](Dialog* d) {
    headless::PressButton(d, kSelectPreviewCheck);
    drawn = CaptureAfter(d, "b.dat");
    headless::PressButton(d, kSelectCancel);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  // Not even the frame is drawn, unlike for a file that cannot be read.
  EXPECT_TRUE(drawn.ops.empty());
  EXPECT_EQ(SpectrumTable.slotCount, kMaxSlots);
  // The last slot holds a real spectrum here, and its two points must survive the preview.
  EXPECT_EQ(SpectrumTable.slots[kMaxSlots - 1].pointCount, 2);
}

// Fixed form is used for magnitudes from 1 up to, but not including, 10 to the power of the limit.
// So 999999 with limit 6 stays fixed while 1e6 does not, and 10000 with limit 4 already takes the
// exponent. Zero falls below 1 and prints as an exponent too. The sign plays no part, and -250.25,
// an exact tie, rounds to the even digit.
TEST(PreviewLabel, FormatsByMagnitude) {
  struct Case {
    double value;
    int limit;
    const char* text;
  } cases[] = {{0, 6, "0.0E+00"},     {0.5, 6, "5.0E-01"},    {1, 6, "1.0"},         {-250.25, 4, "-250.2"},
               {999999, 6, "999999.0"}, {1e6, 6, "1.0E+06"}, {10000, 4, "1.0E+04"}, {-0.002, 5, "-2.0E-03"}};
  for (const Case& c : cases) {
    char text[64];
    FormatPreviewLabel(text, sizeof text, c.value, c.limit);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace

TEST_F(SelectionDialogTest, AddTakesThePreviewedFileWhenTheCaretWasMovedToIt) {
  OpenMatrix();
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
    headless::PressButton(d, kSelectPreviewCheck);
    headless::ToggleItem(d, kSelectLibrary, 0);  // a.dat, selected
    // Typing "s" jumps to small.dat: the caret and the preview move, the selection does not.
    SetControlSelection(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, "small.dat"));
    // Leaving the list must not move the caret back to the selected file, or Add would take a.dat.
    headless::LeaveControl(d, kSelectLibrary);
    // The caret is on a file that is not selected, so Add takes small.dat alone and ignores the
    // selected a.dat.
    headless::PressButton(d, kSelectAdd);
    // Back on a selected file, the selection is what Add takes.
    SetControlSelection(d, kSelectLibrary, 0);
    headless::ToggleItem(d, kSelectLibrary, 1);  // b.dat: a.dat and b.dat selected, caret on b.dat
    headless::PressButton(d, kSelectAdd);
    headless::PressButton(d, kSelectCancel);
  });
  MainWindowCommand(kCmdSelectSpectrum);
  // One entry from the first Add and two from the second; a.dat stayed selected all along but was
  // collected only once.
  EXPECT_EQ(ItemsOf(Shown().ended, kSelectCollected), (std::vector<std::string>{"small.dat", "a.dat", "b.dat"}));
}

namespace {

// Builds a small databank file with two points in descending wavelength. An empty argument writes
// the label with nothing after it, which is how the tests make a field that the file does not
// state.
std::string DatabankFile(const char* protein, const char* concentration, const char* notation,
                         const char* residueWeight) {
  auto line = [](const char* label, const char* value) {
    std::string l = label;
    // Values start at column 60. A longer label would be cut here, so keep labels shorter than
    // that.
    l.resize(60, ' ');
    return l + value + "\r\n";
  };
  return "PCDDB DATA FILE" + std::string(45, ' ') + "\r\n" + line("PCDDBID", "CD0000099000") +
         line("Protein Name", protein) + line("Protein Concentration (mg/ml)", concentration) +
         line("Sample Cell Pathlength (cm)", "0.01") + line("Dichroism Units of Processed Data", notation) +
         line("Mean Residue Weight", residueWeight) + "DATA (1. Wavelength. 2. Final. 3. HT.)\r\n" +
         "201.0     2.5E-01      3.0E+02\r\n200.0     3.0E+00      4.0E+02\r\n" +
         "CALIBRATION (1. Wavelength. 2. Calibration Spectrum.)\r\nPCDDB-END\r\n";
}

}  // namespace

// Adding a file to a spectrum document keeps every field the document's
// header states; a field it leaves empty takes the added file's, and one
// message says which, and that the added file states another notation.
TEST_F(SelectionDialogTest, AddingSpectraKeepsTheDocumentsHeader) {
  WriteFile("lib/other.pcd", DatabankFile("Aldolase", "3.0", "Mean residue ellipticity", "112.5"));
  WriteFile("lib/odd.pcd", DatabankFile("Insulin", "2.0", "Arbitrary", ""));
  WriteFile("lib/same.pcd", DatabankFile("Lysozyme", "4.0", "Delta Epsilon", "111.5"));
  // Opened without a residue weight, so this is the field that the added files can fill.
  headless::QueueChosenFile("Open file", WriteFile("open.pcd", DatabankFile("Myoglobin", "1.5", "Delta Epsilon", "")));
  MainWindowCommand(kCmdOpen);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  CopyText(SpectrumTable.header.solvent, kTextSize, "Unknown");  // says nothing
  // Copied after the solvent was changed, so it is the state the dialog starts from.
  const DocumentHeader before = SpectrumTable.header;
  headless::ResetMessages();
  headless::ResetDialogScripts();
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
    for (const char* name : {"other.pcd", "odd.pcd", "same.pcd"})
      headless::DoubleClickItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, name));
    headless::PressButton(d, kSelectOk);
  });
  MainWindowCommand(kCmdAddSpectrum);
  // Mean residue ellipticity summed into delta epsilon would be a plausible
  // wrong number: that file is taken out again, with its residue weight.
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  const DocumentHeader& h = SpectrumTable.header;
  // The loop over member pointers compiles only because these fields share one array type; a field
  // of another size needs its own check.
  for (auto field : {&DocumentHeader::fileName, &DocumentHeader::substance, &DocumentHeader::concentration,
                     &DocumentHeader::cellLength, &DocumentHeader::dataNotation, &DocumentHeader::annotation})
    EXPECT_STREQ(h.*field, before.*field);
  // The residue weight the document lacked comes from the first kept file that states it.
  EXPECT_STREQ(h.meanResidueWeight, "111.5");
  // Messages() joins caption and text and closes each message with "|". The refusal comes before
  // the header report. "Arbitrary" differs from the document's notation as well, yet odd.pcd is
  // kept and only named in the second message.
  EXPECT_EQ(Messages(),
            "Spectrum selection: Not added, as its data are in another unit than the document's \"Delta Epsilon\":\n"
            "\"other.pcd\" (\"Mean residue ellipticity\")\n"
            "Convert it to the document's unit first (open it, Process, Convert units, save it), then add it.|"
            "Spectrum selection: The document keeps its header.\n"
            "Fields it did not state were taken from the added files:\n"
            "mean residue weight (from \"same.pcd\").\n\n"
            "The data notation stays \"Delta Epsilon\", but\n"
            "\"odd.pcd\" states its data as \"Arbitrary\".\n"
            "Convert a spectrum in another unit before you combine it with the others.|");

  // A file that adds nothing new says nothing.
  headless::ResetMessages();
  // The notation matches and the residue weight was filled by the first round, so there is nothing
  // left to report.
  headless::QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
    headless::DoubleClickItem(d, kSelectLibrary, FindControlItem(d, kSelectLibrary, "same.pcd"));
    headless::PressButton(d, kSelectOk);
  });
  MainWindowCommand(kCmdAddSpectrum);
  EXPECT_EQ(SpectrumTable.slotCount, 5);
  EXPECT_EQ(Messages(), "");
}

// Dropping files on the window adds them by the same rules as the dialog.
TEST_F(SelectionDialogTest, DroppedFilesInAnotherUnitAreNotAdded) {
  std::string open = WriteFile("open.pcd", DatabankFile("Myoglobin", "1.5", "Delta Epsilon", ""));
  std::string other = WriteFile("other.pcd", DatabankFile("Aldolase", "3.0", "Mean residue ellipticity", "112.5"));
  std::string unstated = WriteFile("unstated.pcd", DatabankFile("Insulin", "2.0", "", ""));
  headless::ResetMessages();
  // The order matters: the first file is opened as the document and sets the unit that the other
  // two are compared with.
  DropFiles({open, other, unstated});
  // The summarized spectrum, the opened one and the one that states no unit.
  EXPECT_EQ(SpectrumTable.slotCount, 3);
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Delta Epsilon");
  // The refused file's 112.5 must not remain in the header, and unstated.pcd has no weight to
  // give.
  EXPECT_STREQ(SpectrumTable.header.meanResidueWeight, "");
  EXPECT_NE(Messages().find("\"other.pcd\" (\"Mean residue ellipticity\")"), std::string::npos) << Messages();
  // A file that states no unit joins as if in the document's, and the user is told so.
  EXPECT_NE(Messages().find("\"unstated.pcd\" states no unit: it was added as if in the document's."),
            std::string::npos)
      << Messages();
}
