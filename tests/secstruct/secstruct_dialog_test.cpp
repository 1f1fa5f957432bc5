// Job Control > "Secondary structure...": the menu item follows the document
// kind; the dialog proposes its fields, refuses a bad range or an empty output
// and keeps the choices; Start runs the job and opens its output.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/job_progress.h"
#include "platform/limits.h"
#include "platform/main_window.h"
#include "platform/menus.h"
#include "platform/directory.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "secstruct/reference_set.h"
#include "secstruct/secstruct_dialog.h"
#include "secstruct/secstruct_job.h"
#include "test_support.h"

namespace {

// Reads a control while the dialog is open. The result is a copy, so a script can store it in a
// variable of the test and have it compared after the dialog has closed.
std::string FieldText(Dialog* d, int id) {
  char text[kTextSize];
  GetControlText(d, id, text, sizeof text);
  return text;
}

// The spectra are made from a protein of the built-in set, so the tests know what the estimate
// should find, and that the warning about the set's own protein is due unless ALDO is left out.
class SecstructDialogTest : public VelmoraTest {
 protected:
  // Opens a spectrum file holding ALDO of the built-in set.
  std::string OpenAldo() { return OpenSpectrum("aldo.spf", "Data notation=Delta epsilon\r\n", 1.0); }
  // Opens a spectrum file of ALDO times factor with the given header lines.
  std::string OpenSpectrum(const std::string& name, const std::string& header, double factor) {
    // The checks in this helper are EXPECT and not ASSERT because gtest's ASSERT macros return
    // without a value and so cannot be used in a function that returns a string.
    ReferenceSet set;
    std::string error;
    EXPECT_TRUE(LoadReferenceSet("sp175", &set, &error));
    std::string rows;
    for (int k = 0; k < set.PointCount(); ++k) {
      char line[100];
      // The set stores its spectra one protein after another, so the first PointCount() values are
      // those of protein 0, ALDO. Multiplying by factor gives the same spectrum in another unit.
      snprintf(line, sizeof line, "%10.3f %11f\r\n", set.wavelengths[static_cast<size_t>(k)],
               factor * set.spectra[static_cast<size_t>(k)]);
      rows += line;
    }
    // The header argument is pasted in as it is, so each of its lines must end in \r\n; an empty
    // one gives a file that states no unit. The "1 66" is one column of 66 rows and must agree
    // with the number of rows written above.
    std::string path = WriteFile(name, "[Parameters]\r\nIdentifier=Spectrum\r\n" + header +
                                           "\r\n[Components]\r\nData=1 66\r\n[Data]\r\n          \"aldo\"\r\n" + rows);
    EXPECT_EQ(OpenDocumentPath(path.c_str()), ImportResult::Loaded);
    return path;
  }
};

TEST_F(SecstructDialogTest, MenuItemForSpectraAndDataMatrices) {
  // With no document open there is nothing to estimate, so the item starts disabled.
  EXPECT_FALSE(MenuItemEnabled(kCmdSecstruct));
  OpenAldo();
  EXPECT_TRUE(MenuItemEnabled(kCmdSecstruct));
  std::string matrix = std::string(VELMORA_TEST_DATA_DIR) + "/../../src/resources/refsets/sp175/spectra.dat";
  ASSERT_EQ(OpenDocumentPath(matrix.c_str()), ImportResult::Loaded);
  EXPECT_TRUE(MenuItemEnabled(kCmdSecstruct));
}

TEST_F(SecstructDialogTest, StartRunsTheJobAndOpensItsOutput) {
  OpenAldo();
  std::string out = TempDir() + "/result.out";
  // The script is queued before the command because it runs while MainWindowCommand has the dialog
  // open. Capturing by reference works for the same reason: the locals are still alive then.
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    // Item 1 is the local method, as the kept state and the "local:" in the output confirm at the
    // end of the test.
    headless::ChooseItem(d, kSecstructMethodList, 1);
    headless::TypeText(d, kSecstructFromEdit, "190");
    headless::TypeText(d, kSecstructToEdit, "240");
    headless::TypeText(d, kSecstructOutputEdit, out.c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  // The opened snapshot holds the fields as the dialog first showed them, before the script typed
  // anything, so the proposals can still be checked after the run.
  const headless::RecordedDialog& shown = headless::RecordedDialogs().back();
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(headless::FindSnapshot(shown.opened, kSecstructReferenceCombo)->text, "sp175");
  // The proposed output lies beside the document and takes its name: aldo.spf gives
  // aldo-secstruct.out.
  EXPECT_EQ(headless::FindSnapshot(shown.opened, kSecstructOutputEdit)->text, TempDir() + "/aldo-secstruct.out");
  // The default method is proposed.
  const int selected = headless::FindSnapshot(shown.opened, kSecstructMethodList)->selection;
  // Guards the table lookup below: a list with no selection would give a negative index.
  ASSERT_GE(selected, 0);
  EXPECT_EQ(kSecstructMethods[selected].method, kDefaultSecstructMethod);
  // ALDO is the set's own protein, and the range is narrower: both are told once the output is open.
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].icon, MessageIcon::Warning);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("own protein ALDO"), std::string::npos);
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Only 190.0-240.0 nm"), std::string::npos);
  // The warning also tells the user which field to fill in, and with which name, to take the
  // protein out of the references.
  EXPECT_NE(headless::RecordedMessages()[0].text.find("Leave out references: ALDO"), std::string::npos);

  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  // The output has replaced the spectrum as the open document, so the caption shows the typed path
  // and not the proposed one.
  EXPECT_EQ(MainWindowCaption(), out);
  // ASSERT, because the slots are read by index below. Slots 0 and 1 are plotted at once, while
  // slot 2 is there but starts hidden.
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  EXPECT_EQ(SpectrumTable.slots[0].pointCount, 51);  // 190..240 nm
  EXPECT_EQ(SpectrumTable.slots[0].shown, 1);
  EXPECT_EQ(SpectrumTable.slots[1].shown, 1);
  EXPECT_EQ(SpectrumTable.slots[2].shown, 0);
  std::string text = ReadWholeFile(out);
  EXPECT_NE(text.find("Method:        \tlocal:"), std::string::npos);
  // The warnings go into the output file as well as the message box, so they stay with the result.
  EXPECT_NE(text.find("Warning: Only 190.0-240.0 nm"), std::string::npos);
  // The choices are kept for the next opening.
  EXPECT_EQ(SecstructDialogState.method, SecstructMethod::Local);
  // The range is kept as the text that was typed, not as a number.
  EXPECT_EQ(SecstructDialogState.from, "190");
}

