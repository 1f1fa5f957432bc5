// The program's main window: the graphics pane, the owner-drawn spectrum list and
// the menu bar, laid out by the core's rules. Window events become calls of the
// core's main window logic; the core's repaint requests paint the pane's image at
// once (the screen surface of the plot and the cross-hair) and redraw the list.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <QWindow>

#include "app/list_rows.h"
#include "app/main_window.h"
#include "gui/qt_backend.h"
#include "platform/job_progress.h"
#include "platform/main_window.h"
#include "platform/spectrum_list.h"
#include "platform/window.h"

namespace {

// Connects Qt's widgets with the core in both directions. Widget events are translated into core
// calls, and the core reaches the widgets through free functions that find them by way of
// theWindow and have a fallback answer while it is null. Many of these functions first pass the
// call to the UI thread and wait for it, since a job may call them from its worker. The plot is
// drawn into an image that paint events merely copy, and while a job runs neither the pane nor the
// rows are drawn by the core.
VelmoraWindow* theWindow = nullptr;
std::string caption;
// The shape last set through ShowWaitCursor or RestoreCursor; Qt's override stack is kept in step
// with it.
CursorShape cursorShape = CursorShape::Arrow;

// Paints each row through the core; the current (selected) row is navy.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    Canvas canvas;
    InitCanvas(&canvas, painter);
    // The list's constructor creates the delegate with itself as parent, which this cast relies
    // on.
    const auto* list = static_cast<const SpectrumListWidget*>(parent());
    // While a job runs the table is the job's: the rows keep their texts.
    if (JobRunning()) {
      QStyledItemDelegate::paint(painter, option, index);
      painter->restore();
      return;
    }
    ListItemAction action = index.row() == list->SelectedRow() ? ListItemAction::Focus : ListItemAction::DrawEntire;
    QRect r = option.rect;
    // QRect's right and bottom are the last pixels inside, while the core gets edges one past
    // them: a row 100 wide at left 0 has right() 99 and passes 100.
    DrawSpectrumListItem(&canvas, index.row(), action, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    painter->restore();
  }
  // The height is the same font measure that TextHeight gives to the layout, so both must change
  // together.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(100, QFontMetrics(QGuiApplication::font()).height());
  }
};

// Translates the keys the core handles in the list into its key codes; -1 marks a key that is left
// to Qt. Both Enter keys give 13.
int KeyCode(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_Delete:
      return 46;
    default:
      return -1;
  }
}

// A small picture of two CD curves crossing zero, drawn rather than loaded.
QIcon ProgramIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), 3));
  p.drawRect(2, 2, 59, 59);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.drawLine(6, 32, 58, 32);
  QPainterPath a, b;
  a.moveTo(6, 40);
  a.cubicTo(18, 4, 30, 4, 36, 34);
  a.cubicTo(42, 58, 50, 50, 58, 34);
  b.moveTo(6, 30);
  b.cubicTo(20, 52, 30, 54, 38, 26);
  b.cubicTo(44, 10, 52, 16, 58, 30);
  p.setPen(QPen(QColor(255, 0, 0), 4));
  p.drawPath(a);
  p.setPen(QPen(QColor(0, 128, 0), 4));
  p.drawPath(b);
  return QIcon(pixmap);
}

}  // namespace

// Null before the window is constructed and after it is destroyed, so a dialog opened then has no
// parent.
VelmoraWindow* MainWindowWidget() { return theWindow; }

// ---------------------------------------------------------------------------
// [SECTION] Graphics pane

GraphicsPane::GraphicsPane(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // Without tracking, moves with no button held would not arrive, and the window's event filter
  // could not report them to the core.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A click on the plot leaves the keyboard focus where it was, for instance on the list.
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("GraphicsPane"));
}

// Keeps image_ at the pane's size in device pixels: 400 by 300 at ratio 1.5 needs 600 by 450. When
// size and ratio still fit, the picture is kept; otherwise it starts again in white. The minimum
// of 1 avoids a null image, which cannot be painted on.
void GraphicsPane::EnsureImage() {
  QSize size = ClientSize();
  qreal ratio = devicePixelRatioF();
  QSize pixels(qMax(1, qRound(size.width() * ratio)), qMax(1, qRound(size.height() * ratio)));
  if (image_.size() == pixels && image_.devicePixelRatio() == ratio) return;
  image_ = QImage(pixels, QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio);
  image_.fill(Qt::white);
  CursorShown = 0;  // a new surface holds no cross-hair
}

