// Undo and redo through the window's commands: every command that changes the
// document is undone to the very bytes it started from and redone to the bytes
// it left; a step that changed nothing leaves no trace; a new document empties
// the history; the modified flag and the save question follow the file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app_fixture.h"
#include "document/document_source.h"
#include "document/menu_sets.h"
#include "document/undo_history.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/menus.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "resources/editor_dialogs.h"
#include "resources/menus.h"
#include "resources/process_templates.h"
#include "settings/app_settings.h"

namespace {

using headless::PressButton;
using headless::QueueDialogScript;
using headless::TypeText;

// Bytes of a value, appended as they are in memory.
template <typename T>
void Append(std::string& out, const T& value) {
  // Comparing raw bytes tells 0.0 from -0.0 and lets equal NaNs match, which == would not. A
  // struct passed here would bring its padding into the comparison, so slots are appended field by
  // field.
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything the document is, byte for byte: kind, header, source, every slot's
// texts (to their last byte), fields and points, HT included, and the list.
std::string DumpDocument() {
  std::string out;
  Append(out, SpectrumTable.documentKind);
  Append(out, SpectrumTable.slotCount);
  // The header goes in whole, so text left behind a terminator counts as a difference, as does the
  // file name.
  out.append(reinterpret_cast<const char*>(&SpectrumTable.header), sizeof SpectrumTable.header);
  Append(out, DocumentSource.imported);
  out.append(DocumentSource.xUnit, sizeof DocumentSource.xUnit);
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    out.append(s.label, sizeof s.label);
    out.append(s.name, sizeof s.name);
    out.append(s.columnTitle, sizeof s.columnTitle);
    for (double v : {s.maxX, s.maxY, s.minX, s.minY, s.multiplier, s.peakPosition, s.halfWidth}) Append(out, v);
    Append(out, s.kind);
    Append(out, s.shown);
    Append(out, s.pointCount);
    // Only whether an array exists is recorded, not its address: an undo may put equal points into
    // other memory, and that must still count as the same document.
    Append(out, s.x != nullptr);
    Append(out, s.y != nullptr);
    Append(out, s.ht != nullptr);
    size_t n = static_cast<size_t>(s.pointCount);
    // Only the first pointCount values are compared; what lies behind them in the array is not
    // part of the document.
    if (s.x) out.append(reinterpret_cast<const char*>(s.x), sizeof(double) * n);
    if (s.y) out.append(reinterpret_cast<const char*>(s.y), sizeof(double) * n);
    if (s.ht) out.append(reinterpret_cast<const char*>(s.ht), sizeof(double) * n);
    out += ListEntryText(i);
  }
  // The row count catches surplus rows, which the loop over the slots would not see. The modified
  // flag is left out of the dump, so the tests check it separately.
  Append(out, ListEntryCount());
  return out;
}

// A data matrix of three columns over 190..260 nm with an HT block: a sample,
// a second sample and a buffer.
std::string MatrixFile() {
  std::string text =
      "[Parameters]\r\nIdentifier=Data\r\nOwner=Lab 3\r\nData notation=CD (mdeg)\r\nAnnotation=-\r\n\r\n"
      "[Components]\r\nData=3 71\r\nHT=3 71\r\n[Data]\r\n          \"sample a\" \"sample b\" \"buffer\" \r\n";
  char line[160];
  // The 71 passes have to agree with the "3 71" in the components block above, for the data and
  // for the HT block alike.
  for (int k = 0; k <= 70; ++k) {
    double x = 190 + k;
    // A slope with a small sawtooth, so that smoothing has something to change. For k = 4 the row
    // is 194, -17.75, -9, 0.5. All values are multiples of 0.125, so six decimals write them
    // without rounding.
    FormatText(line, sizeof line, "%10.3f %11.6f %11.6f %11.6f\r\n", x, -20 + 0.5 * k + (k % 3) * 0.25,
               -10 + 0.25 * k - (k % 2) * 0.5, 0.5 + (k % 4) * 0.125);
    text += line;
  }
  text += "\r\n[HT]\r\n";
  for (int k = 0; k <= 70; ++k) {
    // HT falls by 5 per nm from a different start in each column, so the columns pass a given
    // limit at different wavelengths.
    FormatText(line, sizeof line, "%10.3f %11.6f %11.6f %11.6f\r\n", 190.0 + k, 700.0 - 5 * k, 690.0 - 5 * k,
               650.0 - 5 * k);
    text += line;
  }
  return text + "\r\n";
}

const char kSpectrumFile[] =
    "[Parameters]\r\nIdentifier=Spectrum\r\nOwner=Lab\r\nSolvent=Water\r\nData notation=CD (mdeg)\r\n"
    "\r\n[Components]\r\nGaussian1=220.000000 -1.500000 10.000000\r\nInline1=\"helix\" 3 2.000000\r\n"
    "[helix]\r\n190.000000 1.000000e+00\r\n200.000000 3.000000e+00\r\n210.000000 -2.000000e+00\r\n\r\n";

class UndoTest : public VelmoraTest {
 protected:
  void Open(const std::string& name, const std::string& bytes) {
    SpectrumTable.modified = 0;  // the previous case's document goes unasked
    headless::QueueChosenFile("Open file", WriteFile(name, bytes));
    MainWindowCommand(kCmdOpen);
    ASSERT_NE(SpectrumTable.documentKind, DocumentKind::None);
    // Clears the record of the open itself, so that each test's scripts start from an empty queue.
    headless::ResetDialogScripts();
  }
  void OpenMatrix() {
    Open("m.dat", MatrixFile());
    ASSERT_EQ(SpectrumTable.slotCount, 3);
    // The HT cut-off and the HT part of the dump both need this block to have been loaded.
    ASSERT_NE(SpectrumTable.slots[0].ht, nullptr);
  }
  void OpenSpectrum() {
    Open("s.spf", kSpectrumFile);
    ASSERT_EQ(SpectrumTable.slotCount, 3);
  }
  static void Tick(std::initializer_list<int> rows) {
    // The flags are written straight into the slots, with no command run, so ticking leaves no
    // step in the history. Rows not listed are unticked.
    for (int i = 0; i < SpectrumTable.slotCount; ++i) SpectrumTable.slots[i].shown = 0;
    for (int r : rows) SpectrumTable.slots[r].shown = 1;
  }
  static void Row(int row) {
    // The handler is called right after the row is set, so whatever it updates is in place before
    // a test takes its first dump.
    ListSetCurrentRow(row);
    SpectrumListSelectionChanged();
  }
};

// A Process step with its dialog's OK.
std::function<void()> Process(int command, const char* dialog, headless::DialogScript script) {
  // The closure captures by value because it is kept in the case table and runs long after this
  // function has returned. It queues the script first, since the command shows its dialog at once.
  return [=] {
    QueueDialogScript(dialog, script);
    MainWindowCommand(command);
  };
}

// Accepts a Process dialog with the values it opens with. As a plain function it can be passed
// wherever a script is wanted.
void PressOk(Dialog* d) { PressButton(d, kProcessOk); }

TEST_F(UndoTest, EveryChangeIsUndoneToTheBytesItStartedFromAndRedoneToTheBytesItLeft) {
  // The two selection dialogs read this directory. It is filled before the first case, and
  // added.dat is the one file put into it, which the scripts reach as item 0.
  std::string library = TempDir() + "/lib/";
  std::filesystem::create_directories(library);
  std::filesystem::copy_file(WriteFile("added.dat", MatrixFile()), library + "added.dat");
  CopyText(AppSettings.SpectrumDirectory, sizeof AppSettings.SpectrumDirectory, library.c_str());
  std::string appended = WriteFile("appended.dat", MatrixFile());

  struct Case {
    const char* name;  // also the step the Undo item names
    bool matrix;       // a data matrix, else a spectrum document
    // Runs before the first dump, so ticks and the choice of a row belong to the starting state
    // and not to the change.
    std::function<void()> prepare;
    // The one command under test. It has to change the document, show no message and make exactly
    // one step.
    std::function<void()> run;
  } cases[] = {
      {"Smooth", true, [] { Row(0); },
       Process(kCmdProcessSmooth, "IDD_PROCESS_SMOOTH", [](Dialog* d) {
         TypeText(d, kProcessSmoothWindow, "5");
         TypeText(d, kProcessSmoothOrder, "2");
         PressOk(d);
       })},
      {"Zero", true, [] { Tick({0, 1}); }, Process(kCmdProcessZero, "IDD_PROCESS_ZERO", PressOk)},
      {"HT cut-off", true, [] { Row(1); },
       Process(kCmdProcessHt, "IDD_PROCESS_HT", [](Dialog* d) {
         // Row 1 has an HT of 690 - 5k, which is above 500 for k = 0 to 37, that is from 190 to
         // 227 nm, so the limit has points on both sides.
         TypeText(d, kProcessHtLimit, "500");
         PressOk(d);
       })},
      {"Average", true, [] { Tick({0, 1}); }, Process(kCmdProcessAverage, "IDD_PROCESS_AVERAGE", PressOk)},
      {"Subtract blank", true, [] { Tick({0, 1}); },
       Process(kCmdProcessBlank, "IDD_PROCESS_BLANK",
               [](Dialog* d) {
                 // The blank is looked up by its title, so the case does not depend on where the
                 // dialog lists it.
                 headless::ChooseItem(d, kProcessBlankList, FindControlItem(d, kProcessBlankList, "buffer"));
                 PressOk(d);
               })},
      {"Convert units", true, [] { Tick({0, 1, 2}); },
       Process(kCmdProcessUnits, "IDD_PROCESS_UNITS",
               [](Dialog* d) {
                 headless::ChooseItem(d, kProcessUnitsFrom, 0);  // mdeg
                 headless::ChooseItem(d, kProcessUnitsTo, 3);    // mean residue ellipticity
                 TypeText(d, kProcessUnitsConcentration, "0.5");
                 TypeText(d, kProcessUnitsPath, "0.1");
                 TypeText(d, kProcessUnitsMrw, "110");
                 PressOk(d);
               })},
      {"Delete row", true, [] { Row(1); }, [] { SpectrumListKey(46); }},
      {"Spectrum intensity", true, [] { Row(2); },
       [] {
         QueueDialogScript("IDD_SPECTRUM_PARAMETER", [](Dialog* d) {
           TypeText(d, kSpectrumMultiplier, "2.5");
           PressButton(d, kParameterOk);
         });
         // Enter on the current row opens the intensity dialog, for which the script is already
         // waiting.
         SpectrumListKey(13);
       }},
      {"Data matrix parameters", true, [] {},
       [] {
         QueueDialogScript("IDD_DATA_DIALOG", [](Dialog* d) {
           TypeText(d, kDataOwner, "Someone else");
           TypeText(d, kDataDataNotation, "Delta epsilon");
           PressButton(d, kDataOk);
         });
         MainWindowCommand(kCmdDataMatrixParameters);
       }},
      {"Select spectrum", true, [] {},
       [] {
         QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
           headless::DoubleClickItem(d, kSelectLibrary, 0);
           PressButton(d, kSelectOk);
         });
         MainWindowCommand(kCmdSelectSpectrum);
       }},
      {"Append data file", true, [] {},
       [appended] {
         headless::QueueChosenFile("Open file", appended);
         MainWindowCommand(kCmdAppendData);
       }},
      {"Add Gaussian", false, [] {},
       [] {
         QueueDialogScript("IDD_GAUSSIAN_PARAMETER", [](Dialog* d) {
           // The intensity is not typed and keeps the dialog's default.
           TypeText(d, kGaussianPeakPosition, "208");
           TypeText(d, kGaussianHalfWidth, "12");
           PressButton(d, kParameterOk);
         });
         MainWindowCommand(kCmdAddGaussian);
       }},
      {"Edit Gaussian", false, [] { Row(1); },
       [] {
         QueueDialogScript("IDD_GAUSSIAN_PARAMETER", [](Dialog* d) {
           TypeText(d, kGaussianIntensity, "4");
           PressButton(d, kParameterOk);
         });
         SpectrumListKey(13);
       }},
      {"Spectrum data", false, [] {},
       [] {
         QueueDialogScript("IDD_SPECTRUM_DIALOG", [](Dialog* d) {
           TypeText(d, kSpectrumSubstance, "Lysozyme");
           TypeText(d, kSpectrumConcentration, "0.5 mg/ml");
           PressButton(d, kSpectrumOk);
         });
         MainWindowCommand(kCmdSpectrumData);
       }},
      {"Add spectrum", false, [] {},
       [] {
         QueueDialogScript("IDD_SELECT_DIALOG", [](Dialog* d) {
           headless::DoubleClickItem(d, kSelectLibrary, 0);
           PressButton(d, kSelectOk);
         });
         MainWindowCommand(kCmdAddSpectrum);
       }},
      {"Delete row", false, [] { Row(2); }, [] { SpectrumListKey(46); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening a document empties the history, so each case starts without the steps of the one
    // before.
    if (c.matrix)
      OpenMatrix();
    else
      OpenSpectrum();
    c.prepare();
    // Neither opening nor choosing rows may count as a step.
    EXPECT_FALSE(MenuItemEnabled(kCmdUndo));
    std::string before = DumpDocument();
    int modifiedBefore = SpectrumTable.modified;
    c.run();
    std::string after = DumpDocument();
    int modifiedAfter = SpectrumTable.modified;
    // If the command did nothing, the comparisons after undo would hold without proving anything,
    // so the test stops here.
    ASSERT_NE(after, before) << "the command changed nothing";
    EXPECT_EQ(headless::RecordedMessages().size(), 0u) << Messages();
    ASSERT_TRUE(MenuItemEnabled(kCmdUndo));
    EXPECT_EQ(MenuItemText(kCmdUndo), std::string("&Undo ") + c.name);
    EXPECT_FALSE(MenuItemEnabled(kCmdRedo));

    MainWindowCommand(kCmdUndo);
    // The dumps are compared inside EXPECT_TRUE, which keeps a mismatch from printing many
    // kilobytes of raw bytes.
    EXPECT_TRUE(DumpDocument() == before);
    EXPECT_EQ(SpectrumTable.modified, modifiedBefore);
    // A single undo has used up the history, so the command was recorded as one step even where it
    // touched several slots.
    EXPECT_FALSE(MenuItemEnabled(kCmdUndo));
    EXPECT_EQ(MenuItemText(kCmdRedo), std::string("&Redo ") + c.name);
    MainWindowCommand(kCmdRedo);
    EXPECT_TRUE(DumpDocument() == after);
    EXPECT_EQ(SpectrumTable.modified, modifiedAfter);
    // Undone a second time, because the redo must have left a step that can itself be undone.
    MainWindowCommand(kCmdUndo);
    EXPECT_TRUE(DumpDocument() == before);
    // The next case expects no messages at all, so the list must not carry over.
    headless::RecordedMessages().clear();
  }
}

TEST_F(UndoTest, SeveralLevelsBackAndForthAndANewStepForgetsTheRedo) {
  OpenMatrix();
  Row(0);
  // states[k] is the document after k steps: as opened, zeroed, smoothed, and with row 2 deleted.
  std::string states[4];
  states[0] = DumpDocument();
  QueueDialogScript("IDD_PROCESS_ZERO", PressOk);
  MainWindowCommand(kCmdProcessZero);
  states[1] = DumpDocument();
  QueueDialogScript("IDD_PROCESS_SMOOTH", PressOk);
  MainWindowCommand(kCmdProcessSmooth);
  states[2] = DumpDocument();
  // Choosing a row between two steps is harmless to the comparison, as the selection is not part
  // of the dump.
  Row(2);
  SpectrumListKey(46);
  states[3] = DumpDocument();
  EXPECT_EQ(MenuItemText(kCmdUndo), "&Undo Delete row");

  for (int k = 3; k > 0; --k) {
    MainWindowCommand(kCmdUndo);
    EXPECT_TRUE(DumpDocument() == states[k - 1]) << k;
  }
  EXPECT_FALSE(MenuItemEnabled(kCmdUndo));
  MainWindowCommand(kCmdUndo);  // nothing left: nothing happens
  EXPECT_TRUE(DumpDocument() == states[0]);
  // Two of the three undone steps are brought back, which leaves the deletion waiting as the next
  // redo for the checks that follow.
  MainWindowCommand(kCmdRedo);
  MainWindowCommand(kCmdRedo);
  EXPECT_TRUE(DumpDocument() == states[2]);
  EXPECT_EQ(MenuItemText(kCmdRedo), "&Redo Delete row");

  // A cancelled dialog changes nothing: no step, and the redo stays.
  QueueDialogScript("IDD_PROCESS_SMOOTH", [](Dialog* d) { PressButton(d, kProcessCancel); });
  MainWindowCommand(kCmdProcessSmooth);
  EXPECT_EQ(MenuItemText(kCmdUndo), "&Undo Smooth");
  EXPECT_TRUE(MenuItemEnabled(kCmdRedo));
  // A step that changes the document does forget it.
  QueueDialogScript("IDD_PROCESS_ZERO", PressOk);
  MainWindowCommand(kCmdProcessZero);
  EXPECT_FALSE(MenuItemEnabled(kCmdRedo));
  // With nothing to redo the item also loses the step's name, so no old name stays in the menu.
  EXPECT_EQ(MenuItemText(kCmdRedo), "&Redo");
}

TEST_F(UndoTest, ARandomRunOfStepsIsWalkedBackAndForthStateByState) {
  OpenMatrix();
  // The standard fixes the output of mt19937 for a given seed, and the plain remainders below keep
  // it so. The same steps therefore run on every platform, which a library distribution would not
  // promise.
  std::mt19937 random(22);
  std::vector<std::string> states{DumpDocument()};
  for (int step = 0; step < 12; ++step) {
    int count = SpectrumTable.slotCount;
    Row(static_cast<int>(random() % static_cast<unsigned>(count)));
    // Deleting is drawn only while more than two rows exist. The table thus never runs empty, and
    // the remainder that picks the row never divides by zero.
    switch (count > 2 ? random() % 4 : random() % 3) {
      case 0:
        QueueDialogScript("IDD_PROCESS_SMOOTH", PressOk);
        MainWindowCommand(kCmdProcessSmooth);
        break;
      case 1:
        QueueDialogScript("IDD_PROCESS_ZERO", PressOk);
        MainWindowCommand(kCmdProcessZero);
        break;
      case 2:
        QueueDialogScript("IDD_SPECTRUM_PARAMETER", [&random](Dialog* d) {
          // The multiplier is a whole number from 1 to 5, so it can be the one the row already
          // has, and such a step changes nothing.
          TypeText(d, kSpectrumMultiplier, std::to_string(1 + random() % 5).c_str());
          PressButton(d, kParameterOk);
        });
        SpectrumListKey(13);
        break;
      default:
        SpectrumListKey(46);
        break;
    }
    // A step is noted only if the bytes differ, which is the rule the history has to follow too.
    // If the two disagreed, the walk back would run out early or leave steps over.
    if (DumpDocument() != states.back()) states.push_back(DumpDocument());
  }
  // At least six of the twelve steps must have changed something, or the walk would test too
  // little.
  ASSERT_GT(states.size(), 6u);
  for (size_t k = states.size() - 1; k > 0; --k) {
    // The history is called directly here. It returns true when it had a step to take back, so
    // states.size() - 1 calls succeed and then CanUndo is false.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(DumpDocument() == states[k - 1]) << k;
  }
  EXPECT_FALSE(CanUndo());
  // The walk back ended at states[0], so the first redo has to give states[1].
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(RedoStep());
    EXPECT_TRUE(DumpDocument() == states[k]) << k;
  }
  EXPECT_FALSE(CanRedo());
}

