// velmora: the program. Creates the application and the main window, runs the
// start-up and the event loop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/file_drop.h"
#include "app/main_window.h"
#include "gui/qt_backend.h"
#include "platform/main_window.h"
#include "velmora_version.h"

int main(int argc, char** argv) {
  if (argc == 2 && (strcmp(argv[1], "--version") == 0 || strcmp(argv[1], "-v") == 0)) {
    printf("velmora %s\n", VELMORA_VERSION);
    return 0;
  }
  if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    printf("Usage: velmora [FILE...]\n"
           "Opens the files named as if dropped on the window: the first opens, the others join it.\n"
           "velmora --version prints the version; velmora-cli --help lists the batch commands.\n");
    return 0;
  }
  QApplication app(argc, argv);
  // The application object set the process locale from the environment; every
  // number is read and written with the C library's conversions of the C locale.
  setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  VelmoraWindow window;
  SetMainWindowCaption(kProgramCaption);
  if (StartProgram() != 0) return -1;
  // Files named on the command line (or by the desktop's "Open with") open as
  // files dropped on the window do: the first opens, the others join it.
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i)
    files.push_back(QFile::encodeName(QDir::current().absoluteFilePath(QFile::decodeName(argv[i]))).toStdString());
  if (!files.empty()) QTimer::singleShot(0, [files] { DropFiles(files); });
  return app.exec();
}
