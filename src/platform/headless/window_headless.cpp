// The main window without a display. PaintPane runs the window's paint code into
// the recording pane, as the program's window does on a repaint, so tests see the
// drawing list, the plot and the cross-hair exactly as they would be shown.
#include "platform/headless/headless_window.h"
#include "platform/help_viewer.h"
#include "platform/window.h"

namespace {
Canvas pane;
CanvasPoint paneMouse{0, 0};
CanvasPoint listMouse{0, 0};
int listClientHeight = 80;
bool closePosted = false;
bool quitPosted = false;
std::vector<headless::HelpRequest> helpRequests;

void InitPane() {
  if (pane.width == 0 && pane.height == 0) {
    pane.width = 515;
    pane.height = 335;
  }
}
}  // namespace

namespace headless {
Canvas& PaneCanvas() {
  InitPane();
  return pane;
}
void SetPaneSize(int width, int height) {
  pane.width = width;
  pane.height = height;
}
void SetPaneMouse(CanvasPoint position) { paneMouse = position; }
void SetListMouse(CanvasPoint position) { listMouse = position; }
void SetListClientHeight(int height) { listClientHeight = height; }
bool ClosePosted() { return closePosted; }
bool QuitPosted() { return quitPosted; }
std::vector<HelpRequest>& HelpRequests() { return helpRequests; }
void ResetWindow() {
  Canvas fresh;
  pane = fresh;
  paneMouse = {0, 0};
  listMouse = {0, 0};
  listClientHeight = 80;
  closePosted = false;
  quitPosted = false;
  helpRequests.clear();
  SetListTopIndex(0);
}
}  // namespace headless

void headless::PaintPane() {
  InitPane();
  pane.ops.clear();
  PaintMainWindow(&pane, pane.width, pane.height, paneMouse);
}

void WindowShow() {}
void WindowFocusSpectrumList() {}
void WindowPostClose() {
  closePosted = true;
  MainWindowClose();
}
void WindowPostQuit() { quitPosted = true; }
CanvasPoint WindowPaneMousePosition() { return paneMouse; }
CanvasPoint WindowListMousePosition() { return listMouse; }
int WindowListClientHeight() { return listClientHeight; }

CanvasTextSize WindowTextExtent(const char* utf8) {
  Canvas measure;
  return CanvasTextExtent(&measure, utf8);
}

int ShowHelpReference(const char* reference, HelpCommand command) {
  helpRequests.push_back({reference ? reference : "", command});
  return 0;
}
