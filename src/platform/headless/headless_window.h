// The main window without a display: a recording canvas with fixed text metrics,
// a pane of a set size, a scripted mouse, and a record of what the window was
// asked to do (repaints, close, quit, help pages). Tests read and script these.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/help_viewer.h"

// One drawing call as the recording canvas saw it, with the state it used.
struct CanvasOp {
  enum Kind { Line, Polyline, Rectangle, FillRect, Text, Copy };
  Kind kind;
  std::vector<CanvasPoint> points;  // Line: 2; Polyline: all; Rectangle, FillRect, Copy: left-top, right-bottom
  PenStyle penStyle;
  int penWidth;
  CanvasColor penColor;  // FillRect: its colour
  CanvasColor brushColor;
  bool xorMode;
  std::string text;
  TextAlign align;
  CanvasFont font;
  CanvasColor textColor;
  CanvasColor backgroundColor;
  bool transparent;
};

// Fixed metrics: every character of the default font is 8 x 16 units, of the
// mark font 15 x 15 (a UTF-8 sequence counts as one character).
constexpr int kRecordedCharWidth = 8;
constexpr int kRecordedCharHeight = 16;
constexpr int kRecordedMarkSize = 15;
CanvasTextSize FixedTextExtent(CanvasFont font, const char* utf8);

struct Canvas {
  int width = 0, height = 0;
  std::vector<CanvasOp> ops;
  PenStyle penStyle = PenStyle::Solid;
  int penWidth = 1;
  CanvasColor penColor = kBlack;
  CanvasColor brushColor = kWhite;
  bool xorMode = false;
  bool smoothing = true;
  TextAlign align = TextAlign::Left;
  CanvasFont font = CanvasFont::Default;
  CanvasColor textColor = kBlack;
  CanvasColor backgroundColor = kWhite;
  bool transparent = false;
};

namespace headless {

// Runs the pane's paint (PaintMainWindow) into the recording pane, as the
// program's window does on every repaint; the headless RepaintMainWindow only
// counts. The pane's ops are those of the last paint (the off-screen drawing is
// replayed into it before its Copy). Default size 515 x 335.
void PaintPane();
Canvas& PaneCanvas();
void SetPaneSize(int width, int height);
void SetPaneMouse(CanvasPoint position);
void SetListMouse(CanvasPoint position);
void SetListClientHeight(int height);
void SetListTopIndex(int index);
bool ClosePosted();
bool QuitPosted();
struct HelpRequest {
  std::string reference;
  HelpCommand command;
};
std::vector<HelpRequest>& HelpRequests();
// Back to the start-up state of the window record (not the list or the menus).
void ResetWindow();

}  // namespace headless
