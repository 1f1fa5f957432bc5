// The program's window, started for real under the offscreen platform: the menus
// after start-up, a file opened through the File menu with the file chooser
// driven like a user would, the list rows, a screenshot of the plot, and Exit
// with and without unsaved changes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <QToolButton>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/main_window.h"
#include "app/plot.h"
#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "gui/qt_backend.h"
#include "gui_support.h"
#include "platform/dialogs.h"
#include "platform/main_window.h"
#include "platform/menus.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "prepare/process_commands.h"
#include "resources/menus.h"
#include "settings/app_settings.h"

// The slots run in the order they are declared, with one window and one global document between
// them. Many count on references.dat with its five rows being open, so tests that load another
// file put it back at the end. The keyboard deletion is undone and redone by the test after it,
// and the exit test comes last because it posts the quit.
class GuiTest : public QObject {
  Q_OBJECT

 private:
  // Keeps settings, documents and exported files away from the user's own folders, and is removed
  // with the test object.
  QTemporaryDir home_;
  // Created in initTestCase and deleted in cleanupTestCase; the tests in between use it without
  // checking.
  VelmoraWindow* window_ = nullptr;

 private Q_SLOTS:
  // Whatever a test left open, a failed one above all, is not the next test's.
  void cleanup() { EndModalPlayers(); }

