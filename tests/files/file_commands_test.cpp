// The File menu's commands: the save question, New, Open (sorting, automatic
// unit, choosers), Save (chooser settings, JCAMP-DX by name), Close and the two
// append commands, driven through the headless dialogs and choosers.
#include <filesystem>

#include "app/program_state.h"
#include "document/menu_sets.h"
#include "document/text_file_writer.h"
#include "platform/headless/headless_dialogs.h"
#include "resources/dialog_templates.h"
#include "save_documents.h"
#include "test_support.h"

namespace {

using FileCommandsTest = VelmoraTest;


const char* kDescendingMatrix =
    "[Parameters]\r\nIdentifier=Data\r\nData notation=CD\r\nOwner=Lab\r\n\r\n[Components]\r\nData=2 3\r\n"
    "[Data]\r\n          \"a\" \"b\"\r\n   202.000 3 30\r\n   201.000 2 20\r\n   200.000 1 10\r\n";

void ChooseNewKind(const char* kind) {
  headless::QueueDialogScript("IDD_NEW_DIALOG", [kind](Dialog* d) {
    headless::TypeText(d, kNewDialogKindCombo, kind);
    headless::PressButton(d, kNewDialogOk);
  });
}

TEST_F(FileCommandsTest, AskToSaveChangesAnswers) {
  struct Case {
    const char* name;
    bool modified;
    std::vector<MessageResult> answers;
    const char* chosen;  // save chooser answer, null: cancelled
    int expected;
    bool stillModified;
  } cases[] = {
      {"unmodified", false, {}, nullptr, 1, false},
      {"cancel", true, {MessageResult::Cancel}, nullptr, 2, true},
      {"no", true, {MessageResult::No}, nullptr, 7, true},
      {"yes, chooser cancelled", true, {MessageResult::Yes}, nullptr, 2, true},
      {"yes, saved", true, {MessageResult::Yes}, "saved.dat", 1, false},
      {"yes, exported: 0 stops", true, {MessageResult::Yes}, "saved.JDX", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    headless::ResetMessages();
    headless::ResetDialogsAndWindow();
    BuildDataMatrix();
    SpectrumTable.modified = c.modified;
    for (MessageResult a : c.answers) headless::QueueMessageAnswer(a);
    if (c.chosen) headless::QueueChosenFile("Save file", TempDir() + "/" + c.chosen);
    EXPECT_EQ(AskToSaveChanges("Open file"), c.expected);
    EXPECT_EQ(SpectrumTable.modified != 0, c.stillModified);
    if (c.modified) {
      ASSERT_FALSE(headless::RecordedMessages().empty());
      EXPECT_EQ(headless::RecordedMessages()[0].text, "Would you like to save the changes?");
      EXPECT_EQ(headless::RecordedMessages()[0].caption, "Open file");
      EXPECT_EQ(headless::RecordedMessages()[0].buttons, MessageButtons::YesNoCancel);
    }
  }
  ResetProgramState();
  SpectrumTable.modified = 1;  // an empty table has nothing to save
  EXPECT_EQ(AskToSaveChanges("Exit program"), 1);
  EXPECT_EQ(SpectrumTable.modified, 0);
}

TEST_F(FileCommandsTest, NewAsksFirstThenStartsTheChosenKind) {
  BuildDataMatrix();
  SpectrumTable.modified = 1;
  headless::QueueMessageAnswer(MessageResult::Cancel);
  ChooseNewKind("Spectrum file");
  NewCommand();
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Data);  // nothing changed
  EXPECT_TRUE(headless::RecordedDialogs().empty());

  headless::QueueMessageAnswer(MessageResult::No);
  NewCommand();
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  EXPECT_STREQ(SpectrumTable.header.fileName, "Untitled.spf");
  EXPECT_STREQ(SpectrumTable.slots[0].label, "Summarized spectrum.");
  EXPECT_EQ(ListEntryText(0), "Summarized spectrum.");
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Spectrum);
  EXPECT_EQ(MainWindowCaption(), "Untitled.spf");  // the new document's name
  EXPECT_EQ(SpectrumTable.modified, 1);  // New leaves the flag as it was
  SpectrumTable.modified = 0;
  const headless::ControlSnapshot* combo =
      headless::FindSnapshot(headless::RecordedDialogs()[0].opened, kNewDialogKindCombo);
  EXPECT_EQ(combo->items, (std::vector<std::string>{"Spectrum file", "Data matrix"}));