// The run goes through the job service; a cancel leaves the spectrum open and
// no output behind, whichever report it comes at.
TEST_F(SecstructDialogTest, CancelLeavesTheDocumentAndNoOutput) {
  // A cancel at the first, second or third report must end the same way, so that no stage of the
  // job can leave a half-finished result.
  for (int at : {1, 2, 3}) {
    SCOPED_TRACE(at);
    // Opened afresh on each pass, so every cancel starts from the same document and a pass does
    // not depend on what the one before left.
    OpenAldo();
    std::string out = TempDir() + "/cancelled.out";
    headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kSecstructOutputEdit, out.c_str());
      headless::PressButton(d, kSecstructStart);
    });
    // Has to be set before the command, since the job starts and ends within it.
    headless::CancelJobAtReport(at);
    MainWindowCommand(kCmdSecstruct);
    ASSERT_FALSE(headless::RecordedJobs().empty());
    EXPECT_EQ(headless::RecordedJobs().back().caption, "Secondary structure");
    EXPECT_EQ(headless::RecordedJobs().back().outcome, JobOutcome::Cancelled);
    EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
    // An output left behind by the cancelled run would show up here as text.
    EXPECT_TRUE(ReadWholeFile(out).empty());
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    EXPECT_EQ(headless::RecordedMessages()[0].text, "The run was cancelled.\nNo output file was written.");
    EXPECT_EQ(MainWindowCaption(), TempDir() + "/aldo.spf");
    // The check above expects exactly one message, so the messages of this pass must be gone
    // before the next begins.
    headless::ResetMessages();
  }
}