  // The environment and program state are set up before the window exists, and the caption before
  // the program starts, since the first test expects to find it unchanged.
  void initTestCase() {
    QVERIFY(home_.isValid());
    StartWatchdog();
    QVERIFY(PrepareFirstStart(home_.path(), VELMORA_EXAMPLES_DIR));
    window_ = new VelmoraWindow;
    SetMainWindowCaption("Velmora System 32\t bit V2.30");
    QCOMPARE(StartProgram(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }

  void cleanupTestCase() {
    delete window_;
    window_ = nullptr;
  }

  // Has to run before a document is opened, since it checks the state straight after start-up.
  void startsWithTheMenusOfNoDocument() {
    QStringList bar;
    // This order also gives the positions used below: 1 to 4 are the popups from Spectrum Editor
    // to Job Control, 5 is Options and 6 is Help.
    for (QAction* a : window_->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, QStringList({"&File", "&Spectrum Editor", "&Data Matrix", "&Process", "&Job Control", "&Options",
                               "&Help"}));
    QVERIFY(!MenuBarEnabled(1) && !MenuBarEnabled(2) && !MenuBarEnabled(3) && !MenuBarEnabled(4));
    QVERIFY(MenuBarEnabled(5) && MenuBarEnabled(6));
    QVERIFY(!FindAction(window_->menuBar(), "&Save")->isEnabled());
    // The cursor and threshold choices a first start comes with.
    QVERIFY(MenuItemChecked(kCmdCursorNo) && MenuItemChecked(kCmdThreshold1));
    QCOMPARE(QString::fromStdString(MainWindowCaption()), QString("Velmora System 32\t bit V2.30"));
    // The caption keeps its tab, while the window title shows a space in its place, hence the two
    // spaces after 32.
    QCOMPARE(window_->windowTitle(), QString("Velmora System 32  bit V2.30"));
    // The folder comes from the configuration file written for the first start, so this shows that
    // the file was read.
    QCOMPARE(QString(AppSettings.DataDirectory), QString(VELMORA_EXAMPLES_DIR));
    QCOMPARE(window_->focusWidget(), static_cast<QWidget*>(window_->list));
    // Numbers are read and written in the C locale whatever the environment says.
    char number[16];
    // In a locale with a decimal comma this would give "1,5", and files written or read that way
    // would be wrong.
    snprintf(number, sizeof number, "%.1f", 1.5);
    QCOMPARE(QString(number), QString("1.5"));
  }

  void opensADataMatrixThroughTheFileMenu() {
    const QString path = QString(VELMORA_EXAMPLES_DIR) + "/references.dat";
    QString title;
    // The title is copied out and compared after the chooser has closed, so that a wrong title
    // does not keep the file from being opened.
    WhenModal<QFileDialog>([&](QFileDialog* chooser) {
      title = chooser->windowTitle();
      chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
      static_cast<QDialog*>(chooser)->accept();
    });
    FindAction(window_->menuBar(), "&Open")->trigger();
    // The document kind is the condition waited for; the rows, the caption and the menus are then
    // compared at once.
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.documentKind, DocumentKind::Data, 10000);
    QCOMPARE(title, QString("Open file"));
    QCOMPARE(SpectrumTable.slotCount, 5);
    QCOMPARE(ListEntryCount(), 5);
    QCOMPARE(QString::fromStdString(ListEntryText(0)), QString(SpectrumTable.slots[0].label));
    QCOMPARE(ListCurrentRow(), 0);
    QCOMPARE(DrawListLead, 1);
    QCOMPARE(QString::fromStdString(MainWindowCaption()), path);
    QVERIFY(MenuBarEnabled(2));  // Data Matrix
    QVERIFY(FindAction(window_->menuBar(), "&Save")->isEnabled());
  }

  void drawsTheListRowsAndThePlot() {
    // The ticks are written straight into the table, past the list, so the window has to be told
    // to repaint.
    SpectrumTable.slots[2].shown = 1;
    SpectrumTable.slots[4].shown = 1;
    window_->resize(900, 640);
    // The resize has to be handled before the repaint, so that the plot is drawn at its new size.
    QApplication::processEvents();
    RepaintMainWindow();
    const QImage& plot = window_->pane->Image();
    // The current row's curve in black, the ticked rows in red and green.
    int black = 0, red = 0, green = 0;
    // Counting starts a fifth of the way across, so what is drawn at the left edge does not add to
    // the totals.
    for (int y = 0; y < plot.height(); y += 1)
      for (int x = plot.width() / 5; x < plot.width(); x += 1) {
        QRgb c = plot.pixel(x, y);
        // Only the exact colours count; a pixel blended at the edge of a line belongs to none of
        // the three.
        if (c == qRgb(255, 0, 0)) red++;
        if (c == qRgb(0, 255, 0)) green++;
        if (c == qRgb(0, 0, 0)) black++;
      }
    QVERIFY2(black > 200 && red > 200 && green > 200,
             qPrintable(QString("black %1 red %2 green %3").arg(black).arg(red).arg(green)));
    // The current row is navy (probed right of its label, whose width depends on
    // the desktop's font), a ticked row carries its swatch.
    QImage list = window_->list->viewport()->grab().toImage();
    // Rows are found by their height: the middle of row 0 is at half a height, and row 2 begins at
    // two. With a height of 18, the swatch is probed at y = 44.
    int rowHeight = window_->list->sizeHintForRow(0);
    QCOMPARE(list.pixelColor(list.width() - 3, rowHeight / 2), QColor(0, 0, 128));
    // Row 2 is the first ticked row, so its swatch has the red of the first ticked curve.
    QCOMPARE(list.pixelColor(20, 2 * rowHeight + 8), QColor(255, 0, 0));
    QVERIFY(window_->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-window.png"));
    QVERIFY(plot.save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-plot.png"));
  }

  // Curve pixels (the palette's red and green of the ticked rows) left of x.
  static int CurvePixelsLeftOf(const QImage& plot, int x) {
    // Column x itself is not counted. An x beyond the right edge is cut off there, so passing the
    // plot's width counts the whole picture.
    int count = 0;
    for (int y = 0; y < plot.height(); ++y)
      for (int i = 0; i < x && i < plot.width(); ++i)
        if (plot.pixel(i, y) == qRgb(255, 0, 0) || plot.pixel(i, y) == qRgb(0, 255, 0)) count++;
    return count;
  }

  // The Y axis: the column of the left third with the most black pixels (the
  // labels beside it are short runs).
  static int YAxisColumn(const QImage& plot) {
    // The count starts at -1, so the first column looked at is taken even when it has no black
    // pixel. On a tie the column further left stays.
    int best = 0, bestCount = -1;
    for (int x = 2; x < plot.width() / 3; ++x) {
      int count = 0;
      for (int y = 0; y < plot.height(); ++y)
        if (plot.pixel(x, y) == qRgb(0, 0, 0)) count++;
      if (count > bestCount) best = x, bestCount = count;
    }
    return best;
  }

  // Zoom and pan with the mouse and the wheel, the reset by key and menu; the
  // cross-hair keeps following the mouse over a zoomed plot.
  void zoomAndPanFollowTheMouse() {
    GraphicsPane* pane = window_->pane;
    // Mouse positions belong to the whole widget, while the plot's coordinates start inside its
    // frame; origin is the difference.
    QPoint origin = pane->contentsRect().topLeft();
    QSize size = pane->ClientSize();
    // Turns fractions of the plot into a point in the widget: in a plot 600 pixels wide and 400
    // high, at(0.5, 0.5) is 300 right and 200 below the origin.
    auto at = [&](double fx, double fy) { return origin + QPoint(int(size.width() * fx), int(size.height() * fy)); };
    QVERIFY(!PlotZoomState.active);
    // A left drag marks the part to zoom into. The move in between makes it a drag in steps, as a
    // hand would do it.
    QTest::mousePress(pane, Qt::LeftButton, {}, at(0.4, 0.2));
    QTest::mouseMove(pane, at(0.6, 0.5));
    QTest::mouseMove(pane, at(0.7, 0.8));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, at(0.7, 0.8));
    QVERIFY(PlotZoomState.active);
    // A copy, because the wheel and the pans below change the global state and are measured
    // against it.
    PlotZoom zoomed = PlotZoomState;
    const QImage& plot = pane->Image();
    QVERIFY(plot.save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-zoomed.png"));
    QCOMPARE(CurvePixelsLeftOf(plot, YAxisColumn(plot)), 0);  // nothing over the Y labels

    // One notch of the wheel shows a fifth less, about the pointer.
    QPoint notch = at(0.5, 0.5);
    // An angle of 120 is one notch of an ordinary wheel. The event is built by hand and sent
    // straight to the pane.
    QWheelEvent wheel(notch, pane->mapToGlobal(notch), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
    double width = zoomed.xmax - zoomed.xmin;
    // A range 100 wide has to be 80 wide afterwards. The tolerance allows for floating-point
    // rounding only.
    QVERIFY(qAbs((PlotZoomState.xmax - PlotZoomState.xmin) - 0.8 * width) < 1e-9 * width);
    // The pointer is in the middle of the plot, so both ends have to move inwards.
    QVERIFY(PlotZoomState.xmin > zoomed.xmin && PlotZoomState.xmax < zoomed.xmax);

    // Middle drag and Shift+left drag pan without changing the width.
    struct Pan {
      Qt::MouseButton button;
      Qt::KeyboardModifiers keys;
      double to;
    } pans[] = {{Qt::MiddleButton, {}, 0.6}, {Qt::LeftButton, Qt::ShiftModifier, 0.4}};
    for (const Pan& p : pans) {
      PlotZoom before = PlotZoomState;
      QTest::mousePress(pane, p.button, p.keys, at(0.5, 0.5));
      QTest::mouseMove(pane, at(p.to, 0.5));
      QTest::mouseRelease(pane, p.button, p.keys, at(p.to, 0.5));
      // The curves follow the hand: a drag to the right brings lower X values into view, so xmin
      // falls, and a drag to the left raises it.
      double shift = PlotZoomState.xmin - before.xmin;
      QVERIFY2(p.to > 0.5 ? shift < 0 : shift > 0, qPrintable(QString::number(shift)));
      QVERIFY(qAbs((PlotZoomState.xmax - PlotZoomState.xmin) - (before.xmax - before.xmin)) < 1e-9 * width);
    }

    FindAction(window_->menuBar(), "&Independent")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(AppSettings.CursorDisplayMode, kCmdCursorIndependent, 10000);
    QPoint over = at(0.5, 0.4);
    // The pointer is really moved and a move event is sent as well, so code that asks for the
    // pointer's position and code that reads the event agree.
    QCursor::setPos(pane->mapToGlobal(over));
    QTest::mouseMove(pane, over);
    QTRY_VERIFY_WITH_TIMEOUT(CursorShown, 5000);
    // The stored position is counted from inside the pane's frame, hence the subtraction of the
    // origin.
    QCOMPARE(CursorPosition.x, over.x() - origin.x());
    FindAction(window_->menuBar(), "&No")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(CursorActive, false, 10000);

    // Keyboard shortcuts work only in the active window, so the activation is waited for before
    // Ctrl+0 is sent.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    window_->list->setFocus();
    QTest::keyClick(window_->list, Qt::Key_0, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!PlotZoomState.active, 5000);
    // The key has just ended the zoom, so the flag is set again by hand to give the menu item
    // something to reset.
    PlotZoomState.active = true;
    FindAction(window_->menuBar(), "&Reset zoom")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!PlotZoomState.active, 5000);
  }

  // A fixed X range given from high to low (the X-axis settings make the axis
  // decrease) narrower than the data: the curves stay between the axes.
  void reversedXRangeDrawsInsideTheFrame() {
    // Drops a zoom first, so that it has no part in the range shown.
    ResetPlotZoom();
    // A fixed range of 40 nm from 240 down to 200, with the axis drawn decreasing.
    AppSettings.XAxisAutoScale = 0;
    AppSettings.XAxisScaleFrom = 240;
    AppSettings.XAxisScaleTo = 200;
    AppSettings.XAxisDirection = 0;
    RepaintMainWindow();
    const QImage& plot = window_->pane->Image();
    QVERIFY(plot.save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-reversed-range.png"));
    // Both counts are taken before the settings are put back, because the repaint that follows
    // draws a different plot.
    int left = CurvePixelsLeftOf(plot, YAxisColumn(plot));
    int all = CurvePixelsLeftOf(plot, plot.width());
    // The settings are restored before the checks: a failed check leaves the slot at once and
    // would hand the reversed axis to the later tests.
    AppSettings.XAxisAutoScale = 1;
    AppSettings.XAxisDirection = 1;
    RepaintMainWindow();
    QCOMPARE(left, 0);
    // Zero pixels left of the axis would also be true of an empty plot, so the curves must really
    // have been drawn.
    QVERIFY2(all > 100, qPrintable(QString::number(all)));
  }

  void crossHairFollowsTheMouse() {
    FindAction(window_->menuBar(), "&Independent")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(AppSettings.CursorDisplayMode, kCmdCursorIndependent, 10000);
    // A copy is needed because the pane goes on drawing into its own image.
    QImage before = window_->pane->Image().copy();
    QPoint at = window_->pane->contentsRect().topLeft() + QPoint(300, 150);
    QCursor::setPos(window_->pane->mapToGlobal(at));
    QTest::mouseMove(window_->pane, at);
    QTRY_VERIFY_WITH_TIMEOUT(CursorShown, 5000);
    QCOMPARE(CursorPosition.x, 300);
    // The dotted lines invert what lies below them: some pixels of the column
    // and the row of the mouse changed, all others of the plot area did not.
    const QImage& after = window_->pane->Image();
    // The mouse is at (300, 150) in the plot. Column 300 should change along its length, while
    // column 250 serves as the control and may change only at y = 150, where the horizontal line
    // crosses it. The top 40 rows are left out.
    int column = 0, elsewhere = 0;
    for (int y = 40; y < after.height(); ++y) {
      if (after.pixel(300, y) != before.pixel(300, y)) column++;
      if (after.pixel(250, y) != before.pixel(250, y) && y != 150) elsewhere++;
    }
    // The line is dotted, so a good part of the column stays unchanged and a small minimum is
    // enough.
    QVERIFY2(column > 20, qPrintable(QString::number(column)));
    QCOMPARE(elsewhere, 0);
    // Drawing again at the same place erases the old cross-hair first.
    MainWindowMouseMoved();
    QCOMPARE(window_->pane->Image(), after);
    QVERIFY(window_->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-cursor.png"));
    FindAction(window_->menuBar(), "&No")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(CursorActive, false, 10000);
  }

  // The read-out in the top right corner is text over the curves: no pixel the
  // plot drew there is painted white, and moving the mouse restores what the
  // earlier read-out covered.
  void readoutLeavesTheCurvesVisible() {
    const QString file = QString(VELMORA_SHARED_DATA_DIR) + "/real/instrument/compound/j1500_001Hg.jws";
    // The file is not in every checkout, so the test is skipped, not failed, without it.
    if (!QFile::exists(file)) QSKIP("no shared data");
    // Opens the file by its path, without the chooser and the menu.
    QVERIFY(OpenDocumentPath(file.toUtf8().constData()) == ImportResult::Loaded);
    ListSetCurrentRow(1);
    RepaintMainWindow();
    // The plot before a read-out is shown, kept as a copy to compare with.
    QImage plot = window_->pane->Image().copy();
    FindAction(window_->menuBar(), "&Data")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(AppSettings.CursorDisplayMode, kCmdCursorData, 10000);
    QPoint first = window_->pane->contentsRect().topLeft() + QPoint(plot.width() / 2, 100);
    // The second position is 40 pixels to the left and 30 down, so the first read-out has to be
    // taken away again before the second is drawn.
    QPoint second = first + QPoint(-40, 30);
    for (QPoint at : {first, second}) {
      QCursor::setPos(window_->pane->mapToGlobal(at));
      QTest::mouseMove(window_->pane, at);
      MainWindowMouseMoved();
    }
    const QImage& now = window_->pane->Image();
    int hidden = 0;
    // Brought from widget to plot coordinates, to leave out the column of the cross-hair below.
    QPoint cross = second - window_->pane->contentsRect().topLeft();
    // Looks at the corner of the read-out: the top 40 rows of the right third.
    for (int y = 0; y < 40; ++y)
      for (int x = now.width() * 2 / 3; x < now.width(); ++x) {
        // The cross-hair inverts the pixels under it, so its column and row would give false hits.
        if (x == cross.x() || y == CursorPosition.y) continue;
        // Counts a pixel that the plot had drawn and that is now white, which is what a filled
        // text background would cause.
        if (plot.pixel(x, y) != qRgb(255, 255, 255) && now.pixel(x, y) == qRgb(255, 255, 255)) hidden++;
      }
    QVERIFY(window_->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-readout.png"));
    QCOMPARE(hidden, 0);
    FindAction(window_->menuBar(), "&No")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(CursorActive, false, 10000);
    // The later tests count on this document.
    QVERIFY(OpenDocumentPath((QString(VELMORA_EXAMPLES_DIR) + "/references.dat").toUtf8().constData())
                == ImportResult::Loaded);
    RepaintMainWindow();
  }

  // The read-out in Data mode over a straight line in mean residue ellipticity
  // with its HT: the values of the curve at the pointer's wavelength, in the
  // units the axes show.
  void readoutShowsTheCurveInTheAxisUnits() {
    QString path = home_.path() + "/line.dat";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The 71 in the two component entries has to agree with the number of points the loop writes,
    // k from 0 to 70.
    QByteArray text =
        "[Parameters]\r\nIdentifier=Data\r\nData notation=Mean residue ellipticity (deg cm2 dmol-1)\r\n\r\n"
        "[Components]\r\nData=1 71\r\nHT=1 71\r\n[Data]\r\n          \"line\" \r\n";
    QByteArray ht = "\r\n[HT]\r\n";
    // Both curves are straight lines, so the right reading can be worked out for whatever X is
    // shown: -30000 at 190 nm rising by 500 per nm, and 700 V falling by 4 V per nm.
    for (int k = 0; k <= 70; ++k) {
      text += QByteArray::number(190 + k) + " " + QByteArray::number(-30000 + 500 * k) + "\r\n";
      ht += QByteArray::number(190 + k) + " " + QByteArray::number(700 - 4 * k) + "\r\n";
    }
    file.write(text + ht + "\r\n");
    // Closing writes out what is still buffered, so the program reads the complete file.
    file.close();
    QVERIFY(OpenDocumentPath(path.toUtf8().constData()) == ImportResult::Loaded);
    ShowFirstRowOfOpenedDocument();
    window_->resize(900, 640);
    // The action is kept, because the same item switches the channel off again at the end.
    QAction* showHt = FindAction(window_->menuBar(), "Show H&T channel");
    showHt->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(PlotShowHt, 1, 10000);
    FindAction(window_->menuBar(), "&Data")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(AppSettings.CursorDisplayMode, kCmdCursorData, 10000);
    RepaintMainWindow();
    QPoint at = window_->pane->contentsRect().topLeft() + QPoint(window_->pane->width() / 2, 60);
    QCursor::setPos(window_->pane->mapToGlobal(at));
    QTest::mouseMove(window_->pane, at);
    MainWindowMouseMoved();
    double x = 0, y = 0, volts = 0;
    QString readout = LastCursorReadout();
    // The literal text in the pattern also checks the units: another unit for X or Y would stop
    // the scan before its third number. The V at the end does not influence the count.
    QCOMPARE(sscanf(LastCursorReadout(), "X=%lf nm Y=%lf deg cm2 dmol-1 HT=%lf V", &x, &y, &volts), 3);
    // Printed with one decimal, the X is within 0.05 nm of the one the values are taken at.
    QVERIFY2(x > 200 && x < 250, qPrintable(readout));
    // At a printed X of 225.0 the line is at -12500. The rounding of X may shift that by 500 times
    // 0.05, and the rounding of Y adds another 0.05.
    QVERIFY2(std::fabs(y - (-30000 + 500 * (x - 190))) <= 500 * 0.05 + 0.05, qPrintable(readout));
    // For the same X the voltage is 560, with a slack of 0.25.
    QVERIFY2(std::fabs(volts - (700 - 4 * (x - 190))) <= 4 * 0.05 + 0.05, qPrintable(readout));
    QVERIFY(window_->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-readout-units.png"));
    // Channel, cursor and document go back to what the tests after this one expect.
    showHt->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(PlotShowHt, 0, 10000);
    FindAction(window_->menuBar(), "&No")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(CursorActive, false, 10000);
    QVERIFY(OpenDocumentPath((QString(VELMORA_EXAMPLES_DIR) + "/references.dat").toUtf8().constData())
                == ImportResult::Loaded);
    ShowFirstRowOfOpenedDocument();
    RepaintMainWindow();
  }

  // Process, "Show HT channel": the HT of the current spectrum appears on an axis
  // of its own on the right; unticking it gives back the very same picture.
  void htChannelIsDrawnOnRequest() {
    const QString file = QString(VELMORA_SHARED_DATA_DIR) + "/real/refsets/sp175_pcddb/CD0000001000.pcd";
    if (!QFile::exists(file)) QSKIP("no shared data");
    QVERIFY(OpenDocumentPath(file.toUtf8().constData()) == ImportResult::Loaded);
    ShowFirstRowOfOpenedDocument();
    window_->list->setFocus();
    // Moves from the summarized first row to the measured spectrum below it; the wait makes sure
    // the plot has followed.
    QTest::keyClick(window_->list, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(DrawList[0], 1, 5000);
    RepaintMainWindow();
    // Serves twice: to find what the channel adds, and to prove that nothing of it remains.
    QImage plain = window_->pane->Image().copy();
    QAction* toggle = FindAction(window_->menuBar(), "Show H&T channel");
    QVERIFY(toggle->isEnabled() && !toggle->isChecked());
    toggle->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(PlotShowHt, 1, 10000);
    RepaintMainWindow();
    QVERIFY(toggle->isChecked());
    const QImage& withHt = window_->pane->Image();
    QVERIFY(window_->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-ht.png"));
    // Dark pixels of the new axis's labels in the right margin, where the plain
    // plot had only the frame.
    int right = 0;
    // Looks at a strip near the right edge, away from the top and bottom. A pixel counts when it
    // is dark now and was not before, so the frame drops out.
    for (int y = 60; y < withHt.height() - 60; ++y)
      for (int x = withHt.width() - 40; x < withHt.width() - 8; ++x)
        if (qGray(withHt.pixel(x, y)) < 128 && qGray(plain.pixel(x, y)) >= 128) right++;
    QVERIFY2(right > 50, qPrintable(QString::number(right)));
    // Starts at 0, so a read that leaves the value alone cannot pass for a stored 1.
    uint32_t stored = 0;
    QVERIFY(SettingsReadDword(kProcessKey, "ShowHT", &stored) && stored == 1);
    toggle->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(PlotShowHt, 0, 10000);
    RepaintMainWindow();
    QVERIFY(!toggle->isChecked());
    // The whole picture is compared, so even a shifted frame or a changed scale would be noticed.
    QCOMPARE(window_->pane->Image(), plain);
    QVERIFY(OpenDocumentPath((QString(VELMORA_EXAMPLES_DIR) + "/references.dat").toUtf8().constData())
                == ImportResult::Loaded);
    RepaintMainWindow();
  }

  // Needs references.dat open with its five rows, and leaves it with four and marked as changed,
  // which the undo test takes up.
  void listKeysActOnTheCurrentRow() {
    window_->list->setFocus();
    ListSetCurrentRow(1);
    QTest::keyClick(window_->list, Qt::Key_Space);
    QCOMPARE(SpectrumTable.slots[1].shown, 1);
    QTest::keyClick(window_->list, Qt::Key_Down);
    QCOMPARE(ListCurrentRow(), 2);
    // The first entry of the draw list follows the current row as the key moves it.
    QCOMPARE(DrawList[0], 2);
    QTest::keyClick(window_->list, Qt::Key_Delete);
    QCOMPARE(SpectrumTable.slotCount, 4);
    QCOMPARE(ListEntryCount(), 4);
    QCOMPARE(SpectrumTable.modified, 1);
  }

  // Ctrl+Z brings back the row just deleted, Ctrl+Shift+Z deletes it again.
  void undoAndRedoFromTheKeyboard() {
    // The item carries the name of the step it would undo, so finding it by this text checks that
    // name too.
    QAction* undo = FindAction(window_->menuBar(), "&Undo Delete row");
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence("Ctrl+Z"));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    window_->list->setFocus();
    QTest::keyClick(window_->list, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.slotCount, 5, 10000);
    QCOMPARE(ListEntryCount(), 5);
    // The row comes back at its old place, 2, and is current again.
    QCOMPARE(ListCurrentRow(), 2);
    QCOMPARE(SpectrumTable.modified, 0);  // as opened
    // One undo empties the history, so ticking a row with the space bar was not recorded as a
    // step.
    QVERIFY(!undo->isEnabled());
    QAction* redo = FindAction(window_->menuBar(), "&Redo Delete row");
    QCOMPARE(redo->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    QMenu* process = qobject_cast<QMenu*>(redo->parent());  // the Process menu, as the user sees it
    QVERIFY(process);
    // popup() returns at once, where exec() would wait for a choice, so the picture can be taken
    // from here.
    process->popup(window_->mapToGlobal(QPoint(200, 30)));
    QTRY_VERIFY_WITH_TIMEOUT(process->isVisible(), 5000);
    QVERIFY(process->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-undo-menu.png"));
    process->close();
    // Leaves the document changed again, with four rows; the next test counts on the save question
    // this causes.
    QTest::keyClick(window_->list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.slotCount, 4, 10000);
    QCOMPARE(ListEntryCount(), 4);
    QCOMPARE(SpectrumTable.modified, 1);
  }

  void newDialogIsBuiltFromItsTemplate() {
    // The open matrix was changed: the question first (No), then the New dialog.
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QString caption;
    QStringList kinds;
    WhenModal<QDialog>([&](QDialog* dialog) {
      // The save question is a QDialog as well and comes first, so this player lets it pass and
      // waits on.
      if (dialog->objectName() != "IDD_NEW_DIALOG") return;
      caption = dialog->windowTitle();
      auto* combo = dialog->findChild<QComboBox*>();
      for (int i = 0; i < combo->count(); ++i) kinds << combo->itemText(i);
      dialog->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-new-dialog.png");
      // Index 0 is "Spectrum file", which the wait for the document kind confirms.
      combo->setCurrentIndex(0);
      QTest::keyClick(dialog, Qt::Key_Return);  // the default button, OK
    });
    FindAction(window_->menuBar(), "&New")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.documentKind, DocumentKind::Spectrum, 10000);
    QCOMPARE(caption, QString("New file"));
    QCOMPARE(kinds, QStringList({"Spectrum file", "Data matrix"}));
    // A new spectrum document has nothing but its summary row.
    QCOMPARE(ListEntryCount(), 1);
    QCOMPARE(QString::fromStdString(ListEntryText(0)), QString("Summarized spectrum."));
    QVERIFY(MenuBarEnabled(1));  // Spectrum Editor
  }

  void helpIndexOpensTheBundledPages() {
    FindAction(window_->menuBar(), "&Help index")->trigger();
    QWidget* help = nullptr;
    // The search is part of the condition, so it is repeated at each poll until the help window
    // shows. The cast gives both returns the same type, which the lambda needs.
    QTRY_VERIFY_WITH_TIMEOUT((help = [] {
                               for (QWidget* w : QApplication::topLevelWidgets())
                                 if (w->objectName() == "HelpWindow" && w->isVisible()) return w;
                               return static_cast<QWidget*>(nullptr);
                             }()) != nullptr,
                             10000);
    auto* browser = help->findChild<QTextBrowser*>();
    QCOMPARE(browser->source(), QUrl("qrc:/help/Main_menu.htm"));
    QCOMPARE(browser->documentTitle(), QString("Velmora help"));
    QVERIFY(help->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-help.png"));
    help->close();
  }

  // F1 in a modal dialog opens help that can be clicked, scrolled and closed
  // while the dialog waits. The input goes through the windows, as a user's
  // does, so a window blocked by the dialog would not get it.
  void helpFromAModalDialogCanBeUsed() {
    // Written by the player and checked at the end, so that a wrong value still lets the dialog
    // close and the menu call return.
    QUrl opened, clicked;
    bool played = false, scrolled = false, closed = false, dialogWaited = false;
    // Returning false asks for another round, so F1 is sent again until the help window is
    // visible.
    OnModal("IDD_XAXIS_DIALOG", [&](QWidget* dialog) {
      QTest::keyClick(dialog, Qt::Key_F1);
      QWidget* help = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow" && w->isVisible()) help = w;
      if (!help) return false;
      // A window this small makes the page longer than its view, so that there is something to
      // scroll.
      help->resize(360, 160);
      QApplication::processEvents();
      auto* browser = help->findChild<QTextBrowser*>();
      // Read before Contents is clicked, since the click loads another page.
      opened = browser->source();
      // Finds the button by its text and clicks its centre, converted to the help window's
      // coordinates. If there is no such button nothing is clicked, and the checks at the end show
      // it.
      auto clickButton = [help](const QString& text) {
        for (QToolButton* b : help->findChildren<QToolButton*>())
          if (b->text() == text)
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, b->mapTo(help, b->rect().center()));
      };
      clickButton("Contents");
      clicked = browser->source();
      QScrollBar* bar = browser->verticalScrollBar();
      int before = bar->value();
      // A point near the lower end of the scroll bar, above the arrow button, which is taken to be
      // as high as the bar is wide. On a bar of 16 by 100 pixels that is (8, 82); a click there
      // pages down.
      QPoint low = bar->mapTo(help, QPoint(bar->width() / 2, bar->height() - bar->width() - 2));
      QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, low);
      scrolled = bar->isVisible() && bar->value() > before;
      clickButton("Close");
      QApplication::processEvents();
      closed = !help->isVisible();
      // Read before the dialog is closed from here, or it would be false in any case.
      dialogWaited = dialog->isVisible();
      CloseModalWindow(dialog);
      played = true;
      return true;
    });
    // The dialog is played from inside this call, so the handler above had to be in place first.
    FindAction(window_->menuBar(), "X-Axis settings")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(played, 15000);
    QCOMPARE(opened, QUrl("qrc:/help/Options_xaxis_settings.htm"));
    QCOMPARE(clicked, QUrl("qrc:/help/Main_menu.htm"));
    QVERIFY(scrolled);
    QVERIFY(closed);
    QVERIFY(dialogWaited);
  }

  void droppedFilesOpenAndJoinTheOpenMatrix() {
    // Plays a drop from a file manager with an enter and a drop event. Both are sent
    // synchronously, so the data can live on the stack.
    auto dropFiles = [this](const QStringList& names) {
      QMimeData data;
      QList<QUrl> urls;
      for (const QString& name : names) urls << QUrl::fromLocalFile(QString(VELMORA_EXAMPLES_DIR) + "/" + name);
      data.setUrls(urls);
      QPoint at = window_->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window_, &enter);
      // A window that refuses the enter event would not be offered the drop by a real desktop.
      QVERIFY(enter.isAccepted());
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window_, &drop);
    };
    // On the new spectrum document: the save question (No), then the matrix opens
    // as File > Open opens it.
    QString question;
    // The title of the question is kept to show which command asked it.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      question = box->windowTitle();
      box->button(QMessageBox::No)->click();
    });
    dropFiles({"references.dat"});
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.documentKind, DocumentKind::Data, 10000);
    int before = SpectrumTable.slotCount;
    QCOMPARE(before, 5);
    QCOMPARE(question, QString("Open file"));
    // On the open matrix: both spectra are added, and the matrix is changed.
    SpectrumTable.modified = 0;
    // The mark was cleared just before, so a 1 found afterwards comes from this drop. The same
    // file is given twice, and both copies have to be added.
    dropFiles({"peptide-p12.spf", "peptide-p12.spf"});
    QTRY_VERIFY_WITH_TIMEOUT(SpectrumTable.slotCount >= before + 2, 10000);
    QCOMPARE(SpectrumTable.documentKind, DocumentKind::Data);
    QCOMPARE(SpectrumTable.modified, 1);
    // Cleared again, so that the later tests do not meet a save question.
    SpectrumTable.modified = 0;
  }

  void menusShowTheDesktopShortcuts() {
    QCOMPARE(FindAction(window_->menuBar(), "&Open")->shortcut(), QKeySequence("Ctrl+O"));
    // The two spaces are part of the item's text, and the lookup compares it exactly.
    QCOMPARE(FindAction(window_->menuBar(), "Save  &As")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(FindAction(window_->menuBar(), "&Exit")->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(FindAction(window_->menuBar(), "&Help index")->shortcut(), QKeySequence("F1"));
    // Ctrl+O from the list opens the chooser (cancelled here: nothing changes).
    bool chooserShown = false;
    // Cancelling leaves the document as it is, which the row count confirms.
    WhenModal<QFileDialog>([&](QFileDialog* chooser) {
      chooserShown = true;
      chooser->reject();
    });
    int slots = SpectrumTable.slotCount;
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    window_->list->setFocus();
    QTest::keyClick(window_->list, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(chooserShown, 10000);
    QCOMPARE(SpectrumTable.slotCount, slots);
    // The file opened earlier is the first recent file.
    QAction* recent = FindAction(window_->menuBar(), "&1 " + QString(VELMORA_EXAMPLES_DIR) + "/references.dat");
    // The lookup also finds hidden items, so visibility is checked on its own.
    QVERIFY(recent->isVisible() && recent->isEnabled());
  }

  void windowSizeComesBackAtTheNextStart() {
    // A size chosen apart from the 900 by 640 of the other tests, so that it can only come from
    // the stored value.
    window_->resize(820, 610);
    QApplication::processEvents();
    StoreWindowGeometry(window_);
    // A second, plain window stands for the next start; it need not be shown to take over the
    // size.
    QMainWindow next;
    RestoreWindowGeometry(&next);
    QCOMPARE(next.size(), window_->size());
  }

  void optionsDialogsOpenFromTheMenu() {
    struct Case {
      const char* item;
      const char* resource;
      const char* caption;
    } cases[] = {{"&Solvents", "IDD_OPTIONS_SOLVENT", "Solvent library"},
                 {"X-Axis settings", "IDD_XAXIS_DIALOG", "X-axis unit dialog"}};
    for (const Case& c : cases) {
      // Belongs to one round and is empty at its start, so the caption of the first dialog cannot
      // pass for that of the second.
      QString caption;
      WhenModal<QDialog>([&](QDialog* dialog) {
        if (dialog->objectName() != c.resource) return;
        caption = dialog->windowTitle();
        QVERIFY(dialog->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-" + c.resource + ".png"));
        dialog->reject();  // the close box
      });
      FindAction(window_->menuBar(), c.item)->trigger();
      QTRY_COMPARE_WITH_TIMEOUT(caption, QString(c.caption), 10000);
      // The dialog has to be gone before the next item is triggered.
      QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    }
  }

  void aboutBoxShowsTheBanner() {
    QString text;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      box->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-about.png");
      box->button(QMessageBox::Ok)->click();
    });
    FindAction(window_->menuBar(), "&About")->trigger();
    // The text is empty until the box has been played, so this waits and compares in one. The
    // banner begins with the caption set at the start.
    QTRY_VERIFY_WITH_TIMEOUT(text.startsWith("Velmora System 32\t bit V2.30\n\n"), 10000);
    QVERIFY(text.contains("Compilation time: "));
  }

  void printsToAPdfFile() {
    // Every row is ticked, so the page has plenty of coloured curves to count.
    for (int s = 0; s < SpectrumTable.slotCount; ++s) SpectrumTable.slots[s].shown = 1;
    const QString pdf = home_.path() + "/printed.pdf";
    WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
      // These are object names from inside Qt's own print dialog on Unix. The printer is chosen by
      // its text, since its place depends on the printers installed.
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      if (printers) printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
      dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
      dialog->accept();
    });
    FindAction(window_->menuBar(), "&Print")->trigger();
    // A file that does not exist yet has size 0. The file information is built anew at each poll,
    // because QFileInfo caches what it has read.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 1000, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    // The PDF has been written by now; only the check of its contents needs this tool.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("poppler-utils not installed");
    // A portrait page: the curves fill its upper half, the lower half stays white.
    const QString prefix = QString(VELMORA_SCREENSHOT_DIR) + "/velmora-printed";
    // With -singlefile the tool writes the first page to the prefix plus ".png", without a page
    // number. A resolution of 48 dots per inch keeps the picture small.
    QCOMPARE(QProcess::execute("pdftoppm", {"-png", "-r", "48", "-singlefile", pdf, prefix}), 0);
    QImage page(prefix + ".png");
    QVERIFY(!page.isNull());
    QVERIFY(page.height() > page.width());
    int colouredUpper = 0, colouredLower = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        QColor c = page.pixelColor(x, y);
        // Pure red or green has a saturation of 255 and counts; black, white and grey have 0 and
        // do not.
        bool coloured = c.saturation() > 128 && c.value() > 100;
        (y < page.height() / 2 ? colouredUpper : colouredLower) += coloured ? 1 : 0;
      }
    QVERIFY2(colouredUpper > 300, qPrintable(QString::number(colouredUpper)));
    QCOMPARE(colouredLower, 0);
  }

  void exportsThePlotAsAPicture() {
    const QString png = home_.path() + "/figure.png";
    // Two dialogs follow each other, and a player for each is armed beforehand. The chooser is a
    // QDialog too, so the name check keeps this one away from it.
    WhenModal<QDialog>([](QDialog* dialog) {
      if (dialog->objectName() != "IDD_EXPORT_PLOT") return;
      auto edits = dialog->findChildren<QLineEdit*>();
      // The first edit field is the width and the second the height, as the size of the picture
      // shows below.
      edits[0]->setText("800");
      edits[1]->setText("500");
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    WhenModal<QFileDialog>([&](QFileDialog* chooser) {
      chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(png);
      static_cast<QDialog*>(chooser)->accept();
    });
    FindAction(window_->menuBar(), "E&xport plot\u2026")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(png).size() > 1000, 10000);
    QImage picture(png);
    QCOMPARE(picture.size(), QSize(800, 500));
    int red = 0;
    // The picture must hold the curves and not just have the right size, so the pure red of a
    // ticked row is counted.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) red += picture.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    QVERIFY2(red > 200, qPrintable(QString::number(red)));
    QVERIFY(picture.save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-exported.png"));
  }

  void secondaryStructureRunsFromJobControl() {
    // The document is loaded by its path next, and the earlier one is to count as unchanged.
    SpectrumTable.modified = 0;
    QVERIFY(OpenDocumentPath(VELMORA_EXAMPLES_DIR "/peptide-p12.spf") == ImportResult::Loaded);
    QString out = home_.path() + "/peptide-secstruct.out";
    QString caption;
    WhenModal<QDialog>([&](QDialog* dialog) {
      if (dialog->objectName() != "IDD_SECSTRUCT_DIALOG") return;
      caption = dialog->windowTitle();
      dialog->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-secstruct-dialog.png");
      QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
      // The output field is recognised by the ending of the name it proposes. It is pointed into
      // the temporary folder, so that nothing is written beside the examples.
      for (QLineEdit* e : edits)
        if (e->text().endsWith("-secstruct.out")) e->setText(out);
      QTest::keyClick(dialog, Qt::Key_Return);  // the default button, Start
    });
    FindAction(window_->menuBar(), "&Secondary structure\u2026")->trigger();
    // The result opens as the new document once the calculation is done, so this waits longer than
    // the other tests.
    QTRY_COMPARE_WITH_TIMEOUT(SpectrumTable.documentKind, DocumentKind::Output, 20000);
    QCOMPARE(caption, QString("Secondary structure"));
    QVERIFY(QFile::exists(out));
    QCOMPARE(SpectrumTable.slotCount, 4);
    QCOMPARE(SpectrumTable.slots[0].shown, 1);
    QTest::qWait(200);
    QVERIFY(window_->grab().save(QString(VELMORA_SCREENSHOT_DIR) + "/velmora-secstruct-output.png"));
    SpectrumTable.modified = 0;
  }

  // Has to stay the last slot: its second half ends the program's event loop.
  void exitAsksOnlyWithUnsavedChanges() {
    SpectrumTable.modified = 1;
    // Modified: the question comes; Cancel keeps the window.
    QString question;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      question = box->text();
      // Cancel has to stop the exit altogether: the window stays and no quit is posted.
      box->button(QMessageBox::Cancel)->click();
    });
    FindAction(window_->menuBar(), "&Exit")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(question, QString("Would you like to save the changes?"), 10000);
    QApplication::processEvents();
    QVERIFY(window_->isVisible());
    QVERIFY(!window_->quitPosted);
    // Unchanged: Exit quits without a question.
    SpectrumTable.modified = 0;
    // No player is armed this time, so a question would stay unanswered and the quit would not
    // come.
    FindAction(window_->menuBar(), "&Exit")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window_->quitPosted, 10000);
  }
};

// A dialog of every kind of control, driven through real key presses and clicks.
namespace dialog_case {

// The static text stands right before the first edit field, which is how its mnemonic "&Name"
// finds a control to go to. The id 1 of the OK button is the one the procedure below ends the
// dialog for.
const ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "&Name:", 0, 7, 7, 40, 8},
    {1001, ControlKind::Edit, "", 0, 50, 5, 80, 12},
    {1002, ControlKind::Edit, "", kControlNumber, 50, 20, 40, 12},
    {1003, ControlKind::ListBox, "", kControlSorted | kControlMultiSelect | kControlVScroll, 7, 36, 120, 50},
    {1004, ControlKind::CheckBox, "&Keep", 0, 7, 90, 60, 10},
    {1005, ControlKind::Button, "Disabled", kControlDisabled, 70, 90, 50, 14},
    {1, ControlKind::DefaultButton, "OK", 0, 140, 5, 50, 14},
};
// The last number is the count of entries in kControls and has to change with them.
const DialogTemplate kTemplate = {"IDD_TEST_DIALOG", "Test dialog", 200, 110, kControls, 7};

