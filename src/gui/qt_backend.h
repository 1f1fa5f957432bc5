// Shared by the Qt backend's files: the canvas over QPainter, text conversion,
// and the program's main window with its graphics pane and spectrum list.
#pragma once

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QRubberBand>
#include <QString>
#include <functional>
#include <memory>

#include "platform/canvas.h"

// Texts of the core are single-byte texts from files: UTF-8 where they are
// valid UTF-8, otherwise Latin-1 (so no byte is ever lost or replaced).
QString QtText(const char* text);
QByteArray CoreText(const QString& text);

struct Canvas {
  QPainter* painter = nullptr;
  // Off-screen canvases own their image and painter.
  std::unique_ptr<QImage> image;
  std::unique_ptr<QPainter> ownPainter;
  // Text is measured for this device (a printer); null: the screen.
  QPaintDevice* metricsDevice = nullptr;
  QFont font;
  QFont markFont;
  CanvasFont fontKind = CanvasFont::Default;
  PenStyle penStyle = PenStyle::Solid;
  int penWidth = 1;
  QColor penColor = Qt::black;
  QColor brushColor = Qt::white;
  bool xorMode = false;
  bool smoothing = true;
  TextAlign align = TextAlign::Left;
  QColor textColor = Qt::black;
  QColor backgroundColor = Qt::white;
  bool transparent = false;
};

// A canvas drawing with painter in the application's font.
void InitCanvas(Canvas* canvas, QPainter* painter, QPaintDevice* metricsDevice = nullptr);
// The font of the list marks: a font with the ballot box glyphs, 15 pixels high.
QFont MarkFont();

class GraphicsPane : public QFrame {
 public:
  explicit GraphicsPane(QWidget* parent);
  // Runs the core's paint into the pane's image (the window's repaint).
  void PaintNow();
  const QImage& Image() const { return image_; }
  QSize ClientSize() const { return contentsRect().size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Zoom and pan: a left drag zooms to its rectangle, a middle or Shift+left drag
  // pans, the wheel zooms about the pointer.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void EnsureImage();
  QPoint ClientPos(const QPointF& position) const;
  // Runs a gesture of the core with a canvas measuring like the plot's and
  // repaints the window when it changed the range.
  void Gesture(const std::function<bool(Canvas*, int, int)>& apply);
  enum class Drag { None, Zoom, Pan };
  QImage image_;
  Drag drag_ = Drag::None;
  QPoint dragStart_, dragLast_;
  QRubberBand* band_ = nullptr;
  int wheelRest_ = 0;  // eighths of a degree not yet a whole step
};

class SpectrumListWidget : public QListWidget {
 public:
  explicit SpectrumListWidget(QWidget* parent);
  int SelectedRow() const;
  void SelectRow(int row);
  // Mouse position of the click being handled, (-1, -1) outside a click.
  QPoint clickPosition{-1, -1};

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool inClick_ = false;
  bool selecting_ = false;
  friend void ListSetCurrentRow(int);
  friend void ListDeleteEntry(int);
  friend void ListReset();
};

class VelmoraWindow : public QMainWindow {
 public:
  VelmoraWindow();
  ~VelmoraWindow() override;
  GraphicsPane* pane;
  SpectrumListWidget* list;
  // Set once the event loop should end (the core posted the quit).
  bool quitPosted = false;
  int TextHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Relayout();
};

// Called from a job's worker thread, runs call on the UI thread, waits for it
// and returns true; on the UI thread returns false and the caller goes on
// itself. Every service a job may call starts with it, so widgets are touched
// on the UI thread only.
bool ForwardToUiThread(const std::function<void()>& call);

// The window's size and position of the last run, kept in the settings store.
void RestoreWindowGeometry(QWidget* window);
void StoreWindowGeometry(const QWidget* window);

// The one main window, or null before it exists and after it is gone.
VelmoraWindow* MainWindowWidget();

// The file chooser's directory mode (qt_directory_chooser.cpp).
struct FileChooserRequest;
struct FileChooserResult;
FileChooserResult ShowDirectoryChooser(const FileChooserRequest& request);

// Deletes the menus built by LoadMenus (the window is going away).
void DetachMenus();
