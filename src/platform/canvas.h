// A small drawing surface for the plot, the list rows, the cursor cross-hair and
// printing: pens by style, width and colour, lines, polylines, rectangles, fills
// and text in device units. Coordinates are integers with y growing downwards;
// text is placed by its top edge. The backend defines Canvas: QPainter for the
// program, a recording canvas with fixed text metrics for the tests.
#pragma once

#include <cstdint>

struct Canvas;

struct CanvasColor {
  uint8_t red, green, blue;
  bool operator==(const CanvasColor&) const = default;
};
struct CanvasPoint {
  int x, y;
  bool operator==(const CanvasPoint&) const = default;
};
struct CanvasTextSize {
  int width, height;
};

enum class PenStyle { Solid, Dot };
// Both alignments place the text's top edge at y; Center centres it on x.
enum class TextAlign { Left, Center };
// Marks: the symbol font of the list's box glyphs, 15 units high.
enum class CanvasFont { Default, Marks };

constexpr CanvasColor kBlack{0, 0, 0};
constexpr CanvasColor kWhite{255, 255, 255};

void CanvasSetPen(Canvas* canvas, PenStyle style, int width, CanvasColor color);
void CanvasSetBrush(Canvas* canvas, CanvasColor color);
// On: lines invert what lies below them, so drawing the same line twice restores
// the picture (the cursor cross-hair). Text and fills are not affected.
void CanvasSetXorMode(Canvas* canvas, bool on);
// Lines of width 2 and more may be smoothed (antialiased) where the backend can;
// on by default. Large drawings turn it off to stay quick.
void CanvasSetSmoothing(Canvas* canvas, bool on);
void CanvasLine(Canvas* canvas, int x0, int y0, int x1, int y1);
void CanvasPolyline(Canvas* canvas, const CanvasPoint* points, int count);
// Outline in the pen, inside filled with the brush; right and bottom exclusive.
void CanvasRectangle(Canvas* canvas, int left, int top, int right, int bottom);
// A solid fill of one colour, border included; right and bottom exclusive.
void CanvasFillRect(Canvas* canvas, int left, int top, int right, int bottom, CanvasColor color);

void CanvasSetFont(Canvas* canvas, CanvasFont font);
void CanvasSetTextAlign(Canvas* canvas, TextAlign align);
void CanvasSetTextColor(Canvas* canvas, CanvasColor color);
void CanvasSetBackgroundColor(Canvas* canvas, CanvasColor color);
// Transparent: text leaves the background as it is; opaque (the default): the
// text cell is filled with the background colour first.
void CanvasSetTransparentBackground(Canvas* canvas, bool transparent);
void CanvasTextOut(Canvas* canvas, int x, int y, const char* utf8);
CanvasTextSize CanvasTextExtent(Canvas* canvas, const char* utf8);

// An off-screen surface of width x height with the metrics of `compatible`,
// copied in one step to the destination's origin.
Canvas* CanvasCreateOffscreen(Canvas* compatible, int width, int height);
void CanvasCopyOffscreen(Canvas* destination, Canvas* offscreen);
// Copies one rectangle of an off-screen surface (that was copied whole before) to
// the same place of the destination; right and bottom exclusive.
void CanvasCopyOffscreenRect(Canvas* destination, Canvas* offscreen, int left, int top, int right, int bottom);
void CanvasDestroyOffscreen(Canvas* offscreen);