// A global, because the dialog procedure is a plain function without room for captures. The test
// clears it before each run.
std::vector<std::string> events;

// Records what the dialog reports as short texts that are easy to compare. The result says whether
// the event was dealt with.
bool Procedure(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      // Added out of order, so the list has to do the sorting that its flag asks for.
      for (const char* item : {"beta", "Alpha", "gamma"}) AddControlItem(dialog, 1003, item);
      SetControlText(dialog, 1001, "typed by the core");  // sends nothing back
      return true;
    case DialogEventKind::Command:
      // Written as control id and notification number, for example "command 1002 3".
      events.push_back("command " + std::to_string(event.controlId) + " " +
                       std::to_string(static_cast<int>(event.notification)));
      // The 7 comes back as the result of RunDialog, which tells an end through OK from a closed
      // dialog.
      if (event.controlId == 1) EndDialog(dialog, 7);
      return true;
    case DialogEventKind::Help:
      events.push_back("help");
      return true;
    case DialogEventKind::Close:
      events.push_back("close");
      // Leaves the closing to the dialog's own handling, after which RunDialog returns
      // kDialogClosed.
      return false;
  }
  return false;
}

}  // namespace dialog_case

// Tests the dialog layer by itself, from a template, with no main window or document.
class DialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Whatever a test left open, a failed one above all, is not the next test's.
  void cleanup() { EndModalPlayers(); }

  void controlsReportWhatTheUserDoes() {
    dialog_case::events.clear();
    QStringList items;
    QString name, number;
    bool buddy = false, disabled = false;
    // The player gathers its findings into locals, and the checks follow once RunDialog has
    // returned.
    WhenModal<QDialog>([&](QDialog* d) {
      auto* list = d->findChild<QListWidget*>();
      for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
      auto* label = d->findChild<QLabel*>();
      buddy = label->buddy() != nullptr;
      auto edits = d->findChildren<QLineEdit*>();
      name = edits[0]->text();
      // The field takes digits only, so the two letters are dropped and "123" remains.
      QTest::keyClicks(edits[1], "12ab3");
      number = edits[1]->text();
      // The button is searched for by its text, because the dialog has an OK button as well.
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Disabled") disabled = !b->isEnabled();
      QTest::keyClick(d, Qt::Key_F1);
      QTest::keyClick(d, Qt::Key_Escape);  // the procedure leaves Close unhandled
    });
    int result = RunDialog(dialog_case::kTemplate, dialog_case::Procedure, nullptr);
    QCOMPARE(result, kDialogClosed);
    QCOMPARE(items, QStringList({"Alpha", "beta", "gamma"}));
    QVERIFY(buddy);
    QVERIFY(disabled);
    QCOMPARE(name, QString("typed by the core"));
    QCOMPARE(number, QString("123"));
    // One change is reported for each digit accepted, none for the letters and none for the text
    // set while opening.
    std::vector<std::string> expected = {"command 1002 3", "command 1002 3", "command 1002 3", "help", "close"};
    // Focus changes depend on the platform's window activation: compare the rest.
    std::vector<std::string> seen;
    // Drops the entries that end in " 4", the focus changes. The length is tested first because
    // the position is counted from the end and would otherwise lie outside a shorter text.
    for (const std::string& e : dialog_case::events)
      if (e.size() < 2 || e.compare(e.size() - 2, 2, " 4") != 0) seen.push_back(e);
    QCOMPARE(seen, expected);

    dialog_case::events.clear();
    // The second run goes through the default button: Return presses OK, and the result is the 7
    // given to EndDialog.
    WhenModal<QDialog>([](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); });
    QCOMPARE(RunDialog(dialog_case::kTemplate, dialog_case::Procedure, nullptr), 7);
  }
};

// Written out instead of using Qt's macro, because two test classes share one application.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Comes after the application object, whose constructor takes over the locale of the environment
  // on Unix. Numbers are then printed and scanned with a point.
  setlocale(LC_NUMERIC, "C");
  // The window's test ends with Exit, which ends the event loop: it runs last.
  DialogTest dialogs;
  int failures = QTest::qExec(&dialogs, argc, argv);
  GuiTest test;
  // The failures of both classes are added up, so the exit code is 0 only when neither has one.
  failures += QTest::qExec(&test, argc, argv);
  return failures;
}

#include "gui_test.moc"
