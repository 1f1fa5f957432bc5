// The editing dialogs in the program's real window under the offscreen platform:
// each opened from its menu (by keyboard where a user would) or by activating a
// list row, driven with keys, and photographed into the build folder.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <cmath>
#include <string>
#include <tuple>

#include "app/main_window.h"
#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "gui/qt_backend.h"
#include "gui_support.h"
#include "platform/clipboard.h"
#include "platform/main_window.h"
#include "platform/menus.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "resources/editor_dialogs.h"
#include "resources/menus.h"
#include "resources/process_templates.h"
#include "settings/app_settings.h"

namespace {

// The offscreen platform does not move the activation to a new window or back
// when one closes (a desktop does): mnemonics need the window active.
void Activate(QWidget* window) {
  // Making the window active is followed by a short run of the event loop, so the activation
  // events are handled before the caller sends its first key.
  QApplication::setActiveWindow(window);
  QTest::qWait(20);
}

// The folder comes from a macro set by the build, and the suffix makes Qt save the picture as PNG.
QString Shot(const QString& name) { return QString(VELMORA_SCREENSHOT_DIR) + "/" + name + ".png"; }

// An instrument's text export in mdeg, 260 to 190 nm, with its HT channel and
// the notes that state the cell and the concentration.
std::string TextExport(const char* title, double scale, double offset) {
  // The title ends up as the column title of the row, which the chain test reads back as "sample".
  // The header promises 71 points from 260 down to 190, and the loop below has to keep to that.
  std::string text = std::string("TITLE\t") + title +
      "\r\nDATA TYPE\t\r\nORIGIN\tJASCO\r\nOWNER\t\r\nXUNITS\tNANOMETERS\r\nYUNITS\tCD [mdeg]\r\n"
      "Y2UNITS\tHT [V]\r\nFIRSTX\t260.0000\r\nLASTX\t190.0000\r\nNPOINTS\t71\r\nXYDATA\r\n";
  // Counting down gives the falling order that FIRSTX and LASTX state: i = 70 writes 260 nm with
  // 300 V, i = 0 writes 190 nm with 440 V.
  for (int i = 70; i >= 0; --i) {
    double x = 190 + i;
    // A trough at 222 nm and a peak at 193 nm, scaled and shifted, plus a repeating ripple between
    // -0.3 and 0.3. The ripple depends on i alone and is not scaled, so two exports carry the same
    // one and it cancels when one is subtracted from the other, apart from the rounding to five
    // decimals.
    double y = scale * (-10 * std::exp(-0.5 * std::pow((x - 222) / 6, 2)) +
                        15 * std::exp(-0.5 * std::pow((x - 193) / 4, 2))) +
               offset + 0.3 * ((i * 7) % 5 - 2) / 2;
    char line[128];
    snprintf(line, sizeof line, "%.4f\t%.5f\t%.3f\r\n", x, y, 300 + 2.0 * (70 - i));
    text += line;
  }
  // The units dialog is later expected to offer these two notes as its path, 1 mm shown as 0.1,
  // and its concentration, 0.2.
  return text + "\r\n##### Extended Information\r\n  Cell Length\t1 mm\r\n\r\nConcentration\t0.2 mg/ml\r\n";
}

// Finds a dialog's control by its type and the number stored in its "controlId" property. The
// search goes through nested children too. A widget without the property reads as 0, so 0 is no
// usable id here.
template <typename T>
T* Control(QWidget* dialog, int id) {
  for (T* w : dialog->findChildren<T*>())
    if (w->property("controlId").toInt() == id) return w;
  // A missing control ends the whole test program, not just one test, so callers use the result
  // without checking it. The return below merely satisfies the compiler.
  qFatal("no control %d", id);
  return nullptr;
}

}  // namespace

// QtTest runs the slots in the order they are declared, and they share one window and the global
// SpectrumTable. Some tests build on what the one before left: the Gaussian and intensity tests
// work on the peptide document opened by the spectrum data test, and the later ones answer the
// save question for changes made earlier. Moving or removing a slot can therefore break its
// neighbours.
class EditorGuiTest : public QObject {
  Q_OBJECT