// A range needs both ends, in rising order and written as plain numbers: 240 to 190, a lone 190
// and "1,9e2" are all refused. Both ends left empty are accepted, which is how the last two cases
// get as far as the messages about the reference set and the output.
TEST_F(SecstructDialogTest, RefusedFieldsKeepTheDialogOpen) {
  struct Case {
    const char *reference, *from, *to, *output, *message;
  } cases[] = {
      {"sp175", "240", "190", "x.out", "The range needs two wavelengths"},
      {"sp175", "190", "", "x.out", "The range needs two wavelengths"},
      {"sp175", "1,9e2", "240", "x.out", "The range needs two wavelengths"},
      {"", "", "", "x.out", "Name a reference set"},
      {"sp175", "", "", "", "Name the output file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    OpenAldo();
    // Cleared after the document is opened, so that the one message counted below is the dialog's
    // refusal.
    headless::ResetMessages();
    // Starts false, so a script that never ran would fail the test as well.
    bool stillOpen = false;
    headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
      headless::TypeText(d, kSecstructReferenceCombo, c.reference);
      headless::TypeText(d, kSecstructFromEdit, c.from);
      headless::TypeText(d, kSecstructToEdit, c.to);
      // The field opens with a proposed name, so the empty text of the last case has to replace it
      // for the refusal to be reached.
      headless::TypeText(d, kSecstructOutputEdit, c.output);
      headless::PressButton(d, kSecstructStart);
      // Must be read before Cancel is pressed, as that ends the dialog whatever Start did.
      stillOpen = !headless::DialogEnded(d);
      headless::PressButton(d, kSecstructCancel);
    });
    MainWindowCommand(kCmdSecstruct);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    // This caption belongs to the dialog's own checks; messages from the job are headed just
    // "Secondary structure". The caption therefore tells which of the two refused.
    EXPECT_EQ(headless::RecordedMessages()[0].caption, "Secondary structure parameters");
    EXPECT_NE(headless::RecordedMessages()[0].text.find(c.message), std::string::npos);
    EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  }
}

// Folder... puts the chosen folder in the reference field (a cancelled chooser
// leaves it), and the job then reads the set from there.
TEST_F(SecstructDialogTest, FolderButtonChoosesAUserSet) {
  OpenAldo();
  const std::string builtin = std::string(VELMORA_TEST_DATA_DIR) + "/../../src/resources/refsets/sp175/";
  // The user's set is a copy of the built-in one under another path, so its contents are known to
  // load and ALDO is among its proteins.
  WriteFile("myset/spectra.dat", ReadWholeFile(builtin + "spectra.dat"));
  WriteFile("myset/fractions.tsv", ReadWholeFile(builtin + "fractions.tsv"));
  const std::string folder = TempDir() + "/myset";
  const std::string out = TempDir() + "/user.out";
  std::string afterChoice, afterCancel;
  // The two answers carry the same title and are used in the order they were queued: the first
  // press of the button gets the folder, the second a cancel.
  headless::QueueChosenFile(kSelectDirectoryTitle, folder);
  headless::QueueCancelledChooser(kSelectDirectoryTitle);
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::PressButton(d, kSecstructFolderButton);
    afterChoice = FieldText(d, kSecstructReferenceCombo);
    headless::PressButton(d, kSecstructFolderButton);
    afterCancel = FieldText(d, kSecstructReferenceCombo);
    headless::TypeText(d, kSecstructOutputEdit, out.c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  // The chooser's answer has no trailing slash; the field shows the folder with one added.
  EXPECT_EQ(afterChoice, folder + "/");
  // Equal to the first reading, so the cancelled chooser neither cleared nor changed the field.
  EXPECT_EQ(afterCancel, folder + "/");
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);  // ALDO is in the user's set too
  EXPECT_NE(headless::RecordedMessages()[0].text.find("own protein ALDO"), std::string::npos);
  EXPECT_EQ(SecstructDialogState.reference, folder + "/");
  // The output names the folder as its reference set, which shows that the files were read from
  // there and not from the built-in set of the same contents.
  EXPECT_NE(ReadWholeFile(out).find("Reference set: \t" + folder), std::string::npos) << ReadWholeFile(out);
}

