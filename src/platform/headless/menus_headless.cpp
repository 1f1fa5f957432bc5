// The menu bar without a window: the bar's popups and every item's enabled and
// checked state, kept as a real menu bar keeps them.
#include <map>
#include <vector>

#include "platform/menus.h"
#include "resources/menus.h"

namespace {
// Keeps a menu bar as two separate stores: an ordered list of popups addressed by position, and
// item states addressed by command. LoadMenus fills both and must run first, because the item
// setters ignore commands it did not load. Changing the bar leaves the item states alone, so an
// item can be read or set whether or not its popup is on the bar.
struct BarEntry {
  MenuId menu;
  std::string text;
  bool enabled;
};
struct ItemState {
  bool enabled;
  bool checked;
  std::string text;
  bool visible = true;
};
std::vector<BarEntry> bar;
std::map<int, ItemState> items;
}  // namespace

void LoadMenus() {
  bar.clear();
  items.clear();
  for (int t = 0; t < kMenuTableCount; ++t) {
    const MenuTable& table = GetMenuTable(static_cast<MenuId>(t));
    for (int i = 0; i < table.count; ++i) {
      const MenuEntry& e = table.entries[i];
      // Commands are the keys across all the tables, so one that appears in several menus has a
      // single state, taken from the last table that holds it.
      if (e.kind == MenuEntry::Item) items[e.command] = {!e.grayed, e.checked, e.text ? e.text : "", true};
    }
  }
  // The bar starts with this one popup; the others are added through MenuBarAppendPopup.
  bar.push_back({MenuId::Main, "&File", true});
}

// Later popups move down by one, so removing several by position should go from the highest to the
// lowest.
void MenuBarRemoveAt(int position) {
  if (position >= 0 && position < static_cast<int>(bar.size())) bar.erase(bar.begin() + position);
}

void MenuBarAppendPopup(MenuId menu, const char* text, bool enabled) { bar.push_back({menu, text ? text : "", enabled}); }

void MenuBarRedraw() {}

void MenuEnableItem(int command, bool enabled) {
  // Looked up with find, because operator[] would create an entry for an unknown command.
  auto it = items.find(command);
  if (it != items.end()) it->second.enabled = enabled;
}

void MenuCheckItem(int command, bool checked) {
  auto it = items.find(command);
  if (it != items.end()) it->second.checked = checked;
}

int MenuBarCount() { return static_cast<int>(bar.size()); }
std::string MenuBarText(int position) {
  return position >= 0 && position < MenuBarCount() ? bar[static_cast<size_t>(position)].text : std::string();
}
bool MenuBarEnabled(int position) {
  // The range test must come first, as indexing the vector out of range is undefined.
  return position >= 0 && position < MenuBarCount() && bar[static_cast<size_t>(position)].enabled;
}
bool MenuItemEnabled(int command) {
  auto it = items.find(command);
  return it != items.end() && it->second.enabled;
}
bool MenuItemChecked(int command) {
  auto it = items.find(command);
  return it != items.end() && it->second.checked;
}

void MenuSetItemText(int command, const char* text) {
  auto it = items.find(command);
  if (it != items.end()) it->second.text = text ? text : "";
}
void MenuShowItem(int command, bool visible) {
  auto it = items.find(command);
  if (it != items.end()) it->second.visible = visible;
}
std::string MenuItemText(int command) {
  auto it = items.find(command);
  return it != items.end() ? it->second.text : std::string();
}
// Reports the item's own flag only; an unknown command counts as not visible.
bool MenuItemVisible(int command) {
  auto it = items.find(command);
  return it != items.end() && it->second.visible;
}