 private:
  // Holds the settings and the files the tests write; the folder is removed together with the test
  // object.
  QTemporaryDir home_;
  // Owned by this class: created in initTestCase and deleted in cleanupTestCase.
  VelmoraWindow* window_ = nullptr;

  // Opens a document the way File > Open does and returns once the program reports it as loaded.
  // If the current document has changes, the caller must first arm a player for the save question.
  void Open(const QString& path) {
    // The player is armed before the action is triggered, because the modal chooser runs its own
    // event loop and the player's timer has to fire inside it. The path is captured by value since
    // the timer keeps its own copy of the action.
    WhenModal<QFileDialog>([path](QFileDialog* chooser) {
      // This is the object name Qt gives the name field of its own, non-native file dialog.
      chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
      // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the
      // chooser's own version still runs.
      static_cast<QDialog*>(chooser)->accept();
    });
    FindAction(window_->menuBar(), "&Open")->trigger();
    // The header's file name has to match the path as it was typed. On a timeout the macro returns
    // from Open, not from the test that called it.
    QTRY_COMPARE_WITH_TIMEOUT(QString(SpectrumTable.header.fileName), path, 10000);
    QTest::qWait(50);
  }

  // Puts the keyboard in a known place, the list of the active window, before keys are sent.
  void ActivateMainWindow() {
    Activate(window_);
    window_->list->setFocus();
  }