  struct Case {
    const char* text;
    DocumentKind kind;
    const char* fileName;
  } cases[] = {{"Data matrix", DocumentKind::Data, "Untitled.dat"}, {"data matrix", DocumentKind::None, ""}};
  for (const Case& c : cases) {
    ChooseNewKind(c.text);
    NewCommand();  // unmodified: no question
    EXPECT_EQ(SpectrumTable.documentKind, c.kind) << c.text;
    EXPECT_STREQ(SpectrumTable.header.fileName, c.fileName);
    EXPECT_EQ(CurrentMenuSet(), c.kind);
  }
  headless::QueueDialogScript("IDD_NEW_DIALOG", [](Dialog* d) { headless::PressButton(d, kNewDialogCancel); });
  BuildDataMatrix();
  NewCommand();
  EXPECT_EQ(SpectrumTable.slotCount, 3);  // cancelled: the document stays
}

TEST_F(FileCommandsTest, OpenSortsColumnsButNotOutputs) {
  std::string matrix = WriteFile("desc.dat", kDescendingMatrix);
  headless::QueueChosenFile("Open file", matrix);
  OpenCommand();
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(SpectrumTable.slots[s].x[0], 200);
    EXPECT_EQ(SpectrumTable.slots[s].x[2], 202);
  }
  EXPECT_EQ(SpectrumTable.slots[1].y[0], 10);
  EXPECT_EQ(MainWindowCaption(), matrix);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::Data);
  EXPECT_EQ(headless::WaitCursorCount(), 1);
  EXPECT_EQ(CurrentCursor(), CursorShape::Arrow);
  const headless::RecordedFileChooser& chooser = headless::RecordedFileChoosers()[0];
  ASSERT_EQ(chooser.filters.size(), 12u);
  EXPECT_EQ(chooser.filters[0].first, "All Files (*.*)");
  EXPECT_EQ(chooser.filters[10].second, "*.dx;*.jdx");  // the exports Velmora writes are listed too
  EXPECT_EQ(chooser.filters[11].second, "*.csv");
  EXPECT_EQ(chooser.filterIndex, 1);
  EXPECT_TRUE(chooser.fileMustExist && chooser.showHidden);

  std::string output = WriteFile("o.out",
                                 "[Parameters]\r\nIdentifier=Output\r\n[Components]\r\nText1=Calculated pure "
                                 "spectrum 1\r\nTextdata1=C1 2\r\n[C1]\r\n191 1\r\n190 2\r\n");
  headless::QueueChosenFile("Open file", output);
  OpenCommand();
  ASSERT_EQ(SpectrumTable.slotCount, 1);
  EXPECT_EQ(SpectrumTable.slots[0].x[0], 191);  // the curves of an output keep their order
}

TEST_F(FileCommandsTest, OpenChooserFailureAndLoadFailure) {
  BuildDataMatrix();
  headless::QueueFailedChooser("Open file", 12290);
  OpenCommand();
  EXPECT_EQ(Messages(), "ERROR OPEN: GetOpenFileName returned Error #12290|");
  EXPECT_EQ(SpectrumTable.slotCount, 3);  // nothing closed
  headless::ResetMessages();
  std::string bad = WriteFile("bad.dat", "no-sections-at-all\r\n");  // no blank: not a column file
  headless::QueueChosenFile("Open file", bad);
  OpenCommand();
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  EXPECT_EQ(MainWindowCaption(), "Velmora System 32\t bit V2.30");
  EXPECT_NE(Messages().find("Can't identify file type"), std::string::npos);
}