TEST_F(UndoTest, ANewOrOpenedDocumentEmptiesTheHistory) {
  struct Case {
    const char* what;
    std::function<void()> replace;
  } cases[] = {
      {"Open", [this] { Open("other.spf", kSpectrumFile); }},
      {"Close",
       [] {
         // The zeroing left the document modified, so closing it asks about saving and the answer
         // must be waiting. The Open case needs none because Open clears the flag first.
         headless::QueueMessageAnswer(MessageResult::No);  // do not save
         MainWindowCommand(kCmdClose);
       }},
      {"New",
       [] {
         headless::QueueMessageAnswer(MessageResult::No);
         QueueDialogScript("IDD_NEW_DIALOG", [](Dialog* d) {
           headless::ChooseItem(d, kNewDialogKindCombo, 1);
           PressButton(d, kNewDialogOk);
         });
         MainWindowCommand(kCmdNew);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenMatrix();
    Row(0);
    QueueDialogScript("IDD_PROCESS_ZERO", PressOk);
    MainWindowCommand(kCmdProcessZero);
    // Makes sure there is a history to empty; otherwise the checks after the replacement would
    // pass by themselves.
    ASSERT_TRUE(CanUndo());
    c.replace();
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    EXPECT_FALSE(MenuItemEnabled(kCmdUndo));
    // The stored states must be released, not just made unreachable from the menu.
    EXPECT_EQ(UndoHistoryBytes(), 0u);
    headless::RecordedMessages().clear();
  }
}

TEST_F(UndoTest, UndoBackToTheSavedStateClearsModifiedAndTheSaveQuestionFollows) {
  OpenMatrix();
  Row(0);
  ASSERT_EQ(SpectrumTable.modified, 0);
  QueueDialogScript("IDD_PROCESS_ZERO", PressOk);
  MainWindowCommand(kCmdProcessZero);
  EXPECT_EQ(SpectrumTable.modified, 1);
  MainWindowCommand(kCmdUndo);
  EXPECT_EQ(SpectrumTable.modified, 0);  // the file holds this state
  MainWindowCommand(kCmdClose);          // so nothing is asked
  EXPECT_EQ(Messages(), "");

  // Saved after the step: the state before it is no longer the file's.
  OpenMatrix();
  Row(0);
  QueueDialogScript("IDD_PROCESS_ZERO", PressOk);
  MainWindowCommand(kCmdProcessZero);
  std::string saved = TempDir() + "/saved.dat";
  headless::QueueChosenFile("Save file as", saved);
  MainWindowCommand(kCmdSaveAs);
  // Saving clears the flag but keeps the history. From now on the state after the step is the one
  // that matches the file, which the undo and redo below show as 1 and 0.
  ASSERT_EQ(SpectrumTable.modified, 0);
  MainWindowCommand(kCmdUndo);
  EXPECT_EQ(SpectrumTable.modified, 1);
  EXPECT_STREQ(SpectrumTable.header.fileName, saved.c_str());  // it still lives where it was saved
  MainWindowCommand(kCmdRedo);
  EXPECT_EQ(SpectrumTable.modified, 0);
  MainWindowCommand(kCmdUndo);
  headless::QueueMessageAnswer(MessageResult::Cancel);
  MainWindowCommand(kCmdClose);
  // Messages() joins caption and text with a colon and ends each message with a bar, so this also
  // proves that the question came once.
  EXPECT_EQ(Messages(), "Close file: Would you like to save the changes?|");
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);
  EXPECT_TRUE(CanRedo());  // a cancelled close keeps the document and its history
}

TEST_F(UndoTest, UnchangedSlotsAreSharedAndTheDepthIsBounded) {
  // 200 columns of 5000 points: about 16 MB of points.
  SpectrumTable.documentKind = DocumentKind::Data;
  ApplyMenuSet(DocumentKind::Data);
  for (int i = 0; i < 200; ++i) MakeSlot(i, SlotKind::Spectrum, {{190, 1}, {191, 2}}, "column", 0);
  for (int i = 0; i < 200; ++i) {
    SpectrumSlot& s = SpectrumTable.slots[i];
    // MakeSlot was given two points, and the loop writes kMaxPoints of them, so the test relies on
    // x and y having room for that many however few are passed.
    s.pointCount = kMaxPoints;
    for (int k = 0; k < kMaxPoints; ++k) s.x[k] = 190 + 0.01 * k, s.y[k] = i + 0.001 * k;
  }
  // 200 columns x 2 arrays x 8 bytes x 5000 points = 16,000,000 bytes.
  const size_t table = 200 * 2 * sizeof(double) * kMaxPoints;
  // Steps that each change one column: the first copies the table, the others a column each.
  for (int step = 0; step < 20; ++step) {
    // The step is recorded before the change, while the table still holds the state to return to.
    RecordUndoStep("Scale");
    SpectrumTable.slots[step].y[7] = -1;
  }
  // The last step has no further RecordUndoStep behind it, so it is settled here before the bytes
  // are counted.
  SettleUndoStep();
  EXPECT_GT(UndoHistoryBytes(), table);
  // One column takes 80,000 bytes, so twenty changed ones add 1.6 MB to the 16 MB table, well
  // under the extra quarter of 4 MB. A full copy per step would come to about 320 MB.
  EXPECT_LT(UndoHistoryBytes(), table + table / 4);

  // Deleting a row moves the records behind it but copies none of them.
  size_t beforeDelete = UndoHistoryBytes();
  RecordUndoStep("Delete row");
  DeleteSlot(3);
  SettleUndoStep();
  // A fiftieth of the table is 320,000 bytes, or four columns, while about 196 records move up.
  // Copying the points of the moved ones would go far beyond it.
  EXPECT_LT(UndoHistoryBytes(), beforeDelete + table / 50);
  ASSERT_TRUE(UndoLastStep());
  EXPECT_EQ(SpectrumTable.slotCount, 200);
  // Slot 3 comes back with the -1 that the fourth Scale step wrote, and slot 4 is again in its own
  // place instead of standing in for slot 3.
  EXPECT_EQ(SpectrumTable.slots[3].y[7], -1);
  EXPECT_EQ(SpectrumTable.slots[4].y[4999], 4 + 0.001 * 4999);

  // At most kMaxUndoSteps steps are kept; the oldest go first.
  for (int step = 0; step < kMaxUndoSteps + 5; ++step) {
    RecordUndoStep(step == kMaxUndoSteps + 4 ? "Last" : "Step");
    // The first pass writes 0 over a 0 and changes nothing; passes 1 to kMaxUndoSteps + 4 each
    // change the value.
    SpectrumTable.slots[0].y[0] = step;
  }
  // The last step is not settled by hand, so the first undo has to take in that still open step
  // too. If it were skipped, the walk would end at 3 instead of 4.
  int steps = 0;
  while (UndoLastStep()) ++steps;
  EXPECT_EQ(steps, kMaxUndoSteps);
  // Of the changing passes only 5 to kMaxUndoSteps + 4 are kept, and pass 5 started from the 4
  // that pass 4 had written.
  EXPECT_EQ(SpectrumTable.slots[0].y[0], 4);  // the state before step 5
}

}  // namespace
