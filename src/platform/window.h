// Services of the main window that the core calls: repainting, the focus, closing,
// the mouse position, and text measured in the window's font.
#pragma once

#include "platform/canvas.h"

// Repainting the whole window is RepaintMainWindow (platform/main_window.h): the
// backend then runs PaintMainWindow on the pane and redraws the list rows.
void WindowShow();
void WindowFocusSpectrumList();
// Asks the window to close as the user's close button does (Exit).
void WindowPostClose();
// Ends the event loop; the program then exits with code 0.
void WindowPostQuit();
// The mouse in client coordinates of the graphics pane and of the list.
CanvasPoint WindowPaneMousePosition();
CanvasPoint WindowListMousePosition();
int WindowListClientHeight();
// Measured with the main window's font.
CanvasTextSize WindowTextExtent(const char* utf8);

// The window's events that the backend hands to the app, which implements them
// (app/main_window.cpp); the rest of them are in app/main_window.h.
// The pane's paint: erases the old cross-hair, rebuilds the drawing list, draws
// the plot off-screen and copies it, then draws the read-out and the cross-hair.
void PaintMainWindow(Canvas* pane, int width, int height, CanvasPoint mouse);
// The user asked to close the window: false when the save question stopped it.
bool MainWindowClose();