TEST_F(FileCommandsTest, AutomaticUnitConsidersOnlySlotsWithPoints) {
  struct Case {
    double from, to;
    const char* unit;
    int direction;
  } cases[] = {
      {190, 260, "Wavelength (nm)", 1},
      {4000, 700, "Wavenumbers (cm-1)", 0},
      {4000, 400, "Wavelength (nm)", 1},  // the least abscissa is not above 400
      {4000, 450, "Wavenumbers (cm-1)", 0},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    char text[512];
    snprintf(text, sizeof text,
             "[Parameters]\r\nIdentifier=Data\r\n[Components]\r\nData=1 2\r\n[Data]\r\n \"s\"\r\n %g 1\r\n %g 2\r\n",
             c.from, c.to);
    ASSERT_EQ(OpenDocumentPath(WriteFile("u.dat", text).c_str()), ImportResult::Loaded);
    EXPECT_STREQ(AppSettings.XAxisUnit, c.unit) << c.from << " " << c.to;
    EXPECT_EQ(AppSettings.XAxisDirection, c.direction);
  }
  // A link-only entry keeps the extremes an earlier document left in its slot.
  ResetProgramState();
  PutSlot(0, SlotKind::Spectrum, "s", {190, 260}, {1, 1});
  PutSlot(1, SlotKind::OutputText, "Trace", {}, {});
  UpdateExtremes();
  SpectrumTable.slots[1].minX = 500;
  SpectrumTable.slots[1].maxX = 4000;
  ApplyAutomaticUnit();
  EXPECT_STREQ(AppSettings.XAxisUnit, "Wavelength (nm)");

  ResetProgramState();
  AppSettings.XAxisAutoUnit = 0;
  CopyText(AppSettings.XAxisUnit, kTextSize, "Angstrom");
  ASSERT_EQ(OpenDocumentPath(WriteFile("d.dat", kDescendingMatrix).c_str()), ImportResult::Loaded);
  EXPECT_STREQ(AppSettings.XAxisUnit, "Angstrom");
}

TEST_F(FileCommandsTest, SaveChooserSettingsByKind) {
  AppSettings.DataDirectory[0] = 'D';
  AppSettings.SpectrumDirectory[0] = 'S';
  struct Case {
    void (*build)();
    size_t filters;
    int index;
    const char* extension;
    const char* folder;
    const char* initialName;
  } cases[] = {
      // The filter matches the proposed extension.
      {BuildSpectrumDocument, 3, 2, "spf", "S", "/somewhere/My spectrum.spf"},
      {[] {
         BuildSpectrumDocument();
         CopyText(SpectrumTable.header.fileName, kTextSize, "/somewhere/export.jdx");
       },
       3, 3, "spf", "S", "/somewhere/export.jdx"},
      {BuildDataMatrix, 2, 2, "dat", "D", "Untitled.dat"},
      {[] {
         SpectrumTable.documentKind = DocumentKind::Output;
         CopyText(SpectrumTable.header.fileName, kTextSize, "/jobs/run.out");
         PutSlot(0, SlotKind::OutputText, "Trace", {}, {});
       },
       2, 2, "dat", "D", "/jobs/run"},
  };
  for (const Case& c : cases) {
    CloseDocument(false);
    headless::ResetDialogsAndWindow();
    c.build();
    SpectrumTable.modified = 1;
    EXPECT_EQ(SaveDocumentCommand("Save file as"), 0);  // cancelled
    EXPECT_EQ(SpectrumTable.modified, 1);
    const headless::RecordedFileChooser& r = headless::RecordedFileChoosers().at(0);
    EXPECT_EQ(r.title, "Save file as");
    EXPECT_EQ(r.filters.size(), c.filters);
    EXPECT_EQ(r.filterIndex, c.index);
    EXPECT_EQ(r.defaultExtension, c.extension);
    EXPECT_EQ(r.initialFolder, c.folder);
    EXPECT_EQ(r.initialFileName, c.initialName);
    EXPECT_TRUE(r.askBeforeOverwrite);
  }
  headless::QueueFailedChooser("Save file", 3);
  EXPECT_EQ(SaveDocumentCommand("Save file"), 0);
  EXPECT_EQ(headless::RecordedMessages().back().text, "GetSaveFileName returned Error #3");
  EXPECT_EQ(headless::RecordedMessages().back().caption, "ERROR SAVE");

  ResetProgramState();
  headless::ResetDialogsAndWindow();
  SpectrumTable.modified = 1;
  EXPECT_EQ(SaveDocumentCommand("Save file"), 1);  // empty table: no chooser
  EXPECT_EQ(SpectrumTable.modified, 0);
  EXPECT_TRUE(headless::RecordedFileChoosers().empty());
}

