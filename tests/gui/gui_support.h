// Helpers for driving the real window under the offscreen platform: play the
// user on the next modal window, close windows nobody expected, find menu items.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "app/program_state.h"

// Bumped between test functions: a player still waiting for its window belongs
// to a test that has ended and must not act on the next test's windows.
inline int& ModalPlayerGeneration() {
  static int generation = 0;
  return generation;
}

// Closes a window the way its own Cancel would.
inline void CloseModalWindow(QWidget* w) {
  if (auto* dialog = qobject_cast<QDialog*>(w))
    dialog->reject();
  else
    w->close();
}

// Plays the user on the next modal window of type T: action runs once the window
// is shown and is repeated until the window has closed (a busy machine may show
// the window before it can take the input). A check that fails inside action
// fails the test once and closes the window, which would otherwise wait for a
// click that never comes and be met by the next test.
template <typename T>
void WhenModal(std::function<void(T*)> action) {
  auto poll = std::make_shared<std::function<void()>>();
  const int generation = ModalPlayerGeneration();
  *poll = [action, poll, generation]() {
    if (generation != ModalPlayerGeneration()) return;
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w->isVisible()) {
      action(w);
      if (QTest::currentTestFailed()) {
        if (w->isVisible()) CloseModalWindow(w);
        return;
      }
      if (!w->isVisible()) return;
    }
    QTimer::singleShot(20, *poll);
  };
  QTimer::singleShot(20, *poll);
}

// Calls action on the modal window named name each time the event loop comes
// round, until it returns true; a failed check inside it ends the game as above.
inline void OnModal(const QString& name, std::function<bool(QWidget*)> action) {
  auto poll = std::make_shared<std::function<void()>>();
  const int generation = ModalPlayerGeneration();
  *poll = [name, action, poll, generation]() {
    if (generation != ModalPlayerGeneration()) return;
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->isVisible() && w->objectName() == name) {
      bool done = action(w);
      if (QTest::currentTestFailed()) {
        if (w->isVisible()) CloseModalWindow(w);
        return;
      }
      if (done) return;
    }
    QTimer::singleShot(20, *poll);
  };
  QTimer::singleShot(20, *poll);
}

// For every test class's cleanup(): whatever a test left behind, a failed one
// above all, ends with it — its waiting players stop and its modal windows close
// (innermost first, as the user would have to).
inline void EndModalPlayers() {
  ++ModalPlayerGeneration();
  for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i) {
    CloseModalWindow(QApplication::activeModalWidget());
    QApplication::processEvents();
  }
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Columns of text line up when every character advances by the same amount; what
// a font says of itself (its family, its fixed-pitch flag) differs from desktop
// to desktop and proves nothing.
inline bool AdvancesEqually(const QFont& font) {
  QFontMetrics metrics(font);
  int advance = metrics.horizontalAdvance(QLatin1Char('i'));
  for (char c : {'W', '0', ' '})
    if (metrics.horizontalAdvance(QLatin1Char(c)) != advance) return false;
  return advance > 0;
}

// A modal window nobody expected would wait forever: close it after a while, so
// the test fails instead of hanging.
inline void StartWatchdog() {
  static QTimer watchdog;
  static QWidget* seen = nullptr;
  static int ticks = 0;
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ticks = modal && modal == seen ? ticks + 1 : 0;
    seen = modal;
    if (modal && ticks >= 20) {
      qWarning("closing an unexpected window: %s", qPrintable(modal->windowTitle()));
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  watchdog.start(500);
}

inline QAction* FindAction(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions) {
    if (a->text() == text && !a->menu()) return a;
    if (a->menu())
      if (QAction* found = FindAction(a->menu()->actions(), text)) return found;
  }
  return nullptr;
}

inline QAction* FindAction(QMenuBar* bar, const QString& text) {
  QAction* found = FindAction(bar->actions(), text);
  if (!found) qFatal("no menu item %s", qPrintable(text));
  return found;
}

// The state of a first start in home: the per-user folders point into it and the
// configuration file names directory (empty: none) for spectra, data and output;
// the program's state is reset, ready for a new window. False when the file could
// not be written.
inline bool PrepareFirstStart(const QString& home, const QByteArray& directory) {
  qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
  QDir().mkpath(home + "/data/TarskPlus");
  QFile ini(home + "/data/TarskPlus/TarskPlus.ini");
  if (!ini.open(QIODevice::WriteOnly)) return false;
  ini.write("[Configuration]\r\nDefaultSpectrumDirectory=" + directory + "\r\nDefaultDataDirectory=" + directory +
            "\r\nDefaultOutputDirectory=" + directory + "\r\nHelpFilePath=\r\n");
  ini.close();
  ResetProgramState();
  return true;
}
