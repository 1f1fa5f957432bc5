// Printing through the system's print dialog. The printer keeps its choices
// (printer, file, orientation) between prints; "Print to File (PDF)" works on a
// machine without any printer. The page is drawn at 96 units per inch, so line
// widths and text sizes look as they do on the screen.
#include <QPrintDialog>
#include <QPrinter>
#include <map>
#include <memory>

#include "gui/qt_backend.h"
#include "platform/printer.h"

namespace {

QPrinter& ThePrinter() {
  static QPrinter printer(QPrinter::ScreenResolution);
  return printer;
}

}  // namespace

bool BeginPrintedPage(const char* documentName, PrinterPage* page) {
  QPrinter& printer = ThePrinter();
  QPrintDialog dialog(&printer, MainWindowWidget());
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  if (dialog.exec() != QDialog::Accepted) return false;
  printer.setDocName(QtText(documentName));
  auto* canvas = new Canvas;
  canvas->ownPainter = std::make_unique<QPainter>();
  if (!canvas->ownPainter->begin(&printer)) {
    // The document could not be started: as the original, nothing is reported.
    delete canvas;
    return false;
  }
  InitCanvas(canvas, canvas->ownPainter.get(), &printer);
  *page = {canvas, printer.width(), printer.height()};
  return true;
}

void EndPrintedPage(PrinterPage* page) {
  if (!page->canvas) return;
  page->canvas->ownPainter->end();
  delete page->canvas;
  page->canvas = nullptr;
}