TEST_F(FileCommandsTest, SaveByNameWritesNativeOrJcamp) {
  BuildSpectrumDocument();
  SpectrumTable.modified = 1;
  std::string jdx = TempDir() + "/s.JDX";
  headless::QueueChosenFile("Save file", jdx);
  EXPECT_EQ(SaveDocumentCommand("Save file"), 0);
  EXPECT_EQ(ReadWholeFile(jdx), ReadWholeFile(TestDataPath("save/spectrum.jdx")));
  EXPECT_EQ(SpectrumTable.modified, 1);
  EXPECT_EQ(std::string(SpectrumTable.header.fileName), jdx);

  std::string spf = TempDir() + "/My spectrum.spf";
  headless::QueueChosenFile("Save file", spf);
  EXPECT_EQ(SaveDocumentCommand("Save file"), 1);
  EXPECT_EQ(ReadWholeFile(spf), ReadWholeFile(TestDataPath("save/spectrum.spf")));
  EXPECT_EQ(SpectrumTable.modified, 0);

  // A failed save leaves the document modified.
  SpectrumTable.modified = 1;
  text_file_testing::FailNextFileAfter(10);
  headless::QueueChosenFile("Save file", spf);
  EXPECT_EQ(SaveDocumentCommand("Save file"), -1);
  EXPECT_EQ(SpectrumTable.modified, 1);
  EXPECT_EQ(ReadWholeFile(spf), ReadWholeFile(TestDataPath("save/spectrum.spf")));
  CopyText(SpectrumTable.header.dataNotation, kTextSize, "Unknown");
  headless::QueueChosenFile("Save file", spf);
  EXPECT_EQ(SaveDocumentCommand("Save file"), -1);
  EXPECT_EQ(SpectrumTable.modified, 1);
}

TEST_F(FileCommandsTest, CloseAsksFirst) {
  BuildDataMatrix();
  SpectrumTable.modified = 1;
  headless::QueueMessageAnswer(MessageResult::Cancel);
  CloseCommand();
  EXPECT_EQ(SpectrumTable.slotCount, 3);
  headless::QueueMessageAnswer(MessageResult::No);
  CloseCommand();
  EXPECT_EQ(SpectrumTable.slotCount, 0);
  EXPECT_EQ(CurrentMenuSet(), DocumentKind::None);
}

TEST_F(FileCommandsTest, AppendDataFileAndSaveAppendedData) {
  // Into an empty data matrix the file loads as the document, header included.
  std::string first = WriteFile("first.dat", kDescendingMatrix);
  StartDataMatrix();
  headless::QueueChosenFile("Open file", first);
  AppendDataFileCommand();
  EXPECT_EQ(SpectrumTable.appendMode, 0);
  ASSERT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.header.owner, "Lab");
  EXPECT_EQ(SpectrumTable.slots[0].x[0], 202);  // appended data are not sorted
  ASSERT_EQ(headless::RecordedFileChoosers().back().filters.size(), 1u);
  EXPECT_EQ(headless::RecordedFileChoosers().back().filters[0].second, "*.dat");

  std::string more = WriteFile("more.dat",
                               "[Parameters]\r\nIdentifier=Data\r\n[Components]\r\nData=2 1\r\n[Data]\r\n"
                               " \"x\" \"y\"\r\n 199 0.0005 -5\r\n");
  headless::QueueChosenFile("Open file", more);
  AppendDataFileCommand();
  ASSERT_EQ(SpectrumTable.slots[0].pointCount, 4);
  EXPECT_EQ(MainWindowCaption(), more);
  EXPECT_STREQ(SpectrumTable.header.fileName, first.c_str());

  std::string saved = TempDir() + "/appended.dat";
  headless::QueueChosenFile("Save file", saved);
  EXPECT_EQ(SaveAppendedDataCommand(), 1);
  EXPECT_EQ(SpectrumTable.appendMode, 0);
  EXPECT_EQ(ReadWholeFile(saved),
            "[Parameters]\r\nIdentifier=Data\r\nOwner=Lab\r\nData notation=CD\r\n\r\n[Components]\r\nData=2 4\r\n"
            "[Data]\r\n          \"a\" \"b\" \r\n"
            "   202.000    3.000000   30.000000\r\n   201.000    2.000000   20.000000\r\n"
            "   200.000    1.000000   10.000000\r\n   199.000 5.000000e-04   -5.000000\r\n");
}

