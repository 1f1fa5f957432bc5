// What a desktop expects of the window beyond the original: files dropped on it
// open (or join the open data matrix), and its size and position come back at
// the next start.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "app/file_drop.h"
#include "gui/qt_backend.h"
#include "platform/limits.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kWindowKey = "SOFTWARE\\Orvane\\TarskPlus\\Window";

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(CoreText(url.toLocalFile()).toStdString());
  return paths;
}

}  // namespace

void VelmoraWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void VelmoraWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Opened once the drop has ended, as a menu command is: the save question may
  // open a modal box, which must not run inside the drag and drop.
  QMetaObject::invokeMethod(this, [paths] { DropFiles(paths); }, Qt::QueuedConnection);
}

void RestoreWindowGeometry(QWidget* window) {
  char text[kTextSize];
  if (!SettingsReadString(kWindowKey, "Geometry", text, sizeof text)) return;
  window->restoreGeometry(QByteArray::fromBase64(QByteArray(text)));
}

void StoreWindowGeometry(const QWidget* window) {
  QByteArray geometry = window->saveGeometry().toBase64();
  SettingsWriteString(kWindowKey, "Geometry", geometry.constData());
}
