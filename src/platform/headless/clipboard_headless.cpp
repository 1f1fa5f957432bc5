// The headless clipboard: a text kept in memory for the tests to read back.
#include <string>

#include "platform/clipboard.h"

namespace {
std::string clipboard;
}

void SetClipboardText(const char* text) { clipboard = text ? text : ""; }
std::string GetClipboardText() { return clipboard; }