TEST_F(FileCommandsTest, SaveNeverProposesToReplaceAnInstrumentFile) {
  struct Case {
    const char* file;
    const char* bytes;
    const char* proposed;  // in the same folder
  } cases[] = {
      {"scan.txt", "TITLE\tscan\r\nNPOINTS\t2\r\nXYDATA\r\n190\t1\r\n191\t2\r\n", "scan.spf"},
      {"two.columns.csv", ",a,b\n190,1,2\n191,3,4\n", "two.columns.dat"},
      {"native.spf", "[Parameters]\r\nIdentifier=Spectrum\r\n[Components]\r\nData=1 2\r\n[Data]\r\n t\r\n190 1\r\n191 2\r\n",
       "native.spf"},  // a native file is its own proposal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = WriteFile(std::string("in/") + c.file, c.bytes);
    ASSERT_NE(OpenDocumentPath(path.c_str()), ImportResult::Refused);
    headless::ResetDialogsAndWindow();
    EXPECT_EQ(SaveDocumentCommand("Save file"), 0);  // cancelled
    EXPECT_EQ(headless::RecordedFileChoosers().at(0).initialFileName, TempDir() + "/in/" + c.proposed);
  }
  // Once saved as a native file, that file is what Save proposes.
  std::string path = WriteFile("in/scan.txt", cases[0].bytes);
  ASSERT_NE(OpenDocumentPath(path.c_str()), ImportResult::Refused);
  std::string saved = TempDir() + "/elsewhere.spf";
  headless::QueueChosenFile("Save file", saved);
  ASSERT_EQ(SaveDocumentCommand("Save file"), 1);
  headless::ResetDialogsAndWindow();
  SaveDocumentCommand("Save file");
  EXPECT_EQ(headless::RecordedFileChoosers().at(0).initialFileName, saved);
  EXPECT_EQ(ReadWholeFile(path), cases[0].bytes);  // the instrument file is untouched
}

TEST_F(FileCommandsTest, CaptionNamesTheDocumentThatIsOpen) {
  const std::string program = "Velmora System 32\t bit V2.30";
  std::string matrix = WriteFile("m.dat", kDescendingMatrix);
  ASSERT_NE(OpenDocumentPath(matrix.c_str()), ImportResult::Refused);
  EXPECT_EQ(MainWindowCaption(), matrix);
  CloseCommand();
  EXPECT_EQ(MainWindowCaption(), program);

  ASSERT_NE(OpenDocumentPath(matrix.c_str()), ImportResult::Refused);
  std::string other = TempDir() + "/copy.dat";
  headless::QueueChosenFile("Save file", other);
  ASSERT_EQ(SaveDocumentCommand("Save file"), 1);
  EXPECT_EQ(MainWindowCaption(), other);

  ChooseNewKind("Spectrum file");
  NewCommand();
  EXPECT_EQ(MainWindowCaption(), "Untitled.spf");

  std::string bad = WriteFile("bad.dat", "no-sections-at-all\r\n");
  EXPECT_EQ(OpenDocumentPath(bad.c_str()), ImportResult::Refused);
  EXPECT_EQ(MainWindowCaption(), program);
}

TEST_F(FileCommandsTest, OpenStartsInTheFolderOfTheLastFileOpened) {
  CopyText(AppSettings.SpectrumDirectory, kTextSize, "/spectra");
  std::string first = WriteFile("a/m.dat", kDescendingMatrix);
  std::string second = WriteFile("b/m.dat", kDescendingMatrix);
  headless::QueueChosenFile("Open file", first);
  OpenCommand();
  headless::QueueChosenFile("Open file", second);
  OpenCommand();
  headless::QueueChosenFile("Open file", first);
  AppendDataFileCommand();
  const auto& choosers = headless::RecordedFileChoosers();
  ASSERT_EQ(choosers.size(), 3u);
  EXPECT_EQ(choosers[0].initialFolder, "/spectra");
  EXPECT_EQ(choosers[1].initialFolder, TempDir() + "/a");
  EXPECT_EQ(choosers[2].initialFolder, TempDir() + "/b");
}

}  // namespace
