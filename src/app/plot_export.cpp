// Saving the plot as a picture file. The figure is the screen's plot with the
// printout's legend below it; its size is asked for first and remembered in the
// settings store.
#include "app/plot_export.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "app/plot.h"
#include "app/printing.h"
#include "app/startup_settings.h"
#include "document/spectrum_table.h"
#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "resources/export_plot_dialog.h"
#include "settings/app_settings.h"

namespace {

constexpr const char* kCaption = "Export plot";

// The initial values are what StoredSize falls back on for a side that has no usable stored value.
struct FigureSize {
  int width = 1200, height = 800;
};

void ShowExportError(const char* text) {
  ShowMessageBox(text, kCaption, MessageButtons::Ok, MessageIcon::Error, MessageOwner::MainWindow);
}

// Accepts the control's text only as one whole number within kMinFigureSize and kMaxFigureSize; on
// false *value keeps what it had.
bool ReadSize(Dialog* dialog, int id, int* value) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  int v;
  char extra;
  // The %c catches anything after the number: "800" converts one item and passes, while "800px"
  // and "12.5" convert two and are refused. Empty text converts none, and v is not looked at then.
  if (sscanf(text, "%d%c", &v, &extra) != 1 || v < kMinFigureSize || v > kMaxFigureSize) return false;
  *value = v;
  return true;
}

// Works on the caller's FigureSize, passed as the dialog's context. The dialog ends with 1 once a
// size is accepted and with 0 on control 2; ExportPlotCommand goes on only after a 1.
bool ExportSizeDialog(Dialog* dialog, const DialogEvent& event) {
  auto* size = static_cast<FigureSize*>(DialogContext(dialog));
  char text[32];
  switch (event.kind) {
    case DialogEventKind::Open:
      FormatText(text, sizeof text, "%d", size->width);
      SetControlText(dialog, kExportWidthEdit, text);
      FormatText(text, sizeof text, "%d", size->height);
      SetControlText(dialog, kExportHeightEdit, text);
      return true;
    case DialogEventKind::Command:
      if (event.controlId == 1) {
        // Both fields go into a copy first, so a good width beside a bad height leaves the
        // caller's size unchanged. After a refusal the dialog is not ended and the entry can be
        // corrected.
        FigureSize chosen;
        if (!ReadSize(dialog, kExportWidthEdit, &chosen.width) || !ReadSize(dialog, kExportHeightEdit, &chosen.height)) {
          ShowExportError("Width and height must be whole numbers of pixels from 100 to 10000.");
          return true;
        }
        *size = chosen;
        EndDialog(dialog, 1);
        return true;
      }
      if (event.controlId == 2) {
        EndDialog(dialog, 0);
        return true;
      }
      return false;
    case DialogEventKind::Help:
    case DialogEventKind::Close:
      return false;
  }
  return false;
}

const FileFilter kPictureFilters[] = {
    {"PNG image (*.png)", "*.png"},
    {"SVG drawing (*.svg)", "*.svg"},
    {"PDF document (*.pdf)", "*.pdf"},
};
// Same order as kPictureFilters and as kFormats in PictureFormatOfPath, because an index into one
// is used for the others. A new format needs the same position in all three, and the literal
// counts of 3 must grow with them.
const char* const kPictureExtensions[] = {"png", "svg", "pdf"};

void StoreSize(const FigureSize& size) {
  SettingsWriteDword(kSettingsKey, "PlotExportWidth", static_cast<uint32_t>(size.width));
  SettingsWriteDword(kSettingsKey, "PlotExportHeight", static_cast<uint32_t>(size.height));
}

// Each side is checked on its own, so a stored 50 by 600 gives 1200 by 600. The range is tested
// before the cast, so a huge unsigned value is rejected instead of turning negative.
FigureSize StoredSize() {
  FigureSize size;
  uint32_t w, h;
  if (SettingsReadDword(kSettingsKey, "PlotExportWidth", &w) && w >= kMinFigureSize && w <= kMaxFigureSize)
    size.width = static_cast<int>(w);
  if (SettingsReadDword(kSettingsKey, "PlotExportHeight", &h) && h >= kMinFigureSize && h <= kMaxFigureSize)
    size.height = static_cast<int>(h);
  return size;
}

}  // namespace

bool PictureFormatOfPath(const char* path, PictureFormat* format) {
  const char* dot = path ? strrchr(path, '.') : nullptr;
  // A slash after the last dot means the dot belongs to a folder, as in "/data.v2/plot", and the
  // name itself has no extension.
  if (!dot || strchr(dot, '/')) return false;
  static const PictureFormat kFormats[] = {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf};
  for (int i = 0; i < 3; ++i) {
    if (strcasecmp(dot + 1, kPictureExtensions[i]) == 0) {
      *format = kFormats[i];
      return true;
    }
  }
  return false;
}

