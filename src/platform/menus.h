// The menu bar: "&File" followed by popups that follow the document kind. The six
// menus are built once from the menu tables and kept; items are addressed by
// their command number.
#pragma once

#include <string>

// The six menus of the menu tables, in their resource order.
enum class MenuId { Main, SpectrumEditor, DataMatrix, JobControl, Options, Help };

// Builds the six menus from the tables with the states they list (grayed,
// checked) and attaches the main menu as the bar ("&File" alone).
void LoadMenus();
// Removes the bar entry at position (0 is "&File"); the popup itself is kept.
void MenuBarRemoveAt(int position);
void MenuBarAppendPopup(MenuId menu, const char* text, bool enabled);
void MenuBarRedraw();
void MenuEnableItem(int command, bool enabled);  // false: grayed
void MenuCheckItem(int command, bool checked);
// Items whose text changes while the program runs (the recent files).
void MenuSetItemText(int command, const char* text);
void MenuShowItem(int command, bool visible);

// What the bar shows now, for the tests and the window.
int MenuBarCount();
std::string MenuBarText(int position);
bool MenuBarEnabled(int position);
bool MenuItemEnabled(int command);
bool MenuItemChecked(int command);
std::string MenuItemText(int command);
bool MenuItemVisible(int command);
