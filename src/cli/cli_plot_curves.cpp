// Curves, ranges and title of velmora-cli plot.
#include "cli/cli_messages.h"
#include "cli/cli_plot_curves.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>

#include "app/plot.h"
#include "document/spectrum_table.h"
#include "platform/text_util.h"

namespace {

// An absent option (empty text) succeeds and leaves range->given false.
bool ParseRange(const char* option, const std::string& text, PlotRange* range) {
  if (text.empty()) return true;
  double a = 0, b = 0;
  char tail = 0;
  // The extra %c catches trailing text: "200:300" converts two fields and passes, "200:300nm"
  // converts three and "200" only one, so both are refused. Writing !(a < b) also refuses equal
  // ends and NaN.
  if (sscanf(text.c_str(), "%lf:%lf%c", &a, &b, &tail) != 2 || !(a < b)) {
    CliMessagef("", "%s wants FROM:TO with FROM < TO, not '%s'", option, text.c_str());
    return false;
  }
  *range = {true, a, b};
  return true;
}

bool HasPoints(const SpectrumSlot& s) { return s.x && s.y && s.pointCount > 0; }

}  // namespace

// CLI11 keeps references to these fields, so *options must outlive the parse. The ranges stay text
// here and are checked by ParsePlotRanges.
void AddPlotOptions(CLI::App* app, PlotOptions* options) {
  app->add_option("--title", options->title, "a title above the plot");
  app->add_option("--xrange", options->xrange, "the X range shown")->type_name("FROM:TO");
  app->add_option("--yrange", options->yrange, "the Y range shown")->type_name("FROM:TO");
  app->add_flag("--no-legend", options->noLegend, "no legend below the plot");
  app->add_flag("--summed", options->summed, "also draw the summarized spectrum of a spectrum document");
}

bool ParsePlotRanges(const PlotOptions& options, PlotRange* x, PlotRange* y) {
  // Stops at the first bad range, so one message is shown even when both are wrong.
  return ParseRange("--xrange", options.xrange, x) && ParseRange("--yrange", options.yrange, y);
}

// To be called after each load, with first being the slot count before it; the slots from there on
// are taken as this file's.
void NoteInputSlots(InputSlots* inputs, const std::string& file, int first) {
  std::vector<int> added;
  for (int i = first; i < SpectrumTable.slotCount && i < kMaxSlots; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (i == 0 && SpectrumTable.documentKind == DocumentKind::Spectrum) continue;  // the summarized spectrum
    if ((s.kind == SlotKind::Spectrum || s.kind == SlotKind::OutputCurve) && HasPoints(s)) added.push_back(i);
  }
  // A file that added several spectra keeps their own labels, as one file name for all would make
  // them indistinguishable in the legend.
  if (added.size() == 1)
    CopyText(SpectrumTable.slots[added[0]].label, kTextSize, BaseNameOf(file.c_str(), PathOrigin::ThisSystem).c_str());
  // Pushed even when nothing was added, so that files[i] and slots[i] stay a pair.
  inputs->files.push_back(file);
  inputs->slots.push_back(added);
}

std::vector<int> EachInputsCurves(const InputSlots& inputs, bool summed) {
  std::vector<int> slots;
  if (summed && SpectrumTable.documentKind == DocumentKind::Spectrum && SpectrumTable.slotCount > 0 &&
      HasPoints(SpectrumTable.slots[0]))
    slots.push_back(0);
  for (const std::vector<int>& added : inputs.slots) slots.insert(slots.end(), added.begin(), added.end());
  return slots;
}

void ApplyPlotRanges(const std::vector<int>& slots, const PlotRange& x, const PlotRange& y) {
  // With neither range given the zoom state is left untouched.
  if (!x.given && !y.given) return;
  // Starting from the opposite extremes lets the first curve with points replace all four limits.
  double xmin = kLargestDouble, xmax = -kLargestDouble, ymin = kLargestDouble, ymax = -kLargestDouble;
  for (int slot : slots) {
    const SpectrumSlot& s = SpectrumTable.slots[slot];
    if (!HasPoints(s)) continue;
    if (s.minX < xmin) xmin = s.minX;
    if (s.maxX > xmax) xmax = s.maxX;
    // A negative intensity turns the curve over.
    double a = s.minY * s.multiplier, b = s.maxY * s.multiplier;
    // For minY 2, maxY 5 and multiplier -1, a is -2 and b is -5; taking the smaller and the larger
    // of the two gives -5 to -2, the right way round.
    ymin = std::fmin(ymin, std::fmin(a, b));
    ymax = std::fmax(ymax, std::fmax(a, b));
  }
  // A given range replaces the curves' extent outright, even where it reaches beyond the points.
  if (x.given) {
    xmin = x.from;
    xmax = x.to;
  }
  if (y.given) {
    ymin = y.from;
    ymax = y.to;
  }
  // Without a Y range the curves inside the X range decide it, as in the window.
  PlotYFollowsCurves = y.given ? 0 : 1;
  PlotZoomState = {true, xmin, xmax, ymin, ymax};
}
