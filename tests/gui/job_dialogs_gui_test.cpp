// The job dialogs in the real window under the offscreen platform, driven as a
// user would: each dialog with a screenshot, Tarsk+, Mixfit and the test data
// generator run from their dialogs (their bytes compared with velmora-cli), and
// a long fit cancelled from the progress dialog (screenshot of both).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/program_state.h"
#include "cli_run.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "gui/qt_backend.h"
#include "gui_support.h"
#include "platform/main_window.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "resources/editor_dialogs.h"
#include "resources/export_plot_dialog.h"
#include "resources/menus.h"
#include "resources/options_dialogs.h"
#include "resources/process_templates.h"
#include "secstruct/reference_set.h"
#include "settings/app_settings.h"
#include "unfold/unfold_model.h"

namespace {

// Goes by the dynamic property controlId and takes the first match in findChildren order. A widget
// without the property reads as 0, so 0 is no usable id. A missing control ends the process
// through qFatal, which is why callers use the result without a null check.
QWidget* Control(QWidget* dialog, int id) {
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (w->property("controlId").toInt() == id) return w;
  qFatal("no control %d", id);
  return nullptr;
}
void Type(QWidget* dialog, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(Control(dialog, id));
  edit->setText(text);
}
void Click(QWidget* dialog, int id) { qobject_cast<QPushButton*>(Control(dialog, id))->click(); }
// On failure QVERIFY marks the test as failed but returns only from Shot, so the dialog player
// that called it still goes on to press its button and the modal loop can end.
void Shot(QWidget* w, const char* name) {
  QVERIFY(w->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/" + name));
}

// The captions and labels a user could not read whole: a template sized for a
// narrower font cuts them off at the control's edge.
QStringList ClippedTexts(QWidget* dialog) {
  QStringList clipped;
  // The caption must fit with 8 pixels to spare: a text 60 pixels wide needs a button of at least
  // 68. Hidden widgets are passed over, so the dialog has to be on screen when this is called.
  for (auto* button : dialog->findChildren<QPushButton*>()) {
    // The '&' marks the shortcut key and is not drawn, so it must not add to the width.
    QString text = button->text().remove('&');
    if (button->isVisible() && button->fontMetrics().horizontalAdvance(text) + 8 > button->width()) clipped << text;
  }
  for (auto* box : dialog->findChildren<QCheckBox*>()) {
    QString text = box->text().remove('&');
    if (box->isVisible() && box->fontMetrics().horizontalAdvance(text) + 20 > box->width()) clipped << text;
  }
  for (auto* label : dialog->findChildren<QLabel*>()) {
    QString text = label->text().remove('&');
    // A label that wraps can be narrower than its text and still show all of it, so only
    // single-line labels are measured.
    if (label->isVisible() && !label->wordWrap() && label->fontMetrics().horizontalAdvance(text) > label->width())
      clipped << text;
  }
  return clipped;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty, so tests that compare two files check the cli's
  // exit status first.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


}  // namespace

// The tests share one window, one temporary folder and the program's global state, and Qt Test
// runs them in the order they are declared, so what one leaves on disk or in the settings is there
// for the next. Each test registers its OnModal players before it sends the menu command, because
// the dialog opens, is worked and closes inside that call.
class JobDialogsGuiTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  // Created in initTestCase and deleted in cleanupTestCase, while the QApplication in main still
  // exists.
  VelmoraWindow* window_ = nullptr;
  QString Dir() const { return home_.path(); }
  QString Copy(const QString& fixture, const QString& name) {
    QString path = Dir() + "/" + name;
    // QFile::copy refuses to overwrite, so an earlier copy goes first. Failure ends in qFatal
    // because QVERIFY contains a bare return and cannot stand in a function with a result.
    QFile::remove(path);
    if (!QFile::copy(QString(VELMORA_TEST_DATA_DIR) + "/" + fixture, path)) qFatal("copy %s", qPrintable(fixture));
    return path;
  }
  void Open(const QString& path) {
    QCOMPARE(OpenDocumentPath(path.toLocal8Bit().constData()), ImportResult::Loaded);
    RepaintMainWindow();
  }

 private Q_SLOTS:
  // Whatever a test left open, a failed one above all, is not the next test's.
  void cleanup() { EndModalPlayers(); }

  void initTestCase() {
    QVERIFY(home_.isValid());
    QVERIFY(PrepareFirstStart(Dir(), QByteArray()));
    window_ = new VelmoraWindow;
    window_->resize(800, 600);
    SetMainWindowCaption("Velmora System 32\t bit V2.30");
    QCOMPARE(StartProgram(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // Set after StartProgram, so the start cannot change it any more. The tests look for mix3.out,
    // refs.out and the like here.
    CopyText(AppSettings.OutputDirectory, kPathSize, (Dir() + "/").toLocal8Bit().constData());
  }

  void cleanupTestCase() {
    delete window_;
    window_ = nullptr;
  }

  // Every template shown with nothing filled in: its fixed captions and labels
  // must fit the controls with the window's font.
  void everyDialogShowsItsTextsWhole() {
    const DialogTemplate* templates[] = {
        &kNewDialogTemplate,         &kTarskDialogTemplate,      &kTarskControlDialogTemplate,
        &kMixfitDialogTemplate,      &kTestgenDialogTemplate,    &kSecstructDialogTemplate,
        &kSpectrumDialogTemplate,    &kGaussianDialogTemplate,   &kSpectrumParameterTemplate,
        &kDataDialogTemplate,        &kSelectDialogTemplate,     &kViewerDialogTemplate,
        &kExportPlotDialogTemplate,  &kSolventDialogTemplate,    &kDirectoryDialogTemplate,
        &kXAxisDialogTemplate,       &kProcessBlankTemplate,     &kProcessAverageTemplate,
        &kProcessZeroTemplate,       &kProcessSmoothTemplate,    &kProcessHtTemplate,
        &kProcessUnitsTemplate,      &kUnfoldDialogTemplate,     &kSvdDialogTemplate};
    QStringList clipped;
    for (const DialogTemplate* t : templates) {
      // Capturing t by reference holds because the player runs inside the RunDialog call below, in
      // the same turn of the loop.
      OnModal(t->resourceName, [&](QWidget* d) {
        d->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-" + t->resourceName + ".png");
        for (const QString& text : ClippedTexts(d)) clipped << QString("%1: %2").arg(t->resourceName, text);
        // The dialog has to be closed here, or RunDialog would not return and the next template
        // would never be shown.
        qobject_cast<QDialog*>(d)->reject();
        return true;
      });
      RunDialog(*t, [](Dialog*, const DialogEvent&) { return false; }, nullptr);
    }
    // Checked after the loop, so one run lists the clipped texts of every template in the table.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
  }

  void tarskRunsFromItsDialog() {
    QString input = Copy("tarsk/mix3.dat", "mix3.dat");
    Open(input);
    // Players only collect values, and the test checks them after the command: a QVERIFY inside a
    // player would clash with its bool result. The flag starts false, so a player that never ran
    // fails the test.
    bool controlsSeen = false;
    QStringList clipped;
    OnModal("IDD_TARSK_CONTROL_DIALOG", [&](QWidget* d) {
      Shot(d, "velmora-tarsk-control-dialog.png");
      clipped << ClippedTexts(d);
      controlsSeen = qobject_cast<QLineEdit*>(Control(d, 1004))->text() == "300";
      // Cancel, so this dialog sets nothing and the run can be compared with a cli call that gives
      // only the component count.
      Click(d, kTarskControlCancel);
      return true;
    });
    OnModal("IDD_TARSK_DIALOG", [&](QWidget* d) {
      Type(d, kTarskComponents, "3");
      Shot(d, "velmora-tarsk-dialog.png");
      clipped << ClippedTexts(d);
      // This click returns only when the nested control dialog has been cancelled by its own
      // player, registered above; then Start is pressed.
      Click(d, kTarskControlButton);
      Click(d, kTarskStart);
      return true;
    });
    MainWindowCommand(kCmdTarsk);
    QVERIFY(controlsSeen);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(" | ")));
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Output);
    Shot(window_, "velmora-tarsk-output.png");
    // Giving both values to one arg() call fills the places in a single pass, so a percent sign in
    // a path is not taken for a placeholder.
    const QString args = QString("tarsk '%1' --components 3 -o '%2/cli.out'").arg(input, Dir());
    QCOMPARE(RunCli(args.toStdString()).status, 0);
    QVERIFY(Read(Dir() + "/mix3.out") == Read(Dir() + "/cli.out"));
  }