// The dialog asks only that the reference field is not empty. Whether the name or folder can be
// loaded comes out when the job runs, so this refusal carries the job's caption, and the spectrum
// stays open.
TEST_F(SecstructDialogTest, AReferenceFolderThatIsNotASetIsToldByTheJob) {
  OpenAldo();
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::TypeText(d, kSecstructReferenceCombo, (TempDir() + "/none").c_str());
    headless::TypeText(d, kSecstructOutputEdit, (TempDir() + "/r.out").c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Secondary structure");
  EXPECT_NE(headless::RecordedMessages()[0].text.find("neither a built-in reference set"), std::string::npos);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
}

// The sample comes from the document's own header (a path in mm read in cm);
// with the weight typed, an mdeg spectrum gives what its delta epsilon gives.
TEST_F(SecstructDialogTest, TheSampleFieldsConvertAnMdegSpectrum) {
  OpenAldo();
  // The expected result comes from running the job without the dialog on the delta epsilon file.
  // This must happen before raw.spf is opened, because the request names no spectrum and the job
  // takes the open document.
  SecstructEstimate reference;
  SecstructRequest request{};
  request.reference = "sp175";
  request.method = kDefaultSecstructMethod;
  ASSERT_TRUE(RunSecstructJob(request, &reference));
  // mdeg = de * 32982 * l * c / MRW: l = 0.1 cm, c = 0.5 mg/ml, MRW 110.
  OpenSpectrum("raw.spf", "Data notation=CD (mdeg)\r\nConcentration=0.5 mg/ml\r\nCell Lenght=1 mm\r\n",
               32982.0 * 0.1 * 0.5 / 110.0);
  // Drops what has been recorded so far, so that Messages() in a failure below shows only the run
  // through the dialog.
  headless::ResetMessages();
  std::string path, concentration, unit;
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    path = FieldText(d, kSecstructPathEdit);
    concentration = FieldText(d, kSecstructConcentrationEdit);
    // The header gives path and concentration but no weight, so this is the one value still
    // missing for the conversion from mdeg.
    headless::TypeText(d, kSecstructMrwEdit, "110");
    headless::TypeText(d, kSecstructOutputEdit, (TempDir() + "/raw.out").c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  // 1 mm in the header has become 0.1, the cm that the conversion works in.
  EXPECT_EQ(path, "0.1");
  EXPECT_EQ(concentration, "0.5");
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Output) << Messages();
  std::string text = ReadWholeFile(TempDir() + "/raw.out");
  char helix[64];
  // The comparison is made on the text with three decimals, as the output prints it. This also
  // absorbs the small rounding from writing the spectrum to a file with six decimals.
  snprintf(helix, sizeof helix, "Helix          \t%.3f", reference.fractions[0]);
  EXPECT_NE(text.find(helix), std::string::npos) << text;
}

// A spectrum that states no unit is refused until the list names one.
TEST_F(SecstructDialogTest, NoUnitIsAssumed) {
  // The empty header leaves out the notation line, so nothing in the file says what the numbers
  // are in.
  OpenSpectrum("plain.spf", "", 1.0);
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::TypeText(d, kSecstructOutputEdit, (TempDir() + "/p.out").c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  ASSERT_FALSE(headless::RecordedMessages().empty());
  EXPECT_NE(headless::RecordedMessages()[0].text.find("No unit is assumed: name the one it is in in the dialog's "
                                                      "Spectrum unit list."),
            std::string::npos)
      << Messages();
  // The refused run has left the spectrum open, and the second run below relies on that: it does
  // not open the file again.
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Spectrum);
  headless::ResetMessages();
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::ChooseItem(d, kSecstructUnitList, 3);  // delta epsilon
    // With its own protein left out of the references the spectrum no longer matches one of them,
    // so the warning must be gone, as checked at the end.
    headless::TypeText(d, kSecstructExcludeEdit, "ALDO");
    headless::TypeText(d, kSecstructOutputEdit, (TempDir() + "/p.out").c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output) << Messages();
  EXPECT_EQ(Messages().find("own protein"), std::string::npos) << Messages();
}

// On a data matrix every column is estimated: the output shows each fit and the
// table beside it, as .tsv and .csv, has a line a column.
TEST_F(SecstructDialogTest, EveryColumnOfADataMatrixWithItsTable) {
  std::string rows;
  ReferenceSet set;
  std::string error;
  ASSERT_TRUE(LoadReferenceSet("sp175", &set, &error));
  for (int k = 0; k < set.PointCount(); ++k) {
    char line[100];
    // The three columns are proteins 3, 40 and 50. Each spectrum takes 66 values, so protein 3
    // starts at 3 * 66 = 198. The 66 here and in the header below must equal set.PointCount().
    snprintf(line, sizeof line, "%10.3f %11f %11f %11f\r\n", set.wavelengths[static_cast<size_t>(k)],
             set.spectra[static_cast<size_t>(3 * 66 + k)], set.spectra[static_cast<size_t>(40 * 66 + k)],
             set.spectra[static_cast<size_t>(50 * 66 + k)]);
    rows += line;
  }
  std::string matrix = WriteFile("three.dat", "[Parameters]\r\nIdentifier=Data\r\nData notation=Delta epsilon\r\n\r\n"
                                              "[Components]\r\nData=3 66\r\n[Data]\r\n  \"a\" \"b\" \"c\"\r\n" + rows);
  ASSERT_EQ(OpenDocumentPath(matrix.c_str()), ImportResult::Loaded);
  const std::string out = TempDir() + "/three-secstruct.out";
  // Only the .out name is typed; the tables get the same path with their own extensions.
  headless::QueueDialogScript("IDD_SECSTRUCT_DIALOG", [&](Dialog* d) {
    headless::TypeText(d, kSecstructOutputEdit, out.c_str());
    headless::PressButton(d, kSecstructStart);
  });
  MainWindowCommand(kCmdSecstruct);
  ASSERT_EQ(SpectrumTable.documentKind, DocumentKind::Output) << Messages();
  // Three columns with two slots each, plus one, make 7. Column i has its measured spectrum in
  // slot 2 * i, so b is found in slot 2 and the text comes last, in slot 6.
  ASSERT_EQ(SpectrumTable.slotCount, 7);  // measured and fitted of each column, and the text
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(std::string(SpectrumTable.slots[2].label).rfind("Measured spectrum: b", 0), 0u);
  EXPECT_EQ(SpectrumTable.slots[6].kind, SlotKind::OutputText);
  // Each column is its set's own protein: the warnings are told once, by column.
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  // In a run over several columns each warning starts with the column's name; otherwise the single
  // message could not say which spectrum it means.
  EXPECT_NE(headless::RecordedMessages()[0].text.find("b: The spectrum is nearly"), std::string::npos);
  std::string tsv = ReadWholeFile(TempDir() + "/three-secstruct.tsv");
  std::string csv = ReadWholeFile(TempDir() + "/three-secstruct.csv");
  // The pattern runs on into the next line, so it checks that the first data line is column a as
  // well as the header's wording.
  EXPECT_EQ(tsv.rfind("name\tHelix\tSheet\tTurn\tDisorder\tNRMSD\tscale\twarnings\r\na\t", 0), 0u) << tsv;
  EXPECT_EQ(csv.rfind("name,Helix,Sheet,Turn,Disorder,NRMSD,scale,warnings\r\na,", 0), 0u) << csv;
  // The last column also begins a line of its own, so the table does not stop short.
  EXPECT_NE(csv.find("\r\nc,"), std::string::npos);
  std::string text = ReadWholeFile(out);
  EXPECT_NE(text.find("Spectra:       \tthree, 3 columns"), std::string::npos) << text;
}

}  // namespace
