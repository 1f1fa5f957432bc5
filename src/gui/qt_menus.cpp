// The menu bar over QMenuBar: the six menus are built once from the menu tables
// and kept, so the popups (and their check marks) survive every change of set.
// A chosen command reaches the core after the menu has closed, as a posted
// command does.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <vector>

#include "app/main_window.h"
#include "gui/qt_backend.h"
#include "platform/menus.h"
#include "resources/menus.h"

namespace {
// Builds one popup per menu table and keeps it off or on the window's menu bar as the program
// changes its set. LoadMenus must run first: it fills two shared containers, the popups by table
// index and the actions by command number, and the other functions only look things up there. An
// item can therefore be enabled or checked while its popup is off the bar. A click travels the
// other way, from the action through a queued call to MainWindowCommand.
std::vector<QMenu*> menus;  // by MenuId
// Keyed by command number across all popups. The pointers do not own: each action belongs to the
// QMenu it was added to and dies with it.
std::map<int, QAction*> actions;

// Null until the main window exists, so callers test it before use.
QMenuBar* Bar() { return MainWindowWidget() ? MainWindowWidget()->menuBar() : nullptr; }

// Turns the flat entry list into nested menus: the back of the stack is the popup being filled,
// PopupBegin goes one level deeper and PopupEnd comes back.
void AddEntries(QMenu* top, const MenuTable& table, int first) {
  std::vector<QMenu*> stack{top};
  for (int i = first; i < table.count; ++i) {
    const MenuEntry& e = table.entries[i];
    QMenu* current = stack.back();
    switch (e.kind) {
      case MenuEntry::Item: {
        QAction* action = current->addAction(QtText(e.text));
        action->setEnabled(!e.grayed);
        if (e.checked) action->setCheckable(true);
        action->setChecked(e.checked);
        // Copied because the lambdas run long after this loop. They hold just the number, so a
        // queued call stays valid even if LoadMenus deletes the action before it runs.
        int command = e.command;
        QObject::connect(action, &QAction::triggered, action, [command] {
          QMetaObject::invokeMethod(
              qApp, [command] { MainWindowCommand(command); }, Qt::QueuedConnection);
        });
        if (const char* keys = MenuShortcut(command)) {
          action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
          // Shown in the menu; the window's own F1 (context help) stays as it is.
          if (action->shortcut() == QKeySequence(Qt::Key_F1)) action->setShortcutContext(Qt::WidgetShortcut);
          // The popups live apart from the window while their set is not shown:
          // the window itself carries the keys.
          else if (MainWindowWidget()) MainWindowWidget()->addAction(action);
        }
        // When a command occurs more than once, the last action built is the one that later
        // lookups reach.
        actions[command] = action;
        break;
      }
      case MenuEntry::Separator:
        current->addSeparator();
        break;
      case MenuEntry::PopupBegin:
        stack.push_back(current->addMenu(QtText(e.text)));
        break;
      case MenuEntry::PopupEnd:
        // The top menu must stay on the stack. When LoadMenus starts at entry 1, the skipped
        // PopupBegin still has its PopupEnd in the table; it arrives with a stack of size 1 and is
        // ignored.
        if (stack.size() > 1) stack.pop_back();
        break;
    }
  }
  // Items of a popup that holds a checked item show their check column.
  for (auto& [command, action] : actions) {
    // Needs a second pass, since the checked entry may come after its siblings. With one of four
    // items checked, all four become checkable.
    QMenu* owner = qobject_cast<QMenu*>(action->parent());
    if (!owner) continue;
    for (QAction* sibling : owner->actions())
      if (sibling->isChecked()) action->setCheckable(true);
  }
}

}  // namespace

// The popups have no parent and the bar does not own them, so they are freed here, along with
// their submenus and actions. Both containers must be emptied together or they would keep dangling
// pointers.
void DetachMenus() {
  for (QMenu* m : menus) delete m;
  menus.clear();
  actions.clear();
}