  // A heating ramp as an instrument writes it, fitted from Job Control: the
  // plot shows the measured points with the fitted curve over them.
  void unfoldingFitRunsFromItsDialog() {
    UnfoldModelSettings model;
    const double p[6] = {55.0, 250.0, -12.0, 0.02, -2.0, 0.01};
    // NPOINTS must agree with the loop below: 71 points from 20 to 90 in steps of 1.
    QByteArray text = "TITLE\tsynthetic ramp\nXUNITS\tTemperature[C]\nYUNITS\tCD [mdeg]\nNPOINTS\t71\nXYDATA\n";
    // The sine lays a small fixed ripple over the exact curve, so the fit has residuals while the
    // file stays the same from run to run. At i = 0 it adds 0.15 * sin(0.5), about 0.072.
    for (int i = 0; i < 71; ++i)
      text += QByteArray::number(20.0 + i, 'f', 4) + "\t" +
              QByteArray::number(UnfoldCurveValue(model, p, 20.0 + i) + 0.15 * std::sin(7.3 * i + 0.5), 'f', 6) + "\n";
    const QString ramp = Dir() + "/ramp.txt";
    QFile file(ramp);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    Open(ramp);
    QStringList clipped;
    OnModal("IDD_UNFOLD_DIALOG", [&](QWidget* d) {
      Shot(d, "velmora-unfold-dialog.png");
      clipped = ClippedTexts(d);
      Click(d, kUnfoldStart);
      return true;
    });
    MainWindowCommand(kCmdUnfold);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(" | ")));
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Output);
    QVERIFY(SpectrumTable.slots[0].shown && SpectrumTable.slots[1].shown);
    RepaintMainWindow();
    QApplication::processEvents();
    Shot(window_, "velmora-unfold-output.png");
    const QString args = QString("unfold '%1' -o '%2/cli-unfold.out'").arg(ramp, Dir());
    QCOMPARE(RunCli(args.toStdString()).status, 0);
    QVERIFY(Read(Dir() + "/ramp-unfold.out") == Read(Dir() + "/cli-unfold.out"));
  }

  // A data matrix in mean residue ellipticity at half the amplitude: every
  // column is estimated, the scale warning is told in one box, and the tables
  // lie beside the output.
  void secstructRunsOnEveryColumnOfAMatrix() {
    ReferenceSet set;
    std::string error;
    QVERIFY(LoadReferenceSet("sp175", &set, &error));
    // The header promises 3 columns of 66 rows, so the loop below relies on the set having 66
    // points.
    QByteArray text = "[Parameters]\r\nIdentifier=Data\r\nData notation=Mean residue ellipticity\r\n\r\n"
                      "[Components]\r\nData=3 66\r\n[Data]\r\n \"first\" \"second\" \"third\"\r\n";
    for (int k = 0; k < set.PointCount(); ++k) {
      text += QByteArray::number(set.wavelengths[static_cast<size_t>(k)], 'f', 3);
      // Three members of the reference set serve as data. The 66 values of a member lie together,
      // so row k of member 8 is at 8 * 66 + k, starting at 528. The factor 3298.2 brings them to
      // mean residue ellipticity, and 0.5 halves them to provoke the scale warning.
      for (int c : {8, 30, 52})
        text += " " + QByteArray::number(0.5 * 3298.2 * set.spectra[static_cast<size_t>(c * 66 + k)], 'f', 4);
      text += "\r\n";
    }
    const QString matrix = Dir() + "/half.dat";
    QFile file(matrix);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    Open(matrix);
    RepaintMainWindow();
    QStringList clipped;
    QString unitShown;
    OnModal("IDD_SECSTRUCT_DIALOG", [&](QWidget* d) {
      unitShown = qobject_cast<QComboBox*>(Control(d, kSecstructUnitList))->currentText();
      Type(d, kSecstructExcludeEdit, "ALDO");
      Shot(d, "velmora-secstruct-matrix-dialog.png");
      clipped = ClippedTexts(d);
      Click(d, kSecstructStart);
      return true;
    });
    QString warning;
    // This player goes by the class of the box, not by a dialog name, and copies the text for the
    // checks after the run.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      warning = box->text();
      Shot(box, "velmora-secstruct-matrix-warnings.png");
      box->accept();
    });
    MainWindowCommand(kCmdSecstruct);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(" | ")));
    QCOMPARE(unitShown, QString("As the document states (mre)"));
    QVERIFY2(warning.contains("second: The best scale factor"), qPrintable(warning));
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Output);
    QVERIFY(QFile::exists(Dir() + "/half-secstruct.tsv") && QFile::exists(Dir() + "/half-secstruct.csv"));
    RepaintMainWindow();
    QApplication::processEvents();
    Shot(window_, "velmora-secstruct-matrix-output.png");
  }

  void mixfitRunsFromItsDialog() {
    Copy("mixfit/target.spf", "target.spf");
    // The dialog is expected to offer the spectra of this folder, so the copy and the setting come
    // before it opens. Both stay in place for the cancelled fit further down, which picks
    // target.spf again.
    CopyText(AppSettings.SpectrumDirectory, kPathSize, (Dir() + "/").toLocal8Bit().constData());
    QString data = Copy("mixfit/refs.dat", "refs.dat");
    Open(data);
    QStringList spectra, clipped;
    OnModal("IDD_MIXFIT_DIALOG", [&](QWidget* d) {
      auto* list = qobject_cast<QComboBox*>(Control(d, kMixfitSpectrumFile));
      for (int i = 0; i < list->count(); ++i) spectra << list->itemText(i);
      // findText gives -1 for a name that is not listed, which would clear the choice; the check
      // of spectra after the run catches that.
      list->setCurrentIndex(list->findText("target.spf"));
      Type(d, kMixfitMaxSpectra, "3");
      Type(d, kMixfitMaxCombinations, "4");
      Shot(d, "velmora-mixfit-dialog.png");
      clipped = ClippedTexts(d);
      Click(d, kMixfitStart);
      return true;
    });
    MainWindowCommand(kCmdMixfit);
    QVERIFY(spectra.contains("target.spf"));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(" | ")));
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Output);
    // The output is what the window names and shows: the measured spectrum with
    // the best combination over it, ticked in the list.
    QCOMPARE(window_->windowTitle(), Dir() + "/refs.out");
    QStringList ticked;
    for (int s = 0; s < SpectrumTable.slotCount; ++s)
      if (SpectrumTable.slots[s].shown) ticked << SpectrumTable.slots[s].label;
    QCOMPARE(ticked.size(), 2);
    QCOMPARE(ticked[0], QString("Original spectrum"));
    QVERIFY2(ticked[1].startsWith("Combination: "), qPrintable(ticked[1]));
    QCOMPARE(QString(SpectrumTable.slots[2].label), ticked[1]);  // the first kept row
    RepaintMainWindow();
    QApplication::processEvents();
    Shot(window_, "velmora-mixfit-output.png");
    // The two limits must match those typed into the dialog, or the outputs could differ. %1 is
    // replaced in both places.
    const QString args =
        QString("mixfit --spectrum '%1/target.spf' --data '%2' --max-spectra 3 --max-combinations 4 -o '%1/cli.out'")
            .arg(Dir(), data);
    QCOMPARE(RunCli(args.toStdString()).status, 0);
    QVERIFY(Read(Dir() + "/refs.out") == Read(Dir() + "/cli.out"));
  }

  void testGeneratorRunsFromItsDialog() {
    QString source = Copy("testgen/source.dat", "source.dat");
    Open(source);
    QStringList clipped;
    OnModal("IDD_TESTGEN_DIALOG", [&](QWidget* d) {
      Type(d, kTestgenDirectory, Dir());
      Type(d, kTestgenFileName, "gen.dat");
      Type(d, kTestgenCount, "4");
      Shot(d, "velmora-testgen-dialog.png");
      clipped = ClippedTexts(d);
      Click(d, kTestgenOk);
      return true;
    });
    MainWindowCommand(kCmdTestgen);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(" | ")));
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Data);
    QCOMPARE(SpectrumTable.slotCount, 5);
    QVERIFY(Read(Dir() + "/gen.dat").startsWith("[Parameters]\nIdentifier=Data\n"));
  }

  // Enter in a folder field takes the folder typed and moves on; it does not
  // start the job. The dialog runs only when OK is clicked.
  void enterInAFolderFieldKeepsTheDialogOpen() {
    QString source = Copy("testgen/source.dat", "enter-source.dat");
    Open(source);
    QDir().mkpath(Dir() + "/typed");
    bool openAfterEnter = false, readOnlyKeptOpen = false;
    QString kept, focused;
    OnModal("IDD_TARSK_DIALOG", [&](QWidget* d) {
      // Fields a run would take: Enter must not start it.
      Type(d, kTarskComponents, "2");
      auto* folder = qobject_cast<QLineEdit*>(Control(d, kTarskOutputDirectory));
      folder->setFocus();
      QTest::keyClick(folder, Qt::Key_Return);
      readOnlyKeptOpen = d->isVisible();
      Click(d, kTarskCancel);
      return true;
    });
    MainWindowCommand(kCmdTarsk);
    QVERIFY(readOnlyKeptOpen);
    OnModal("IDD_TESTGEN_DIALOG", [&](QWidget* d) {
      auto* folder = qobject_cast<QLineEdit*>(Control(d, kTestgenDirectory));
      folder->setFocus();
      // Typed keys go in at the cursor, so the present folder is selected first and thereby
      // replaced.
      folder->selectAll();
      QTest::keyClicks(folder, Dir() + "/typed");
      QTest::keyClick(folder, Qt::Key_Return);
      // Return on the main block and Enter on the keypad are different key codes in Qt, and
      // neither may close the dialog. Both go straight to the folder field, wherever the focus is
      // by then.
      QTest::keyClick(folder, Qt::Key_Enter);
      openAfterEnter = d->isVisible();
      kept = folder->text();
      focused = QApplication::focusWidget() ? QApplication::focusWidget()->property("controlId").toString() : "";
      Type(d, kTestgenFileName, "enter.dat");
      Type(d, kTestgenCount, "2");
      Shot(d, "velmora-testgen-after-enter.png");
      Click(d, kTestgenOk);
      return true;
    });
    MainWindowCommand(kCmdTestgen);
    QVERIFY(openAfterEnter);
    QCOMPARE(kept, Dir() + "/typed");
    QVERIFY2(focused != QString::number(kTestgenDirectory), qPrintable(focused));
    QVERIFY(QFile::exists(Dir() + "/typed/enter.dat"));
    QCOMPARE(window_->windowTitle(), Dir() + "/typed/enter.dat");
  }

  void aLongFitIsCancelledFromTheProgressDialog() {
    // 300 references, up to 9 of them: far too many combinations to finish.
    QString matrix = "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=300 31\r\n\r\n[Data]\r\n";
    for (int j = 1; j <= 300; ++j) matrix += QString("\"r%1\" ").arg(j);
    matrix += "\r\n";
    for (int i = 0; i < 31; ++i) {
      matrix += QString::number(190 + i);
      // Frequency and phase both depend on j, so the references are not copies of one another. The
      // first value is sin(0.1 * 190 + 1) = sin(20), written as 0.9129.
      for (int j = 1; j <= 300; ++j) matrix += " " + QString::number(std::sin(0.1 * (190 + i) * j + j), 'f', 4);
      matrix += "\r\n";
    }
    QFile file(Dir() + "/huge.dat");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(matrix.toLatin1());
    file.close();
    // A file already at the output path makes the program ask before the run, and its bytes show
    // afterwards that the cancelled fit left it alone.
    QFile older(Dir() + "/huge.out");
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("an older fit\n");
    older.close();
    Open(Dir() + "/huge.dat");
    OnModal("IDD_MIXFIT_DIALOG", [&](QWidget* d) {
      auto* list = qobject_cast<QComboBox*>(Control(d, kMixfitSpectrumFile));
      // target.spf and the spectrum folder come from mixfitRunsFromItsDialog, which therefore has
      // to run before this test.
      list->setCurrentIndex(list->findText("target.spf"));
      Type(d, kMixfitMaxSpectra, "9");
      Type(d, kMixfitMaxCombinations, "5");
      Click(d, kMixfitStart);
      return true;
    });
    QString progressText;
    OnModal("JobProgressDialog", [&](QWidget* d) {
      auto* text = d->findChild<QLabel*>("JobProgressText");
      // Returning false leaves the player in place, to be called again later.
      if (!text->text().startsWith("Fitting combinations")) return false;
      // Let the time-left estimate appear before the picture.
      static int polls = 0;
      // The counter is static to last from call to call, and it runs only once the fitting text is
      // up. The first 74 calls return here; the 75th takes the pictures.
      if (++polls < 75) return false;
      progressText = text->text();
      Shot(d, "velmora-progress-dialog.png");
      Shot(window_, "velmora-window-during-job.png");
      d->findChild<QPushButton*>("JobProgressCancel")->click();
      return true;
    });
    QString told;
    OnModal("", [&](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      // The job and progress dialogs have players of their own, so anything but a message box is
      // left alone.
      if (!box) return false;
      // The older fit is asked about first: Yes runs over it.
      if (box->text().startsWith("Overwrite existing file")) {
        // Returning false after the click keeps this player for the second box, which reports the
        // cancel.
        box->button(QMessageBox::Yes)->click();
        return false;
      }
      told = box->windowTitle() + ": " + box->text();
      Shot(d, "velmora-cancelled-message.png");
      box->button(QMessageBox::Ok)->click();
      return true;
    });
    MainWindowCommand(kCmdMixfit);
    QVERIFY2(progressText.startsWith("Fitting combinations"), qPrintable(progressText));
    QCOMPARE(told, QString("Mixfit job control: The run was cancelled.\nNo output file was written."));
    QCOMPARE(Read(Dir() + "/huge.out"), QByteArray("an older fit\n"));
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Data);
    QCOMPARE(QString(SpectrumTable.header.fileName), Dir() + "/huge.dat");
    QCOMPARE(SpectrumTable.slotCount, 300);
    // No partly written output may remain. entryList leaves hidden files out unless QDir::Hidden
    // is given, so such a leftover could otherwise go unseen.
    QCOMPARE(QDir(Dir()).entryList(QStringList("*.saving-*"), QDir::Hidden | QDir::Files).size(), 0);
    Shot(window_, "velmora-window-after-cancel.png");
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // On Unix QApplication takes over the locale of the environment, so the numeric part is set back
  // after it is built; with a decimal comma the C library would read and print numbers
  // differently.
  setlocale(LC_NUMERIC, "C");
  // Declared after app, so it is destroyed first. qExec returns the number of failed tests, which
  // makes 0 the exit status of a full pass.
  JobDialogsGuiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "job_dialogs_gui_test.moc"
