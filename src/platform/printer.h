// The printer: the system's print dialog, then one page drawn through a canvas in
// the printer's device units (text measured for the printer).
#pragma once

#include "platform/canvas.h"

struct PrinterPage {
  Canvas* canvas;
  int width, height;  // the printable area in device units
};

// Shows the print dialog, owned by the main window, without page ranges. On OK
// starts a document named documentName with one page and returns true; false
// when the user cancelled or the dialog failed.
bool BeginPrintedPage(const char* documentName, PrinterPage* page);
// Ends the page and the document and releases the printer.
void EndPrintedPage(PrinterPage* page);
