// Replays a recorded drawing onto a picture device. The recording was laid out
// with this file's text measure, so the replay places every text where the
// layout expects it; pens, fills and text follow the recorded state of each call.
#include "recorded_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "picture_target.h"
#include "platform/headless/headless_window.h"

namespace {

// Made on first use; released by ReleaseRecordedPictureWriter before main returns,
// since Qt cannot be torn down among the static destructors.
std::unique_ptr<QGuiApplication> app;

QGuiApplication* EnsureApplication() {
  if (!app && !QGuiApplication::instance()) {
    // Scripts have no display: always draw offscreen. Qt's notes about the
    // environment (no runtime folder, ...) are not the command's messages.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
    });
    static int argc = 1;
    static char name[] = "velmora-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
    // The application object took the locale from the environment: numbers stay in "C".
    setlocale(LC_NUMERIC, "C");
  }
  return app.get();
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

QImage ReferenceDevice() {
  QImage image(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(96 / 0.0254));
  image.setDotsPerMeterY(qRound(96 / 0.0254));
  return image;
}

QFont FontOf(CanvasFont font) {
  EnsureApplication();
  if (font == CanvasFont::Marks) {
    QFont marks(QStringLiteral("DejaVu Sans"));
    marks.setPixelSize(15);
    return marks;
  }
  return QGuiApplication::font();
}

QFontMetrics MetricsOf(CanvasFont font) {
  QImage reference = ReferenceDevice();
  return QFontMetrics(FontOf(font), &reference);
}

CanvasTextSize Measure(CanvasFont font, const char* utf8) {
  QFontMetrics metrics = MetricsOf(font);
  return {metrics.horizontalAdvance(Text(utf8)), metrics.height()};
}

QColor ColorOf(CanvasColor c) { return QColor(c.red, c.green, c.blue); }

void ApplyPen(QPainter& p, const CanvasOp& op) {
  QPen pen(ColorOf(op.penColor));
  pen.setWidth(op.penWidth < 1 ? 1 : op.penWidth);
  pen.setStyle(op.penStyle == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
  pen.setCapStyle(op.penStyle == PenStyle::Dot ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, op.penWidth >= 2);
}

void Replay(QPainter& p, const CanvasOp& op) {
  static_assert(sizeof(CanvasPoint) == sizeof(QPoint), "points are handed over without copying");
  switch (op.kind) {
    case CanvasOp::Line:
      ApplyPen(p, op);
      p.drawLine(op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y);
      break;
    case CanvasOp::Polyline:
      ApplyPen(p, op);
      p.drawPolyline(reinterpret_cast<const QPoint*>(op.points.data()), static_cast<int>(op.points.size()));
      break;
    case CanvasOp::Rectangle: {
      ApplyPen(p, op);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setBrush(ColorOf(op.brushColor));
      const CanvasPoint a = op.points[0], b = op.points[1];
      p.drawRect(QRect(a.x, a.y, b.x - a.x - 1, b.y - a.y - 1));
      p.setBrush(Qt::NoBrush);
      break;
    }
    case CanvasOp::FillRect: {
      const CanvasPoint a = op.points[0], b = op.points[1];
      p.fillRect(QRect(a.x, a.y, b.x - a.x, b.y - a.y), ColorOf(op.penColor));
      break;
    }
    case CanvasOp::Text: {
      QString text = Text(op.text.c_str());
      QFontMetrics metrics = MetricsOf(op.font);
      int width = metrics.horizontalAdvance(text);
      int left = op.align == TextAlign::Center ? op.points[0].x - width / 2 : op.points[0].x;
      int top = op.points[0].y;
      if (!op.transparent) p.fillRect(QRect(left, top, width, metrics.height()), ColorOf(op.backgroundColor));
      p.setFont(FontOf(op.font));
      p.setPen(ColorOf(op.textColor));
      p.drawText(QPoint(left, top + metrics.ascent()), text);
      break;
    }
    case CanvasOp::Copy:
      break;
  }
}

}  // namespace

bool VelmoraWriteRecordedPicture(const Canvas* recording, int format, int width, int height, const char* path) {
  EnsureApplication();
  PictureTarget target(format, width, height);
  {
    QPainter painter;
    if (!painter.begin(target.Device())) return false;
    for (const CanvasOp& op : recording->ops) Replay(painter, op);
    painter.end();
  }
  return target.Save(QString::fromUtf8(path));
}

CanvasTextSize VelmoraMeasureRecordedText(int font, const char* utf8) { return Measure(static_cast<CanvasFont>(font), utf8); }

void VelmoraReleaseRecordedPictures() { app.reset(); }
