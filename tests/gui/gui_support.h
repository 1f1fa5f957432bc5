// Helpers for driving the real window under the offscreen platform: play the
// user on the next modal window, close windows nobody expected, find menu items.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/program_state.h"

// Plays the user on the next modal window of type T: action runs once the window
// is shown and is repeated until the window has closed (a busy machine may show
// the window before it can take the input).
template <typename T>
void WhenModal(std::function<void(T*)> action) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll]() {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w->isVisible()) {
      action(w);
      if (!w->isVisible()) return;
    }
    QTimer::singleShot(20, *poll);
  };
  QTimer::singleShot(20, *poll);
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
