// velmora: the program. Creates the application and the main window, runs the
// start-up and the event loop.
#include <QApplication>
#include <clocale>

#include "app/main_window.h"
#include "platform/main_window.h"
#include "platform/qt/qt_backend.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The application object set the process locale from the environment; every
  // number is read and written with the C library's conversions of the C locale.
  setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  VelmoraWindow window;
  SetMainWindowCaption(kProgramCaption);
  if (StartProgram() != 0) return -1;
  return app.exec();
}
