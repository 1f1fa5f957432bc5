// The folder chooser: the file dialog in its directory mode, folders only,
// opened on the given folder (or the nearest folder above it that exists).
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "gui/qt_backend.h"
#include "platform/file_chooser.h"

// Runs the folder dialog and turns its answer into a result: a cleaned path with Chosen, or
// Cancelled with an empty path. Before the dialog runs, the requested folder is walked upwards one
// parent at a time until a folder exists, and if none does the dialog keeps its own default
// directory.
FileChooserResult ShowDirectoryChooser(const FileChooserRequest& request) {
  QFileDialog dialog(QApplication::activeWindow() ? QApplication::activeWindow() : MainWindowWidget());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setObjectName(QStringLiteral("DirectoryChooser"));
  dialog.setWindowTitle(QtText(request.title));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QString start = QtText(request.initialFolder);
  while (!start.isEmpty() && !QFileInfo(start).isDir()) {
    QString parent = QFileInfo(QDir::cleanPath(start)).path();
    // A root is its own parent, so without this stop a drive that does not exist would loop
    // forever.
    if (parent == start || parent == QDir::cleanPath(start)) break;
    start = parent;
  }
  if (!start.isEmpty() && QFileInfo(start).isDir()) dialog.setDirectory(start);

  FileChooserResult result{FileChooserOutcome::Cancelled, std::string(), 0, 0};
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
  result.outcome = FileChooserOutcome::Chosen;
  result.path = CoreText(QDir::cleanPath(dialog.selectedFiles().first())).toStdString();
  result.filterIndex = 1;
  return result;
}