// Has the core draw into image_ and then shows it at once. Call it through RepaintMainWindow,
// which keeps one paint from nesting in another.
void GraphicsPane::PaintNow() {
  // While a job runs the table is the job's: the pane keeps its last picture.
  if (JobRunning()) {
    repaint();
    return;
  }
  EnsureImage();
  QSize size = ClientSize();
  QPoint mouse = mapFromGlobal(QCursor::pos()) - contentsRect().topLeft();
  {
    QPainter painter(&image_);
    Canvas canvas;
    InitCanvas(&canvas, &painter);
    PaintMainWindow(&canvas, size.width(), size.height(), {mouse.x(), mouse.y()});
  }
  // The painter's scope has ended, so the drawing on the image is complete. repaint runs
  // paintEvent before it returns, where update would only queue it.
  repaint();
}

// Copies the stored picture without calling the core, so uncovering the window is cheap and works
// during a job.
void GraphicsPane::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), image_);
}

void GraphicsPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  EnsureImage();
}

// Turns widget coordinates into the core's, which start inside the frame: with a frame of 1 pixel,
// (11, 21) becomes (10, 20).
QPoint GraphicsPane::ClientPos(const QPointF& position) const {
  return position.toPoint() - contentsRect().topLeft();
}

// Runs one plot operation with a canvas and the client size, and repaints only if it reports a
// change. The call is made before this returns, so the callers' lambdas are not kept. Gestures
// made while a job runs are dropped, not queued.
void GraphicsPane::Gesture(const std::function<bool(Canvas*, int, int)>& apply) {
  if (JobRunning()) return;
  // The plot measures its text on the screen, whatever it paints on.
  QImage scratch(1, 1, QImage::Format_RGB32);
  bool changed;
  {
    QPainter painter(&scratch);
    Canvas canvas;
    InitCanvas(&canvas, &painter);
    QSize size = ClientSize();
    changed = apply(&canvas, size.width(), size.height());
  }
  if (changed) RepaintMainWindow();
}

// Middle button or Shift with the left button pans, the left button alone draws a zoom rectangle,
// and other buttons go to the base class without starting a drag.
void GraphicsPane::mousePressEvent(QMouseEvent* event) {
  bool pan = event->button() == Qt::MiddleButton ||
             (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
  if (pan) {
    drag_ = Drag::Pan;
  } else if (event->button() == Qt::LeftButton) {
    drag_ = Drag::Zoom;
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    // The rubber band is a child of the pane and takes widget coordinates, unlike dragStart_ and
    // dragLast_, which are client coordinates.
    band_->setGeometry(QRect(event->position().toPoint(), QSize()));
    band_->show();
  } else {
    QFrame::mousePressEvent(event);
    return;
  }
  dragStart_ = dragLast_ = ClientPos(event->position());
  event->accept();
}

void GraphicsPane::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = ClientPos(event->position());
  if (drag_ == Drag::Zoom && band_) {
    // The start point gets the frame offset back to match the band's coordinates. normalized keeps
    // the rectangle valid when the drag goes left or up.
    band_->setGeometry(QRect(dragStart_ + contentsRect().topLeft(), event->position().toPoint()).normalized());
  } else if (drag_ == Drag::Pan) {
    QPoint step = at - dragLast_;
    // Each move pans by the distance since the previous one. The position advances even if Gesture
    // drops the step, so the plot does not jump when a job ends.
    dragLast_ = at;
    Gesture([step](Canvas* c, int w, int h) { return PlotPanePan(c, w, h, step.x(), step.y()); });
  }
  QFrame::mouseMoveEvent(event);
}

