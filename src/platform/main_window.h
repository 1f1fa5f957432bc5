// The main window as the core sees it: its caption, a repaint request and the
// wait cursor shown around long operations.
#pragma once

#include <string>

#include "velmora_version.h"

// The caption of the window when no document is open.
constexpr char kProgramCaption[] = "Velmora System 32\t bit V" VELMORA_VERSION;

void SetMainWindowCaption(const char* text);
std::string MainWindowCaption();
// Asks for the plot and the list to be drawn again.
void RepaintMainWindow();

enum class CursorShape { Arrow, Wait, Cross };

// Shows the wait cursor and returns the one it replaced, for RestoreCursor.
CursorShape ShowWaitCursor();
void RestoreCursor(CursorShape previous);
CursorShape CurrentCursor();
