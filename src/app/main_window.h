// The main window's logic: the command dispatch, the drawing list, the cursor
// cross-hair and read-out, the keys and clicks of the spectrum list, closing and
// repainting. The backend turns its window events into these calls; everything
// it shows goes through the platform layer.
#pragma once

#include "platform/canvas.h"
#include "platform/limits.h"
#include "platform/window.h"

// The slots the plot draws, in drawing order; position i is drawn in colour
// i % 22. The first DrawListLead entries are reserved for the current row.
extern int DrawList[kMaxSlots + 1];
extern int DrawListLead;  // 0 or 1
extern bool CursorActive;  // the cross-hair and read-out are drawn on every repaint
extern bool CursorShown;   // a cross-hair is on the pane at CursorPosition
extern CanvasPoint CursorPosition;  // pane coordinates; Data mode moves y onto the curve
extern bool CursorOnlyRepaint;      // a repaint for mouse movement: the plot is not rebuilt
extern int ExtraRepaints;           // repaints still due after the window was maximised

void ResetMainWindowState();

// Start-up once the window exists: menus, the empty table, the per-user folder,
// the configuration file and the stored settings, the focus on the list.
// Returns 0, or -1 when the program must end with that code.
int StartProgram();

// Around every menu command: the plot is redrawn without the cross-hair before a
// dialog opens, and with it (unless the cursor mode is No) afterwards.
void BeginCommand();
void EndCommand();

// Positions of the two children for a client area of width x height.
struct ChildLayout {
  int paneX, paneY, paneWidth, paneHeight;
  int listX, listY, listWidth, listHeight;
};
ChildLayout LayoutMainWindow(int width, int height, int textHeight);
// After the window was resized (maximised: two more repaints follow the first).
void MainWindowResized(bool maximised);

// A menu command by its number.
void MainWindowCommand(int command);
// What Open does after loading: a spectrum or data document shows its first row.
void ShowFirstRowOfOpenedDocument();
// Keys of the spectrum list: returns -2 when handled, -1 for the list's own
// processing. key: 13 ENTER, 32 SPACE, 46 DELETE, anything else.
int SpectrumListKey(int key);
void SpectrumListDoubleClick();
// The list's selection changed, or the user clicked a row (the mark column
// toggles the row's display).
void SpectrumListSelectionChanged();
// The mouse moved over the window: redraw only the cross-hair and read-out.
void MainWindowMouseMoved();
// Zoom gestures on the plot, in pixels of the pane's client area of width x
// height measured with pane: a dragged rectangle, wheel steps at a point
// (positive: in), a pan by a drag of (dx, dy). True when the range changed and
// the window is to be repainted (once the caller is done with pane).
bool PlotPaneZoomRectangle(Canvas* pane, int width, int height, CanvasPoint a, CanvasPoint b);
bool PlotPaneWheel(Canvas* pane, int width, int height, CanvasPoint at, int steps);
bool PlotPanePan(Canvas* pane, int width, int height, int dx, int dy);
// F1 in the main window.
void MainWindowHelpKey();
void MainWindowFocused();
