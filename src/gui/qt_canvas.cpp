// The canvas over QPainter, for the screen's off-screen image, the list rows and
// the printer. Thin lines and frames are drawn without antialiasing, as crisp as
// the original; curves (width 2 and more) are antialiased unless smoothing is off. The XOR mode inverts
// what lies below, so the cross-hair disappears when drawn again.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringDecoder>

#include "gui/qt_backend.h"

// Draws lines, frames, text and images through a QPainter, with the drawing state kept in a
// Canvas. The setters only record pen, brush, font and colours there; a drawing call hands the
// painter what it needs just before it draws. InitCanvas has to run first, since the drawing calls
// use the painter without a check. An off-screen canvas owns its image and painter, and copying it
// ends that painter, so its drawing must be complete before the first copy.
QString QtText(const char* text) {
  if (!text) return QString();
  QByteArrayView bytes(text);
  // Stateless makes a sequence cut off at the end count as an error instead of being held for a
  // next call. A lone byte E9 is such a case: it is not valid UTF-8, so the whole text is read
  // again as Latin-1 and shows "é".
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString out = decoder(bytes);
  if (decoder.hasError()) return QString::fromLatin1(bytes);
  return out;
}

QByteArray CoreText(const QString& text) { return text.toUtf8(); }

QFont MarkFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(15);
  return font;
}

// Painter and metrics device are borrowed and must outlive their use through the canvas. The
// painter's own background stays transparent because CanvasTextOut fills the box behind opaque
// text itself.
void InitCanvas(Canvas* c, QPainter* painter, QPaintDevice* metricsDevice) {
  c->painter = painter;
  c->metricsDevice = metricsDevice;
  c->font = QGuiApplication::font();
  c->markFont = MarkFont();
  painter->setFont(c->font);
  painter->setBackgroundMode(Qt::TransparentMode);
}

static const QFont& CurrentFont(const Canvas* c) { return c->fontKind == CanvasFont::Marks ? c->markFont : c->font; }

// A font sized in points has other pixel measures on a printer than on the screen, so text is
// measured for the metrics device when there is one.
static QFontMetrics Metrics(const Canvas* c) {
  return c->metricsDevice ? QFontMetrics(CurrentFont(c), c->metricsDevice) : QFontMetrics(CurrentFont(c));
}

static QColor ToQColor(CanvasColor color) { return QColor(color.red, color.green, color.blue); }