  // Alt + the popup's mnemonic opens it; Escape closes it again.
  bool MnemonicOpens(int position) {
    // The position is an index into the menu bar, counted from 0 for the leftmost popup.
    QAction* popup = window_->menuBar()->actions()[position];
    QString text = popup->text();
    // The letter after the ampersand is the mnemonic: "&File" gives F. Upper case is needed
    // because Qt's key codes for letters are those of the capitals.
    QChar letter = text[text.indexOf('&') + 1].toUpper();
    ActivateMainWindow();
    QTest::keyClick(window_, static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
    bool opened = false;
    // Polls for up to about a second, 50 rounds of 20 ms. The comparison is with this popup's own
    // menu, so another menu opening in its place counts as a failure.
    for (int i = 0; i < 50 && !opened; ++i) {
      opened = QApplication::activePopupWidget() == popup->menu();
      if (!opened) QTest::qWait(20);
    }
    // Whatever popup is open gets the Escape, even a wrong one, so that the next mnemonic starts
    // from a closed menu bar.
    if (QWidget* shown = QApplication::activePopupWidget()) QTest::keyClick(shown, Qt::Key_Escape);
    ActivateMainWindow();
    return opened;
  }

 private Q_SLOTS:
  // Whatever a test left open, a failed one above all, is not the next test's.
  void cleanup() { EndModalPlayers(); }

  // The order matters: the environment and the program state are prepared before the window is
  // built and the program started, and the watchdog already runs in case the start-up shows a
  // dialog. A failed check here makes QtTest skip the tests of the class.
  void initTestCase() {
    QVERIFY(home_.isValid());
    StartWatchdog();
    QVERIFY(PrepareFirstStart(home_.path(), VELMORA_EXAMPLES_DIR));
    window_ = new VelmoraWindow;
    QCOMPARE(StartProgram(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }

  // The window goes while the temporary folder still exists, since home_ is destroyed later with
  // the test object.
  void cleanupTestCase() {
    delete window_;
    window_ = nullptr;
  }

  void everyEnabledPopupOpensByItsMnemonicInEverySet() {
    // The null entry stands for the state right after the start. The three files then bring in one
    // document of each kind.
    const char* files[] = {nullptr, "peptide-p12.spf", "references.dat", "deconvolution.out"};
    for (const char* file : files) {
      if (file) Open(QString(VELMORA_EXAMPLES_DIR) + "/" + file);
      for (int p = 0; p < window_->menuBar()->actions().size(); ++p) {
        // A disabled popup does not answer its mnemonic, so it is passed over. Which ones are
        // enabled changes with the kind of document.
        if (!window_->menuBar()->actions()[p]->isEnabled()) continue;
        // The message names the popup and the document, for example "&File in the set of
        // references.dat".
        QVERIFY2(MnemonicOpens(p), qPrintable(QString("%1 in the set of %2")
                                                  .arg(window_->menuBar()->actions()[p]->text(),
                                                       file ? file : "no document")));
      }
    }
  }

  void spectrumDataDialogStoresATypedNotation() {
    Open(QString(VELMORA_EXAMPLES_DIR) + "/peptide-p12.spf");
    // Matches the next modal dialog of whatever name, so the first check makes sure that it is the
    // right one.
    WhenModal<QDialog>([](QDialog* d) {
      QCOMPARE(d->objectName(), QString("IDD_SPECTRUM_DIALOG"));
      auto* owner = Control<QLineEdit>(d, kSpectrumOwner);
      QCOMPARE(owner->text(), QString("Example lab"));
      owner->setFocus();
      owner->selectAll();
      QTest::keyClicks(owner, "Our lab");
      // The notation is typed into the combo box's edit line, so a text that need not be in its
      // list has to be accepted.
      auto* notation = Control<QComboBox>(d, kSpectrumDataNotation);
      notation->lineEdit()->selectAll();
      QTest::keyClicks(notation->lineEdit(), "Delta absorbance");
      d->grab().save(Shot("velmora-spectrum-data"));
      // Return in the edit field presses the dialog's default button, which stores the fields and
      // closes the dialog.
      QTest::keyClick(owner, Qt::Key_Return);
    });
    // Alt+S opens the Spectrum Editor menu, D chooses "Spectrum &data".
    ActivateMainWindow();
    QTest::keyClick(window_, Qt::Key_S, Qt::AltModifier);
    // The menu has to be open before the next key, because D is sent to the popup itself and not
    // to the main window.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 5000);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
    // The owner is the condition waited for; the notation and the modified mark come from the same
    // OK and are compared straight afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(QString(SpectrumTable.header.owner), QString("Our lab"), 10000);
    QCOMPARE(QString(SpectrumTable.header.dataNotation), QString("Delta absorbance"));
    QCOMPARE(SpectrumTable.modified, 1);
  }

  void gaussianDialogsAddAndEditByKeyboard() {
    // The count before the command is also the index the new row gets, because rows are appended.
    int before = SpectrumTable.slotCount;
    bool refused = false;
    // This player goes through the dialog twice. The first pass enters a half width of 0 and has
    // the message answered; as the dialog is still open, the player calls the action again 20 ms
    // later, and with refused now set the second pass enters 9.5 and closes it.
    WhenModal<QDialog>([&](QDialog* d) {
      // A message box is a QDialog too, so the name keeps this player to the dialog it was written
      // for.
      if (d->objectName() != "IDD_GAUSSIAN_PARAMETER") return;
      auto* peak = Control<QLineEdit>(d, kGaussianPeakPosition);
      auto* width = Control<QLineEdit>(d, kGaussianHalfWidth);
      peak->selectAll();
      QTest::keyClicks(peak, "195");
      if (!refused) {
        // A zero half width is refused with a message; the dialog stays.
        width->selectAll();
        QTest::keyClicks(width, "0");
        // Armed before Return is pressed, because the key click does not come back until the
        // message box it brings up has been answered.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
          refused = box->text() == "The half width must be greater than 0.";
          box->accept();
        });
        QTest::keyClick(width, Qt::Key_Return);
        return;
      }
      width->selectAll();
      QTest::keyClicks(width, "9.5");
      d->grab().save(Shot("velmora-gaussian"));
      QTest::keyClick(width, Qt::Key_Return);
    });
    // Sends the command straight to the window, without going through the menu.
    MainWindowCommand(kCmdAddGaussian);
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.slotCount, before + 1, 10000);
    QVERIFY(refused);
    const SpectrumSlot& g = SpectrumTable.slots[before];
    QCOMPARE(g.halfWidth, 9.5);
    // The row shows the typed 195 and 9.5 with fixed decimals. The intensity of 1.00 is what the
    // dialog proposed, since the test types none.
    QCOMPARE(window_->list->item(before)->text(),
             QString("Gaussian peak at: 195.0 nm , Intensity: 1.00, Half width: 9.50"));

    // Enter on the row edits it; Escape leaves it as it was.
    window_->list->setFocus();
    ListSetCurrentRow(before);
    WhenModal<QDialog>([](QDialog* d) {
      QCOMPARE(Control<QLineEdit>(d, kGaussianPeakPosition)->text(), QString("195.0"));
      // The field is changed before Escape, so an edit that leaked through would show in the
      // table.
      QTest::keyClicks(Control<QLineEdit>(d, kGaussianPeakPosition), "5");
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(window_->list, Qt::Key_Return);
    // Nothing is supposed to change, so there is no condition to wait for; a fixed pause gives a
    // wrong change time to appear.
    QTest::qWait(100);
    QCOMPARE(SpectrumTable.slots[before].peakPosition, 195.0);
  }

  void intensityDialogOpensByDoubleClick() {
    // Takes the last spectrum row of the document left open by the tests above. Row 0, the
    // summarized spectrum, is not considered.
    int row = -1;
    for (int i = 1; i < SpectrumTable.slotCount; ++i)
      if (SpectrumTable.slots[i].kind == SlotKind::Spectrum) row = i;
    QVERIFY(row > 0);
    WhenModal<QDialog>([](QDialog* d) {
      auto* edit = Control<QLineEdit>(d, kSpectrumMultiplier);
      QCOMPARE(edit->text(), QString("0.60000"));
      edit->selectAll();
      QTest::keyClicks(edit, "0.8");
      d->grab().save(Shot("velmora-intensity"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    QRect rect = window_->list->visualItemRect(window_->list->item(row));
    window_->list->scrollToItem(window_->list->item(row));
    // The rectangle is taken again because scrolling may have moved the row. It is in viewport
    // coordinates, so the click goes to the viewport as well.
    rect = window_->list->visualItemRect(window_->list->item(row));
    QTest::mouseDClick(window_->list->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(40, 0));
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.slots[row].multiplier, 0.8, 10000);
    QCOMPARE(window_->list->item(row)->text(), QString("Spectrum: random-coil-reference, Intensity: 0.800000."));
  }

  void selectionDialogPreviewsAndLoadsFromAFolder() {
    // The tests above changed the document, so opening another one asks first, and No drops the
    // changes. This player and the one in Open wait side by side without mixing, as each acts on
    // its own window type.
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    Open(QString(VELMORA_EXAMPLES_DIR) + "/references.dat");
    int before = SpectrumTable.slotCount;
    // A folder with a single file: when the library list later goes from three entries to one, the
    // switch of folder is proven.
    QTemporaryDir other;
    QFile::copy(QString(VELMORA_EXAMPLES_DIR) + "/peptide-p12.spf", other.path() + "/p12.spf");
    QString previewShot;
    bool ran = false;
    WhenModal<QDialog>([&](QDialog* d) {
      // OK by its mnemonic closes the dialog only after the click's animation.
      if (d->objectName() != "IDD_SELECT_DIALOG" || ran) return;
      // Set before the steps, so that a later call, while the dialog is still closing, does not
      // play them a second time.
      ran = true;
      auto* library = Control<QListWidget>(d, kSelectLibrary);
      QCOMPARE(library->count(), 3);
      auto* preview = Control<QCheckBox>(d, kSelectPreviewCheck);
      Activate(d);
      QTest::keyClick(d, Qt::Key_P, Qt::AltModifier);  // "&Preview spectrum"
      QTRY_VERIFY(preview->isChecked());  // a mnemonic clicks after a short animation
      QTRY_VERIFY(Control<QLabel>(d, kSelectPreviewPane)->isVisible());
      library->setFocus();
      // NoUpdate moves the current row but leaves the selection as it is.
      library->setCurrentRow(1, QItemSelectionModel::NoUpdate);  // the caret on peptide-p12.spf
      QTest::qWait(100);
      d->grab().save(Shot("velmora-selection-preview"));
      previewShot = Shot("velmora-selection-preview");
      // Directory: the folder chooser, then the other folder's files.
      WhenModal<QFileDialog>([&](QFileDialog* chooser) {
        QCOMPARE(chooser->objectName(), QString("DirectoryChooser"));
        // Both sides are turned into plain absolute paths, so a trailing slash does not matter.
        // The chooser has to start in the library's present folder.
        QCOMPARE(QDir(chooser->directory()).absolutePath(), QDir(VELMORA_EXAMPLES_DIR).absolutePath());
        // Typed, as a user would: selecting the folder in the list races the
        // dialog's background listing of its parent and may take the parent.
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(other.path());
        static_cast<QDialog*>(chooser)->accept();
      });
      QTest::keyClick(d, Qt::Key_I, Qt::AltModifier);  // "D&irectory"
      QTRY_COMPARE(library->count(), 1);
      Activate(d);
      // The temporary folder may be reached through a symbolic link, so the expected text is built
      // from its canonical path, with the slash the dialog adds.
      QCOMPARE(Control<QLineEdit>(d, kSelectFolder)->text(), QDir(other.path()).canonicalPath() + "/");
      // A desktop's double-click: press, release, then press and double-click.
      QPoint at = library->visualItemRect(library->item(0)).center();
      QTest::mouseClick(library->viewport(), Qt::LeftButton, {}, at);
      QTest::mousePress(library->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(library->viewport(), Qt::LeftButton, {}, at);
      // The whole sequence of clicks must collect the file once, not twice.
      QCOMPARE(Control<QListWidget>(d, kSelectCollected)->count(), 1);
      QTest::qWait(100);
      d->grab().save(Shot("velmora-selection-collected"));
      QTest::keyClick(d, Qt::Key_O, Qt::AltModifier);  // "&OK"
    });
    MainWindowCommand(kCmdSelectSpectrum);
    // The file may bring in more than one row, so the check asks for growth and not for an exact
    // count.
    QTRY_VERIFY_WITH_TIMEOUT(SpectrumTable.slotCount > before, 10000);
    // Shows that the player really got as far as the preview.
    QVERIFY(!previewShot.isEmpty());
    QCOMPARE(SpectrumTable.modified, 1);
  }

  void outputViewerShowsTheTraceAndCopies() {
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    Open(QString(VELMORA_EXAMPLES_DIR) + "/deconvolution.out");
    // The row is looked up by name, so the test does not depend on its place in the output
    // document.
    int trace = -1;
    for (int i = 0; i < SpectrumTable.slotCount; ++i)
      if (QString(SpectrumTable.slots[i].name) == "Trace") trace = i;
    QVERIFY(trace >= 0);
    // Stays empty until the player has read the viewer, which makes it the sign that the dialog
    // was played.
    QString shown;
    WhenModal<QDialog>([&](QDialog* d) {
      auto* text = Control<QPlainTextEdit>(d, kViewerText);
      shown = text->toPlainText();
      QVERIFY(text->isReadOnly());
      // The trace is laid out in columns, which line up only in a font of equal advances.
      QVERIFY2(AdvancesEqually(text->font()), qPrintable(text->font().family()));
      d->grab().save(Shot("velmora-output-viewer"));
      Control<QPushButton>(d, kViewerCopy)->click();
    });
    window_->list->setFocus();
    ListSetCurrentRow(trace);
    QTest::keyClick(window_->list, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QVERIFY(shown.startsWith("Starting Calculations"));
    // The clipboard must hold the whole text as shown, not a selection of it.
    QCOMPARE(QApplication::clipboard()->text(), shown);
  }

  // A Process dialog from its menu: Help opens its topic in the help window, OK
  // smooths the spectrum in its row.
  void processDialogOpensItsHelpAndAddsItsResult() {
    // The player is armed only when the question will come. Left waiting, it would click No on the
    // next message box of this test, whatever that was about.
    if (SpectrumTable.modified)
      WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    Open(QString(VELMORA_EXAMPLES_DIR) + "/peptide-p12.spf");
    window_->list->setFocus();
    ListSetCurrentRow(3);  // the inline spectrum (rows 1 and 2 are Gaussian bands)
    int before = SpectrumTable.slotCount;
    WhenModal<QDialog>([](QDialog* d) {
      if (d->objectName() != "IDD_PROCESS_SMOOTH") return;
      // The help window opens beside the dialog without ending it, so the same pass can go on and
      // confirm.
      Control<QPushButton>(d, kDialogHelpButton)->click();
      d->grab().save(Shot("velmora-process-smooth"));
      QTest::keyClick(Control<QLineEdit>(d, kProcessSmoothWindow), Qt::Key_Return);
    });
    // The text has to match the menu item exactly, with its ampersand and the single ellipsis
    // character.
    FindAction(window_->menuBar(), "&Smooth…")->trigger();
    // The spectrum is smoothed in its own row.
    QTRY_VERIFY_WITH_TIMEOUT(QString(SpectrumTable.slots[3].columnTitle).endsWith(" smoothed"), 10000);
    QCOMPARE(SpectrumTable.slotCount, before);
    QCOMPARE(window_->list->count(), before);
    // The help is a top-level window of its own, so it is looked for among the application's
    // windows; a hidden one does not count.
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "HelpWindow" && w->isVisible()) help = w;
    QVERIFY(help);
    auto* browser = help->findChild<QTextBrowser*>();
    QCOMPARE(browser->source(), QUrl("qrc:/help/Process_smooth.htm"));
    QCOMPARE(browser->documentTitle(), QString("Smooth (Savitzky-Golay)"));
    help->grab().save(Shot("velmora-help-process-smooth"));
    help->close();
  }

  // A user's chain: open a sample, add its blank, subtract, zero, smooth and
  // convert to delta epsilon. The document ends as one row in the unit its
  // header states, and the summarized spectrum is that row.
  void processChainKeepsOneRowInTheDocumentsUnit() {
    if (SpectrumTable.modified)
      WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QDir folder(home_.path());
    folder.mkpath("chain");
    QString sample = home_.path() + "/chain/sample.txt", blank = home_.path() + "/chain/buffer.txt";
    // At 222 nm the sample comes to about -99 (-10 times 10, plus 1) and the blank to about 0 (-10
    // times 0.05, plus 0.5), the ripple aside.
    for (auto [path, title, scale, offset] :
         {std::tuple{sample, "sample", 10.0, 1.0}, std::tuple{blank, "buffer", 0.05, 0.5}}) {
      // The file is closed when it goes out of scope at the end of the round, so the text is on
      // disk before the program opens it.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(TextExport(title, scale, offset).c_str());
    }
    Open(sample);
    // The cell length comes from the notes below the data, so this shows that they were read too.
    QCOMPARE(QString(SpectrumTable.header.statedCellLength), QString("1 mm"));
    // Add spectrum: the blank from the library folder, by a double-click.
    CopyText(AppSettings.SpectrumDirectory, kTextSize, (home_.path() + "/chain/").toUtf8().constData());
    WhenModal<QDialog>([](QDialog* d) {
      if (d->objectName() != "IDD_SELECT_DIALOG") return;
      auto* library = Control<QListWidget>(d, kSelectLibrary);
      // value(0) gives a null pointer when the file is not in the list, which the next check
      // reports.
      QListWidgetItem* item = library->findItems("buffer.txt", Qt::MatchExactly).value(0);
      QVERIFY(item);
      library->setCurrentItem(item);
      // Emits the list's signal directly in place of mouse events, so neither position nor
      // scrolling matters.
      Q_EMIT library->itemDoubleClicked(item);
      Control<QPushButton>(d, kSelectOk)->click();
    });
    FindAction(window_->menuBar(), "Add &spectrum")->trigger();
    // Three rows: the summarized spectrum, the sample and the blank.
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.slotCount, 3, 10000);
    // Ticks the sample in row 1 and unticks the blank in row 2.
    for (int i = 1; i < 3; ++i) SpectrumTable.slots[i].shown = i == 1;

    WhenModal<QDialog>([](QDialog* d) {
      if (d->objectName() != "IDD_PROCESS_BLANK") return;
      auto* list = Control<QComboBox>(d, kProcessBlankList);
      list->setCurrentIndex(list->findText("buffer"));
      Control<QPushButton>(d, kProcessOk)->click();
    });
    FindAction(window_->menuBar(), "Subtract &blank…")->trigger();
    // The blank's row is gone after the subtraction, and the sample has been changed in its own
    // row.
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.slotCount, 2, 10000);
    // The order shows in the final title, "zeroed" before "smoothed". Both dialogs are confirmed
    // with the values they propose.
    for (const char* step : {"&Zero…", "&Smooth…"}) {
      WhenModal<QDialog>([](QDialog* d) {
        // A message box means the step was refused. Its text becomes the failure message; without
        // this test, looking for the OK control in it could end the whole program.
        if (auto* box = qobject_cast<QMessageBox*>(d)) QFAIL(qPrintable(box->text()));
        Control<QPushButton>(d, kProcessOk)->click();
      });
      FindAction(window_->menuBar(), step)->trigger();
      QTest::qWait(50);
    }
    WhenModal<QDialog>([](QDialog* d) {
      if (d->objectName() != "IDD_PROCESS_UNITS") return;
      // Both values must come from the notes in the text export: 0.2 mg/ml as written, and 1 mm
      // converted to 0.1.
      QCOMPARE(Control<QLineEdit>(d, kProcessUnitsConcentration)->text(), QString("0.2"));
      QCOMPARE(Control<QLineEdit>(d, kProcessUnitsPath)->text(), QString("0.1"));
      // The export states no value for this field, so the test enters one.
      Control<QLineEdit>(d, kProcessUnitsMrw)->setText("110");
      Control<QComboBox>(d, kProcessUnitsTo)->setCurrentIndex(2);
      d->grab().save(Shot("velmora-process-units"));
      Control<QPushButton>(d, kProcessOk)->click();
    });
    FindAction(window_->menuBar(), "Convert &units…")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(QString(SpectrumTable.header.dataNotation), QString("Delta epsilon (M-1 cm-1)"), 10000);
    QCOMPARE(SpectrumTable.slotCount, 2);
    // The title grows by a piece with each step, so it records that the four steps ran in order on
    // this one row.
    QCOMPARE(QString(SpectrumTable.slots[1].columnTitle), QString("sample minus buffer zeroed smoothed in de"));
    QCOMPARE(window_->list->count(), 2);
    const SpectrumSlot& sum = SpectrumTable.slots[0];
    const SpectrumSlot& row = SpectrumTable.slots[1];
    QCOMPARE(sum.pointCount, row.pointCount);
    // The tolerance is relative for large values and absolute near zero: for a value of 99 it is
    // 1e-7, for 0 it is 1e-9. A NaN fails the comparison as well.
    for (int i = 0; i < row.pointCount; ++i) QVERIFY(std::fabs(sum.y[i] - row.y[i]) <= 1e-9 * (1 + std::fabs(row.y[i])));
    QTest::qWait(100);
    QVERIFY(window_->grab().save(Shot("velmora-process-chain")));
  }
};

// Supplies main with a QApplication. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(EditorGuiTest)
#include "editor_gui_test.moc"
