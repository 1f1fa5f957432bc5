// The headless printer and picture files: a scripted print dialog with a
// recording page, and pictures recorded and handed to an installed writer.
#include <deque>
#include <map>

#include "platform/headless/headless_printer.h"
#include "platform/picture.h"
#include "platform/printer.h"

namespace {

struct PrintAnswer {
  bool accept;
  int width, height;
};

// Taken oldest first, one per BeginPrintedPage call.
std::deque<PrintAnswer> answers;
std::vector<headless::PrintedPage> pages;
int dialogCount = 0;
headless::PictureWriter pictureWriter;

headless::TextMeasure textMeasure;
// Holds the format between BeginPicture and FinishPicture, keyed by the address of the canvas.
std::map<const Canvas*, PictureFormat> pictureFormats;

}  // namespace

bool BeginPrintedPage(const char* documentName, PrinterPage* page) {
  // Counted before the answer is looked at, so cancelled dialogs count too; an empty queue acts as
  // a cancel.
  ++dialogCount;
  if (answers.empty()) return false;
  PrintAnswer answer = answers.front();
  answers.pop_front();
  if (!answer.accept) return false;
  // The page is listed at once with an empty canvas. The caller draws on a separate heap canvas,
  // which EndPrintedPage moves into this entry.
  pages.push_back({documentName ? documentName : "", answer.width, answer.height, Canvas{}});
  Canvas* canvas = new Canvas;
  canvas->width = answer.width;
  canvas->height = answer.height;
  *page = {canvas, answer.width, answer.height};
  return true;
}

void EndPrintedPage(PrinterPage* page) {
  if (!page->canvas) return;
  // The drawing goes to the newest entry, so a page must be ended before the next one begins. The
  // check covers a list cleared in between.
  if (!pages.empty()) pages.back().canvas = std::move(*page->canvas);
  delete page->canvas;
  // The null makes a second call for the same page do nothing.
  page->canvas = nullptr;
}

Canvas* BeginPicture(PictureFormat format, int width, int height) {
  if (!pictureWriter || width <= 0 || height <= 0) return nullptr;
  Canvas* canvas = new Canvas;
  canvas->width = width;
  canvas->height = height;
  pictureFormats[canvas] = format;
  // Laid down first, so that whatever the caller draws comes on top of the white.
  CanvasFillRect(canvas, 0, 0, width, height, kWhite);
  return canvas;
}

bool FinishPicture(Canvas* canvas, const char* path) {
  if (!canvas) return false;
  auto format = pictureFormats.find(canvas);
  bool written = format != pictureFormats.end() && pictureWriter &&
                 pictureWriter(*canvas, format->second, canvas->width, canvas->height, path);
  // The entry goes before the canvas is deleted, as a later canvas may get the same address. The
  // canvas is released whether or not the writer succeeded.
  if (format != pictureFormats.end()) pictureFormats.erase(format);
  delete canvas;
  return written;
}

namespace headless {

void QueuePrintAnswer(bool accept, int width, int height) { answers.push_back({accept, width, height}); }
int PrintDialogCount() { return dialogCount; }
std::vector<PrintedPage>& PrintedPages() { return pages; }
void SetPictureWriter(PictureWriter writer) { pictureWriter = std::move(writer); }
void SetTextMeasure(TextMeasure measure) { textMeasure = std::move(measure); }

bool MeasureWithInstalledMeasure(CanvasFont font, const char* utf8, CanvasTextSize* size) {
  // Without an installed measure size is left untouched, and the false tells the caller to measure
  // another way.
  if (!textMeasure) return false;
  *size = textMeasure(font, utf8 ? utf8 : "");
  return true;
}

void ResetPrinter() {
  answers.clear();
  pages.clear();
  dialogCount = 0;
  pictureWriter = nullptr;
  textMeasure = nullptr;
}

}  // namespace headless