// The painter's pen and modes are set only when they change: a drawing of many
// short curves would otherwise spend much of its time here.
static void ApplyPen(Canvas* c) {
  QPainter* p = c->painter;
  QPen pen(c->penColor);
  pen.setWidth(c->penWidth);
  pen.setStyle(c->penStyle == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
  // A round cap would lengthen each dot by half the pen width at both ends and narrow the gaps.
  pen.setCapStyle(c->penStyle == PenStyle::Dot ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (p->pen() != pen) p->setPen(pen);
  // This operation inverts the pen colour and XORs it with what is there. A black pen over F0
  // gives FF xor F0 = 0F, and drawn again gives F0 back; a white pen changes nothing.
  QPainter::CompositionMode mode =
      c->xorMode ? QPainter::RasterOp_NotSourceXorDestination : QPainter::CompositionMode_SourceOver;
  if (p->compositionMode() != mode) p->setCompositionMode(mode);
  // Blended edge pixels would not be restored by a second XOR pass, so that mode stays unsmoothed
  // at any width.
  bool smooth = c->smoothing && c->penWidth >= 2 && !c->xorMode;
  if (p->testRenderHint(QPainter::Antialiasing) != smooth) p->setRenderHint(QPainter::Antialiasing, smooth);
}

void CanvasSetPen(Canvas* c, PenStyle style, int width, CanvasColor color) {
  c->penStyle = style;
  c->penWidth = width < 1 ? 1 : width;
  c->penColor = ToQColor(color);
}
void CanvasSetBrush(Canvas* c, CanvasColor color) { c->brushColor = ToQColor(color); }
void CanvasSetXorMode(Canvas* c, bool on) { c->xorMode = on; }
void CanvasSetSmoothing(Canvas* c, bool on) { c->smoothing = on; }

void CanvasLine(Canvas* c, int x0, int y0, int x1, int y1) {
  ApplyPen(c);
  c->painter->drawLine(x0, y0, x1, y1);
}

// CanvasPoint must keep the member layout of QPoint, as the array is reinterpreted in place.
void CanvasPolyline(Canvas* c, const CanvasPoint* points, int count) {
  if (count < 2) return;
  ApplyPen(c);
  static_assert(sizeof(CanvasPoint) == sizeof(QPoint), "points are handed over without copying");
  c->painter->drawPolyline(reinterpret_cast<const QPoint*>(points), count);
}

// Right and bottom are exclusive. The outline of a QRect reaches one pixel past its width, hence
// the extra -1: left 10 and right 20 give width 9, and a one-pixel pen covers columns 10 to 19.
void CanvasRectangle(Canvas* c, int left, int top, int right, int bottom) {
  ApplyPen(c);
  c->painter->setRenderHint(QPainter::Antialiasing, false);
  c->painter->setBrush(c->brushColor);
  c->painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
  c->painter->setBrush(Qt::NoBrush);
}

void CanvasFillRect(Canvas* c, int left, int top, int right, int bottom, CanvasColor color) {
  // An earlier XOR drawing may have left its mode on the painter. ApplyPen compares with the
  // painter's actual state, so the next line still gets XOR back if it is on.
  c->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  c->painter->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
}

void CanvasSetFont(Canvas* c, CanvasFont font) { c->fontKind = font; }
void CanvasSetTextAlign(Canvas* c, TextAlign align) { c->align = align; }
void CanvasSetTextColor(Canvas* c, CanvasColor color) { c->textColor = ToQColor(color); }
void CanvasSetBackgroundColor(Canvas* c, CanvasColor color) { c->backgroundColor = ToQColor(color); }
void CanvasSetTransparentBackground(Canvas* c, bool transparent) { c->transparent = transparent; }

// The point given is the top of the text, so the ascent is added to reach the baseline. Centred
// text 41 wide at x 100 starts at 100 - 20 = 80.
void CanvasTextOut(Canvas* c, int x, int y, const char* utf8) {
  QString text = QtText(utf8);
  QFontMetrics metrics = Metrics(c);
  int width = metrics.horizontalAdvance(text);
  int left = c->align == TextAlign::Center ? x - width / 2 : x;
  QPainter* p = c->painter;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!c->transparent) p->fillRect(QRect(left, y, width, metrics.height()), c->backgroundColor);
  p->setFont(CurrentFont(c));
  p->setPen(c->textColor);
  p->drawText(QPoint(left, y + metrics.ascent()), text);
}

CanvasTextSize CanvasTextExtent(Canvas* c, const char* utf8) {
  QFontMetrics metrics = Metrics(c);
  return {metrics.horizontalAdvance(QtText(utf8)), metrics.height()};
}

// The caller owns the result and releases it with CanvasDestroyOffscreen. Sizes below 1 become 1,
// since a painter cannot work on an empty image. With a ratio of 1.5, a width of 101 gets 152
// pixels while drawing still counts in device units.
Canvas* CanvasCreateOffscreen(Canvas* compatible, int width, int height) {
  Canvas* c = new Canvas;
  qreal ratio = compatible && compatible->painter && compatible->painter->device()
                    ? compatible->painter->device()->devicePixelRatioF()
                    : 1.0;
  int w = width > 0 ? width : 1, h = height > 0 ? height : 1;
  c->image = std::make_unique<QImage>(qRound(w * ratio), qRound(h * ratio), QImage::Format_RGB32);
  c->image->setDevicePixelRatio(ratio);
  c->image->fill(Qt::white);
  c->ownPainter = std::make_unique<QPainter>(c->image.get());
  InitCanvas(c, c->ownPainter.get(), compatible ? compatible->metricsDevice : nullptr);
  if (compatible) c->font = compatible->font;
  return c;
}

void CanvasCopyOffscreen(Canvas* destination, Canvas* offscreen) {
  if (!offscreen->image) return;
  // The image is read only after its painter has ended; nothing more can be drawn on the
  // off-screen canvas afterwards.
  if (offscreen->ownPainter && offscreen->ownPainter->isActive()) offscreen->ownPainter->end();
  destination->painter->setCompositionMode(QPainter::CompositionMode_Source);
  destination->painter->drawImage(0, 0, *offscreen->image);
  destination->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CanvasCopyOffscreenRect(Canvas* destination, Canvas* offscreen, int left, int top, int right, int bottom) {
  if (!offscreen->image || right <= left || bottom <= top) return;
  if (offscreen->ownPainter && offscreen->ownPainter->isActive()) offscreen->ownPainter->end();
  // The image may hold more pixels than device units (high-density screens).
  qreal ratio = offscreen->image->devicePixelRatio();
  QRectF target(left, top, right - left, bottom - top);
  // The source is counted in image pixels and the target in device units: at ratio 2, left 10
  // reads from pixel 20.
  QRectF source(left * ratio, top * ratio, (right - left) * ratio, (bottom - top) * ratio);
  destination->painter->setCompositionMode(QPainter::CompositionMode_Source);
  destination->painter->drawImage(target, *offscreen->image, source);
  destination->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CanvasDestroyOffscreen(Canvas* offscreen) { delete offscreen; }
