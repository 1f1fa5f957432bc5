// The system clipboard, for text. The headless backend keeps what was put on it
// so that a test can read it back.
#pragma once

#include <string>

void SetClipboardText(const char* text);
std::string GetClipboardText();