void LoadMenus() {
  if (ForwardToUiThread([&] { LoadMenus(); })) return;
  QMenuBar* bar = Bar();
  if (!bar) return;
  bar->clear();
  DetachMenus();
  // Tables are taken in order and none is skipped, because MenuBarAppendPopup uses the MenuId
  // value as the index into menus.
  for (int t = 0; t < kMenuTableCount; ++t) {
    const MenuTable& table = GetMenuTable(static_cast<MenuId>(t));
    QMenu* menu = new QMenu();
    int first = 0;
    // IDR_MAINMENU is the bar itself: its one popup is "&File".
    if (table.id == MenuId::Main && table.count > 0 && table.entries[0].kind == MenuEntry::PopupBegin) {
      menu->setTitle(QtText(table.entries[0].text));
      first = 1;
    }
    AddEntries(menu, table, first);
    menus.push_back(menu);
  }
  // Only the first popup starts on the bar; the others wait for MenuBarAppendPopup.
  bar->addMenu(menus[0]);
}

// Takes the popup off the bar without deleting it, so it can be appended again. Later positions
// move down: after removing 1 of 0 to 2, the old 2 is at 1.
void MenuBarRemoveAt(int position) {
  if (ForwardToUiThread([&] { MenuBarRemoveAt(position); })) return;
  QMenuBar* bar = Bar();
  if (!bar) return;
  QList<QAction*> items = bar->actions();
  if (position >= 0 && position < items.size()) bar->removeAction(items[position]);
}

void MenuBarAppendPopup(MenuId id, const char* text, bool enabled) {
  if (ForwardToUiThread([&] { MenuBarAppendPopup(id, text, enabled); })) return;
  QMenuBar* bar = Bar();
  size_t index = static_cast<size_t>(id);
  if (!bar || index >= menus.size()) return;
  QMenu* menu = menus[index];
  menu->setTitle(QtText(text));
  bar->addAction(menu->menuAction());
  menu->menuAction()->setEnabled(enabled);
}

void MenuBarRedraw() {
  if (ForwardToUiThread([&] { MenuBarRedraw(); })) return;
  if (Bar()) Bar()->update();
}

void MenuEnableItem(int command, bool enabled) {
  if (ForwardToUiThread([&] { MenuEnableItem(command, enabled); })) return;
  auto it = actions.find(command);
  if (it != actions.end()) it->second->setEnabled(enabled);
}

void MenuCheckItem(int command, bool checked) {
  if (ForwardToUiThread([&] { MenuCheckItem(command, checked); })) return;
  auto it = actions.find(command);
  if (it == actions.end()) return;
  // A check mark shows only on a checkable action, so this comes before setChecked.
  it->second->setCheckable(true);
  it->second->setChecked(checked);
}

int MenuBarCount() {
  // The lambda writes to a local by reference and the value is read at once, so the forwarded call
  // has to be finished when ForwardToUiThread returns true.
  if (int result; ForwardToUiThread([&] { result = MenuBarCount(); })) return result;
  return Bar() ? static_cast<int>(Bar()->actions().size()) : 0;
}
std::string MenuBarText(int position) {
  if (std::string result; ForwardToUiThread([&] { result = MenuBarText(position); })) return result;
  // This also covers a missing bar: the count is then 0 and every position is refused before Bar()
  // is dereferenced.
  if (position < 0 || position >= MenuBarCount()) return std::string();
  return CoreText(Bar()->actions()[position]->text()).toStdString();
}
bool MenuBarEnabled(int position) {
  if (bool result; ForwardToUiThread([&] { result = MenuBarEnabled(position); })) return result;
  return position >= 0 && position < MenuBarCount() && Bar()->actions()[position]->isEnabled();
}
bool MenuItemEnabled(int command) {
  if (bool result; ForwardToUiThread([&] { result = MenuItemEnabled(command); })) return result;
  auto it = actions.find(command);
  // An unknown command reads as disabled, just like a grayed one.
  return it != actions.end() && it->second->isEnabled();
}
bool MenuItemChecked(int command) {
  if (bool result; ForwardToUiThread([&] { result = MenuItemChecked(command); })) return result;
  auto it = actions.find(command);
  return it != actions.end() && it->second->isChecked();
}

void MenuSetItemText(int command, const char* text) {
  auto it = actions.find(command);
  if (it != actions.end()) it->second->setText(QtText(text));
}
void MenuShowItem(int command, bool visible) {
  auto it = actions.find(command);
  if (it != actions.end()) it->second->setVisible(visible);
}
std::string MenuItemText(int command) {
  auto it = actions.find(command);
  return it != actions.end() ? CoreText(it->second->text()).toStdString() : std::string();
}
bool MenuItemVisible(int command) {
  auto it = actions.find(command);
  // This is the item's own visible flag, not whether its popup is open.
  return it != actions.end() && it->second->isVisible();
}