void DrawFigure(Canvas* canvas, int width, int height, const PlotCurves& curves) {
  int n = static_cast<int>(curves.slots.size());
  CanvasFillRect(canvas, 0, 0, width, height, kWhite);
  int lineHeight = CanvasTextExtent(canvas, "0").height;
  // The height is a divisor below, so it must not be zero.
  if (lineHeight <= 0) lineHeight = 1;
  // The legend keeps to the lower half, so the plot never shrinks below half the figure.
  int legendLines = curves.legend ? n : 0;
  // The legend needs one line more than it has curves: DrawPlotLegend starts half a line down, and
  // the other half stays free below it.
  bool cut = curves.legend && (n + 1) * lineHeight > height / 2;
  // Two lines are held back, one for that spacing and one for the "and N more" text. With height
  // 800, lines of 16 and 30 curves, 31 * 16 = 496 exceeds 400, so 400 / 16 - 2 = 23 curves are
  // listed, bottom is 800 - 16 * 25 = 400 and the text says "and 7 more".
  if (cut) legendLines = height / 2 / lineHeight - 2;
  if (legendLines < 0) legendLines = 0;
  int bottom = height - lineHeight * (legendLines + (cut ? 2 : 1));
  int top = 0;
  if (!curves.title.empty()) {
    CanvasSetTextAlign(canvas, TextAlign::Center);
    CanvasTextOut(canvas, width / 2, lineHeight / 2, curves.title.c_str());
    CanvasSetTextAlign(canvas, TextAlign::Left);
    top = 2 * lineHeight;
  }
  DrawPlot(canvas, {0, top, width, bottom}, n, curves.slots.data(), curves.colours.data());
  // Called even with no legend lines, since it also sets the left alignment that the text drawn
  // below relies on.
  DrawPlotLegend(canvas, bottom, legendLines, curves.slots.data(), curves.colours.data());
  if (cut) {
    char more[64];
    FormatText(more, sizeof more, "and %d more", n - legendLines);
    CanvasTextSize zero = CanvasTextExtent(canvas, "0");
    CanvasTextOut(canvas, 6 * zero.width, bottom + lineHeight / 2 + legendLines * lineHeight, more);
  }
}

// The path is used only at the end, by FinishPicture; when no canvas can be had, the function
// returns before that.
ExportResult ExportPlotFile(const char* path, PictureFormat format, int width, int height, const PlotCurves& curves) {
  Canvas* canvas = BeginPicture(format, width, height);
  if (!canvas) return ExportResult::NoPictures;
  DrawFigure(canvas, width, height, curves);
  return FinishPicture(canvas, path) ? ExportResult::Written : ExportResult::Failed;
}

void ExportPlotCommand() {
  PlotCurves curves = ShownPlotCurves();
  if (curves.slots.empty()) {
    ShowExportError("No spectrum selected");
    return;
  }
  FigureSize size = StoredSize();
  if (RunDialog(kExportPlotDialogTemplate, ExportSizeDialog, &size) != 1) return;
  // Stored before the file chooser opens, so the size is remembered even if the chooser is then
  // cancelled.
  StoreSize(size);

  char base[kTextSize], name[kTextSize];
  BaseNameOf(SpectrumTable.header.fileName, base, sizeof base);
  FormatText(name, sizeof name, "%s.png", base[0] ? base : "plot");
  FileChooserRequest request{};
  request.mode = FileChooserMode::Save;
  request.title = kCaption;
  request.filters = kPictureFilters;
  request.filterCount = 3;
  request.filterIndex = 1;
  request.defaultExtension = "png";
  request.initialFolder = AppSettings.DataDirectory;
  request.initialFileName = name;
  request.askBeforeOverwrite = true;
  FileChooserResult chosen = ShowFileChooser(request);
  if (chosen.outcome != FileChooserOutcome::Chosen) return;

  // A name without a picture extension takes the one of the filter in force.
  std::string path = chosen.path;
  PictureFormat format;
  // A known extension typed by the user wins over the chosen filter. Otherwise the filter's is
  // appended, not substituted: "run.v2" under the second filter becomes "run.v2.svg". The second
  // call then sets format, which the first left unset.
  if (!PictureFormatOfPath(path.c_str(), &format)) {
    // Filter indexes count from 1; one outside the list falls back to PNG.
    int filter = chosen.filterIndex >= 1 && chosen.filterIndex <= 3 ? chosen.filterIndex : 1;
    path += std::string(".") + kPictureExtensions[filter - 1];
    PictureFormatOfPath(path.c_str(), &format);
  }
  ExportResult result = ExportPlotFile(path.c_str(), format, size.width, size.height, curves);
  if (result != ExportResult::Written) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't write file: %s.", path.c_str());
    ShowExportError(text);
  }
}
