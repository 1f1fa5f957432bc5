// The Help menu's two message boxes: the brief keyboard guide and the About box.
#pragma once

#include <string>

// The About box's text: banner, credits and the compilation date.
std::string AboutText();
// Help, "&Keyboard" (133) and "&About" (123).
void ShowKeyboardGuide();
void ShowAboutBox();