void GraphicsPane::mouseReleaseEvent(QMouseEvent* event) {
  QPoint at = ClientPos(event->position());
  Drag ended = drag_;
  // The drag is cleared before the zoom runs, so the repaint it causes already finds the pane
  // idle.
  drag_ = Drag::None;
  if (band_) band_->hide();
  if (ended == Drag::Zoom) {
    QPoint start = dragStart_;
    Gesture([start, at](Canvas* c, int w, int h) {
      return PlotPaneZoomRectangle(c, w, h, {start.x(), start.y()}, {at.x(), at.y()});
    });
  }
  if (ended == Drag::None) QFrame::mouseReleaseEvent(event);
}

void GraphicsPane::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, and fine-grained devices send less at a time, so the remainder
  // is carried over. Three events of 50 add up to 150: one step is taken and 30 stays. Division
  // rounds towards zero, so -150 likewise gives -1 and leaves -30.
  wheelRest_ += event->angleDelta().y();
  int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  QPoint at = ClientPos(event->position());
  if (steps != 0) Gesture([at, steps](Canvas* c, int w, int h) { return PlotPaneWheel(c, w, h, {at.x(), at.y()}, steps); });
  event->accept();
}

// ---------------------------------------------------------------------------
// [SECTION] Spectrum list

SpectrumListWidget::SpectrumListWidget(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new RowDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Scrolling by item makes the scroll bar's value a row number, which ListTopIndex depends on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setObjectName(QStringLiteral("SpectrumList"));
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
  connect(this, &QListWidget::itemSelectionChanged, this, [this]() {
    // Only changes made by other means, such as the arrow keys, are reported here. Mouse presses
    // are reported by mousePressEvent once the click position is set, and changes made by the
    // program are not reported at all.
    if (!inClick_ && !selecting_) SpectrumListSelectionChanged();
    viewport()->update();
  });
}

// Reads the selection rather than Qt's current row, because clearSelection leaves the current row
// in place. Gives -1 when nothing is selected.
int SpectrumListWidget::SelectedRow() const {
  const QList<QListWidgetItem*> items = selectedItems();
  return items.isEmpty() ? -1 : row(items.first());
}

// Selects a row without telling the core; a row out of range, such as -1, clears the selection.
void SpectrumListWidget::SelectRow(int r) {
  selecting_ = true;
  if (r >= 0 && r < count()) {
    setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
  } else {
    clearSelection();
  }
  selecting_ = false;
  viewport()->update();
}

void SpectrumListWidget::keyPressEvent(QKeyEvent* event) {
  int key = KeyCode(event);
  // The core answers -2 when it has dealt with the key itself; after any other answer the list
  // handles the key as usual.
  if (key >= 0 && SpectrumListKey(key) == -2) {
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void SpectrumListWidget::mousePressEvent(QMouseEvent* event) {
  // The base class moves the selection first, with its notification held back. The core is then
  // told exactly once, even if the clicked row was already selected, and can read clickPosition
  // during that call. Resetting it afterwards keeps later key moves from looking like clicks.
  inClick_ = true;
  QListWidget::mousePressEvent(event);
  inClick_ = false;
  if (event->button() != Qt::LeftButton) return;
  clickPosition = event->position().toPoint();
  SpectrumListSelectionChanged();
  clickPosition = QPoint(-1, -1);
}

void SpectrumListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  // itemAt is null in the empty area below the last row, where a double click means nothing to the
  // core.
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) SpectrumListDoubleClick();
}

static SpectrumListWidget* List() { return theWindow ? theWindow->list : nullptr; }

