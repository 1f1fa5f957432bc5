// Script and record the headless printer and picture files: the answer of the
// next print dialog, the pages printed, and the writer that turns a recorded
// picture into a file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_window.h"
#include "platform/picture.h"

namespace headless {

// The next print dialog: OK with a page of width x height device units, or
// Cancel. Without an answer the dialog is cancelled.
void QueuePrintAnswer(bool accept, int width = 0, int height = 0);
int PrintDialogCount();
struct PrintedPage {
  std::string documentName;
  int width, height;
  Canvas canvas;  // what was drawn on the page
};
std::vector<PrintedPage>& PrintedPages();

// Writes a recorded picture to a file; returns false when it could not.
using PictureWriter = std::function<bool(const Canvas& recording, PictureFormat format, int width, int height,
                                         const char* path)>;
// Without a writer BeginPicture returns null (this build has no pictures).
void SetPictureWriter(PictureWriter writer);
// Measures text for the recording canvas instead of its fixed metrics (a
// picture writer measures in the font it will draw with); null: fixed metrics.
using TextMeasure = std::function<CanvasTextSize(CanvasFont font, const char* utf8)>;
void SetTextMeasure(TextMeasure measure);
// The recording canvas's hook: false when no measure is installed.
bool MeasureWithInstalledMeasure(CanvasFont font, const char* utf8, CanvasTextSize* size);

// Forgets answers, pages, the writer and the measure.
void ResetPrinter();

}  // namespace headless
