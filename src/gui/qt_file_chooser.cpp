// File choosers over QFileDialog with the core's title, filters, preselected
// filter, initial folder and file name, default extension and overwrite question.
// Each filter shows its description alone; its pattern also matches upper-case
// names, and "*.*" matches every file, with or without an extension.
#include <QFileDialog>

#include "gui/qt_backend.h"
#include "platform/file_chooser.h"

namespace {

// Answers one chooser request: the filters are rewritten in Qt's syntax, the dialog is set up from
// the request, and its answer comes back as outcome, path and 1-based filter index. Calls from
// another thread are passed to the UI thread first, and directory requests go to
// ShowDirectoryChooser. QtFilter adds an upper-case twin only where it differs, so "*.txt;*.*"
// becomes "*.txt *.TXT *".
QString QtFilter(const FileFilter& filter) {
  QString pattern = QtText(filter.pattern);
  QStringList patterns;
  for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    QString one = p.trimmed();
    if (one == QStringLiteral("*.*")) one = QStringLiteral("*");
    patterns << one;
    if (one.toUpper() != one) patterns << one.toUpper();
  }
  return QtText(filter.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

FileChooserResult ShowFileChooser(const FileChooserRequest& request) {
  if (FileChooserResult result; ForwardToUiThread([&] { result = ShowFileChooser(request); })) return result;
  if (request.mode == FileChooserMode::Directory) return ShowDirectoryChooser(request);
  QFileDialog dialog(MainWindowWidget());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setObjectName(QStringLiteral("FileChooser"));
  dialog.setWindowTitle(QtText(request.title));
  bool save = request.mode == FileChooserMode::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile
                          : (request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.askBeforeOverwrite);
  if (request.showHidden) dialog.setFilter(dialog.filter() | QDir::Hidden);

  QStringList filters;
  for (int i = 0; i < request.filterCount; ++i) filters << QtFilter(request.filters[i]);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The request counts filters from 1: index 2 selects filters[1], while 0, negative or too
    // large values fall back to the first filter.
    int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
    dialog.selectNameFilter(filters[index - 1]);
  }
  QString extension = QtText(request.defaultExtension);
  if (!extension.isEmpty() && extension != QStringLiteral("*")) dialog.setDefaultSuffix(extension);
  if (request.initialFolder && *request.initialFolder) dialog.setDirectory(QtText(request.initialFolder));
  if (request.initialFileName && *request.initialFileName) {
    QString name = QtText(request.initialFileName);
    QFileInfo info(name);
    // A name that is really a folder opens that folder with nothing preselected. An absolute file
    // name overrides initialFolder, since its directory is set later; a relative one is selected
    // within the directory already set.
    if (info.isDir()) {
      dialog.setDirectory(name);
    } else {
      if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.isAbsolute() ? info.fileName() : name);
    }
  }

  FileChooserResult result{FileChooserOutcome::Cancelled, std::string(), 0, 0};
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
  result.outcome = FileChooserOutcome::Chosen;
  result.path = CoreText(dialog.selectedFiles().first()).toStdString();
  // indexOf gives -1 when there are no filters, which is reported as 1; identical filter strings
  // would report the index of the first.
  int chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  result.filterIndex = chosenFilter >= 0 ? chosenFilter + 1 : 1;
  return result;
}