void ListAddEntry(const char* text) {
  // The forwarded call blocks until it has run, so capturing the text pointer by reference is
  // enough. On the UI thread the second call is not forwarded again and does the work.
  if (ForwardToUiThread([&] { ListAddEntry(text); })) return;
  if (List()) List()->addItem(QtText(text));
}
void ListInsertEntryAtTop(const char* text) {
  if (ForwardToUiThread([&] { ListInsertEntryAtTop(text); })) return;
  if (List()) List()->insertItem(0, QtText(text));
}
void ListDeleteEntry(int index) {
  if (ForwardToUiThread([&] { ListDeleteEntry(index); })) return;
  SpectrumListWidget* list = List();
  if (!list || index < 0 || index >= list->count()) return;
  // As a list box does: deleting the selected row leaves no selection.
  bool wasSelected = list->SelectedRow() == index;
  // Taking the current row makes Qt select a neighbour; the guard hides that from the core until
  // the selection is put right.
  list->selecting_ = true;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete list->takeItem(index);
  if (wasSelected) list->clearSelection();
  list->selecting_ = false;
}
void ListSetEntryText(int index, const char* text) {
  if (List() && index >= 0 && index < List()->count()) List()->item(index)->setText(QtText(text));
}
void ListReset() {
  if (ForwardToUiThread([&] { ListReset(); })) return;
  if (!List()) return;
  List()->selecting_ = true;
  List()->clear();
  List()->selecting_ = false;
}
int ListEntryCount() {
  // result is read only when the call was forwarded, and by then the UI thread has filled it in.
  if (int result; ForwardToUiThread([&] { result = ListEntryCount(); })) return result;
  return List() ? List()->count() : 0;
}
std::string ListEntryText(int index) {
  if (std::string result; ForwardToUiThread([&] { result = ListEntryText(index); })) return result;
  if (!List() || index < 0 || index >= List()->count()) return std::string();
  return CoreText(List()->item(index)->text()).toStdString();
}
int ListCurrentRow() {
  if (int result; ForwardToUiThread([&] { result = ListCurrentRow(); })) return result;
  return List() ? List()->SelectedRow() : -1;
}
void ListSetCurrentRow(int index) {
  if (ForwardToUiThread([&] { ListSetCurrentRow(index); })) return;
  if (List()) List()->SelectRow(index);
}
int ListTopIndex() {
  if (int result; ForwardToUiThread([&] { result = ListTopIndex(); })) return result;
  return List() ? List()->verticalScrollBar()->value() : 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Main window

VelmoraWindow::VelmoraWindow() {
  // Set first, so that code reached during the rest of the construction can already find the
  // window.
  theWindow = this;
  setObjectName(QStringLiteral("tarskwin"));
  setWindowIcon(ProgramIcon());
  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  QPalette p = central->palette();
  p.setColor(QPalette::Window, Qt::white);
  central->setPalette(p);
  central->setMouseTracking(true);
  setCentralWidget(central);
  pane = new GraphicsPane(central);
  list = new SpectrumListWidget(central);
  central->installEventFilter(this);
  pane->installEventFilter(this);
  // A list's mouse events go to its viewport, so the filter has to sit there rather than on the
  // list.
  list->viewport()->installEventFilter(this);
  setAcceptDrops(true);
  resize(640, 480);
}

VelmoraWindow::~VelmoraWindow() {
  DetachMenus();
  // The child widgets are destroyed after this body, by the base class; with theWindow null the
  // free functions no longer reach for them.
  if (theWindow == this) theWindow = nullptr;
}

int VelmoraWindow::TextHeight() const { return QFontMetrics(QGuiApplication::font()).height(); }

void VelmoraWindow::Relayout() {
  QWidget* central = centralWidget();
  ChildLayout c = LayoutMainWindow(central->width(), central->height(), TextHeight());
  pane->setGeometry(c.paneX, c.paneY, c.paneWidth, c.paneHeight);
  list->setGeometry(c.listX, c.listY, c.listWidth, c.listHeight);
}

void VelmoraWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The children get their new places before the core is told, so whatever it draws in answer uses
  // the new sizes.
  Relayout();
  MainWindowResized(false);
}

void VelmoraWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMaximized()) MainWindowResized(true);
  // This event comes on both gaining and losing activation; only the gain is reported.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MainWindowFocused();
}

void VelmoraWindow::closeEvent(QCloseEvent* event) {
  // A posted quit skips the core's answer, which could otherwise refuse the close. The geometry is
  // stored only when the window really closes.
  if (quitPosted || MainWindowClose()) {
    StoreWindowGeometry(this);
    event->accept();
  } else {
    event->ignore();
  }
}

void VelmoraWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    MainWindowHelpKey();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool VelmoraWindow::eventFilter(QObject* watched, QEvent* event) {
  // Moves are reported and then passed on, so the watched widget still gets them; F1 is used up
  // here.
  if (event->type() == QEvent::MouseMove) MainWindowMouseMoved();
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    MainWindowHelpKey();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// [SECTION] Window services of the core

void RepaintMainWindow() {
  // Past this line the code runs on the UI thread, so the static flags need no lock.
  if (ForwardToUiThread([&] { RepaintMainWindow(); })) return;
  // A repaint asked for while one runs (the extra repaints after maximising)
  // follows it instead of nesting inside it.
  static bool painting = false, again = false;
  if (!theWindow) return;
  if (painting) {
    again = true;
    return;
  }
  painting = true;
  // Several requests made during one pass lead to a single further pass. The pane is painted at
  // once, while the list is only marked for repainting.
  do {
    again = false;
    theWindow->pane->PaintNow();
    theWindow->list->viewport()->update();
  } while (again);
  painting = false;
}

void SetMainWindowCaption(const char* text) {
  if (ForwardToUiThread([&] { SetMainWindowCaption(text); })) return;
  // The text is kept with its tab, so MainWindowCaption returns what was set; null counts as
  // empty.
  caption = text ? text : "";
  // The tab of the program's caption shows as a blank in a title bar.
  if (theWindow) theWindow->setWindowTitle(QtText(caption.c_str()).replace(QLatin1Char('\t'), QLatin1Char(' ')));
}
std::string MainWindowCaption() { return caption; }

static Qt::CursorShape QtCursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow:
      return Qt::ArrowCursor;
    case CursorShape::Wait:
      return Qt::WaitCursor;
    case CursorShape::Cross:
      return Qt::CrossCursor;
  }
  return Qt::ArrowCursor;
}

CursorShape ShowWaitCursor() {
  if (CursorShape result; ForwardToUiThread([&] { result = ShowWaitCursor(); })) return result;
  CursorShape previous = cursorShape;
  // Each call adds one entry to Qt's cursor stack, so it needs one RestoreCursor with the returned
  // shape.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  cursorShape = CursorShape::Wait;
  return previous;
}

void RestoreCursor(CursorShape previous) {
  if (ForwardToUiThread([&] { RestoreCursor(previous); })) return;
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // With nested waits the outer entry is still on the stack after the inner restore, and nothing
  // is added. A shape is pushed only if the stack is empty and the previous shape was not the
  // arrow.
  if (previous != CursorShape::Arrow && !QGuiApplication::overrideCursor())
    QGuiApplication::setOverrideCursor(QCursor(QtCursor(previous)));
  cursorShape = previous;
}

CursorShape CurrentCursor() { return cursorShape; }

void WindowShow() {
  if (!theWindow) return;
  RestoreWindowGeometry(theWindow);
  theWindow->show();
}

void WindowFocusSpectrumList() {
  if (ForwardToUiThread([&] { WindowFocusSpectrumList(); })) return;
  if (theWindow) theWindow->list->setFocus(Qt::OtherFocusReason);
}

void WindowPostClose() {
  // The close is queued, so the calling core code returns before the window goes. If the window is
  // destroyed first, Qt drops the call.
  if (theWindow) QMetaObject::invokeMethod(theWindow, [] { theWindow->close(); }, Qt::QueuedConnection);
}

void WindowPostQuit() {
  // Set before the exit is queued, so a close event arriving in between is accepted without asking
  // the core.
  if (theWindow) theWindow->quitPosted = true;
  QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

CanvasPoint WindowPaneMousePosition() {
  if (!theWindow) return {-1, -1};
  // Outside the pane the result can be negative or beyond its size.
  QPoint p = theWindow->pane->mapFromGlobal(QCursor::pos()) - theWindow->pane->contentsRect().topLeft();
  return {p.x(), p.y()};
}

CanvasPoint WindowListMousePosition() {
  // Only a click can toggle a mark: a selection moved with the keys while the
  // mouse happens to rest over the mark column must not.
  if (!theWindow) return {-1, -1};
  QPoint p = theWindow->list->clickPosition;
  return {p.x(), p.y()};
}

int WindowListClientHeight() { return theWindow ? theWindow->list->viewport()->height() : 0; }

CanvasTextSize WindowTextExtent(const char* utf8) {
  QFontMetrics metrics(QGuiApplication::font());
  return {metrics.horizontalAdvance(QtText(utf8)), metrics.height()};
}
