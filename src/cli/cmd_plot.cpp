// velmora-cli plot: opens files as the program does and saves the plot as a
// picture, drawn by the program's own plot and legend code; without a display.
// The curves are the spectra of each input, a single spectrum named by its file
// (the summarized spectrum of a spectrum document only with --summed); a single
// matrix or output shows what the window shows after opening (the first row and
// the ticked slots); --all draws every curve of the document.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/plot.h"
#include "app/plot_export.h"
#include "cli/cli_messages.h"
#include "cli/cli_plot_curves.h"
#include "cli/cli_settings.h"
#include "cli/cli_streams.h"
#include "cli/commands.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "files/file_commands.h"
#include "files/load_document.h"
#include "settings/app_settings.h"

namespace {

// What the window draws right after Open: the first row (in black) of a spectrum
// or data document, then every ticked slot.
std::vector<int> SlotsShownAfterOpen() {
  std::vector<int> slots;
  DocumentKind kind = SpectrumTable.documentKind;
  if ((kind == DocumentKind::Spectrum || kind == DocumentKind::Data) && SpectrumTable.slotCount > 0) slots.push_back(0);
  for (int s = 0; s < SpectrumTable.slotCount && s < kMaxSlots; ++s)
    if (SpectrumTable.slots[s].shown) slots.push_back(s);
  return slots;
}

std::vector<int> EveryCurve() {
  std::vector<int> slots;
  for (int s = 0; s < SpectrumTable.slotCount && s < kMaxSlots; ++s) {
    const SpectrumSlot& slot = SpectrumTable.slots[s];
    if (slot.kind != SlotKind::Empty && slot.kind != SlotKind::OutputText && slot.pointCount > 0) slots.push_back(s);
  }
  return slots;
}

}  // namespace

int RunPlotCommand(int argc, char** argv) {
  CLI::App app{"Open files and save the plot as a picture (PNG, SVG or PDF)", "velmora-cli plot"};
  std::vector<std::string> files;
  std::string output;
  int width = 1200, height = 800;
  bool all = false, ht = false;
  app.add_option("FILE", files, "files to open; the first opens the document, later ones add their curves")
      ->required();
  app.add_option("-o,--output", output, "picture to write: *.png, *.svg or *.pdf")->required();
  // The range goes into the help text, so that the value shows as INT alone.
  const std::string sizes = std::to_string(kMinFigureSize) + " to " + std::to_string(kMaxFigureSize);
  app.add_option("--width", width, "width in pixels, " + sizes + " (96 to the inch in SVG and PDF)")
      ->check(CLI::Range(kMinFigureSize, kMaxFigureSize).description(""));
  app.add_option("--height", height, "height in pixels, " + sizes)
      ->check(CLI::Range(kMinFigureSize, kMaxFigureSize).description(""));
  app.add_flag("--all", all, "draw every curve of the document, not only those shown after opening");
  app.add_flag("--ht", ht, "draw the HT channel of the curves that have one on a second axis");
  PlotOptions plotOptions;
  AddPlotOptions(&app, &plotOptions);
  AddQuietFlag(&app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }
  PictureFormat format;
  if (!PictureFormatOfPath(output.c_str(), &format)) {
    CliMessagef("", "the output must end in .png, .svg or .pdf (got '%s')", output.c_str());
    return 2;
  }

  PlotRange xrange, yrange;
  if (!ParsePlotRanges(plotOptions, &xrange, &yrange)) return 2;
  ReadUserSettingsReadOnly();
  InputSlots inputSlots;
  CliMessageFile about(files);
  bool refused = OpenDocumentPath(files[0].c_str()) != ImportResult::Loaded;
  NoteInputSlots(&inputSlots, files[0], 0);
  if (!refused && files.size() > 1) {
    for (size_t i = 1; i < files.size(); ++i) {
      int before = SpectrumTable.slotCount;
      CliMessageFile one(files[i]);
      if (LoadDocumentFile(files[i].c_str(), false) != ImportResult::Loaded) refused = true;
      NoteInputSlots(&inputSlots, files[i], before);
    }
    SortSlotPoints();
    if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
    if (AppSettings.XAxisAutoUnit) ApplyAutomaticUnit();
  }
  if (SpectrumTable.documentKind == DocumentKind::None) return 1;

  PlotShowHt = ht ? 1 : 0;
  std::vector<int> slots = all ? EveryCurve() : SlotsShownAfterOpen();
  if (!all && (files.size() > 1 || SpectrumTable.documentKind == DocumentKind::Spectrum))
    slots = EachInputsCurves(inputSlots, plotOptions.summed);
  if (slots.empty()) {
    CliMessage("", "the document has no curve to draw");
    return 1;
  }
  PlotCurves curves;
  curves.slots = slots;
  for (size_t i = 0; i < slots.size(); ++i) curves.colours.push_back(static_cast<int>(i % kCurvePaletteSize));
  curves.title = plotOptions.title;
  curves.legend = !plotOptions.noLegend;
  ApplyPlotRanges(slots, xrange, yrange);
  switch (ExportPlotFile(output.c_str(), format, width, height, curves)) {
    case ExportResult::Written:
      PrintWrittenPath(output);
      return refused ? 1 : 0;
    case ExportResult::NoPictures:
      CliMessage("", "this build cannot draw pictures (it was built without Qt)");
      return 1;
    case ExportResult::Failed:
      break;
  }
  CliMessagef(output, "Can't write file: %s.", output.c_str());
  return 1;
}
