// Printing the plot. The page is drawn in the printer's own units with its font,
// by the same DrawPlot as the screen. A portrait page is used in its upper half
// only, so the printout keeps the plot's landscape shape.
#include "app/printing.h"

#include <vector>

#include "app/plot.h"
#include "document/spectrum_table.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/text_util.h"

namespace {

// One header line at y; returns its height.
int HeaderLine(Canvas* canvas, int y, const char* text) {
  CanvasTextOut(canvas, 0, y, text);
  return CanvasTextExtent(canvas, text).height;
}

// Lays the page out from both ends: the header lines push y down from the top, the legend's height
// is taken off the bottom, and the plot gets what remains between.
void DrawPage(Canvas* canvas, int pageWidth, int pageHeight, const PlotCurves& list) {
  const DocumentHeader& h = SpectrumTable.header;
  char line[kTextSize];
  CanvasSetTextAlign(canvas, TextAlign::Left);
  int y = 0;
  FormatText(line, sizeof line, "Filename: %s,       Owner: %s", h.fileName, h.owner);
  y += HeaderLine(canvas, y, line);
  FormatText(line, sizeof line, "Solvent: %s       Concentration: %s", h.solvent, h.concentration);
  y += HeaderLine(canvas, y, line);
  FormatText(line, sizeof line, "Substance: %s", h.substance);
  y += HeaderLine(canvas, y, line);
  FormatText(line, sizeof line, "Annotation: %s", h.annotation);
  int lastHeight = HeaderLine(canvas, y, line);
  y += lastHeight;

  int n = static_cast<int>(list.slots.size());
  // One line per curve plus one for the half-line gaps around the legend. With a height of 3000,
  // lines of 100 and 4 curves, bottom is 2500 and the labels start at 2550.
  int bottom = pageHeight - lastHeight * (n + 1);
  DrawPlot(canvas, {0, y, pageWidth, bottom}, n, list.slots.data(), list.colours.data());
  DrawPlotLegend(canvas, bottom, n, list.slots.data(), list.colours.data());
}

}  // namespace

void DrawPlotLegend(Canvas* canvas, int top, int n, const int* slots, const int* colours) {
  CanvasTextSize zero = CanvasTextExtent(canvas, "0");
  int cw = zero.width, ch = zero.height;
  int y = top + ch / 2;
  CanvasSetTextAlign(canvas, TextAlign::Left);
  for (int i = 0; i < n; ++i) {
    // Pen width and stroke position follow the text height, so the legend scales with screen,
    // picture or printer units. For ch = 16 the pen is 5 wide and runs 5 below y.
    CanvasSetPen(canvas, PenStyle::Solid, ch / 3, CurvePalette[colours[i] % kCurvePaletteSize]);
    int strokeY = static_cast<int>(y + ch / 3.0);
    CanvasLine(canvas, 0, strokeY, 5 * cw, strokeY);
    // A slot number outside the table gets its stroke but no label, and still takes up its line.
    if (slots[i] >= 0 && slots[i] < kMaxSlots) CanvasTextOut(canvas, 6 * cw, y, SpectrumTable.slots[slots[i]].label);
    y += ch;
  }
  // The thick coloured pen must not carry over into whatever is drawn next on this canvas.
  CanvasSetPen(canvas, PenStyle::Solid, 1, kBlack);
}

void PrintPlot() {
  PlotCurves list = TickedPlotCurves();
  if (SpectrumTable.slotCount == 0 || list.slots.empty()) {
    ShowMessageBox("No spectrum selected", "Printing", MessageButtons::Ok, MessageIcon::Error,
                   MessageOwner::MainWindow);
    return;
  }
  PrinterPage page{};
  if (!BeginPrintedPage(SpectrumTable.header.fileName, &page)) return;
  // On a portrait page, 4800 by 6800 say, only the upper 3400 are passed on; a landscape or square
  // page is used whole.
  int height = page.height > page.width ? page.height / 2 : page.height;
  DrawPage(page.canvas, page.width, height, list);
  EndPrintedPage(&page);
}
