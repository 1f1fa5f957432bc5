// What velmora-cli plot draws: each input's own curves, named by their file,
// and the picture's title, ranges and legend as the options give them.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

struct PlotOptions {
  std::string title;
  std::string xrange, yrange;  // "FROM:TO"
  bool noLegend = false;
  bool summed = false;
};
void AddPlotOptions(CLI::App* app, PlotOptions* options);

struct PlotRange {
  bool given = false;
  double from = 0, to = 0;
};
// False after a message when a range is not FROM:TO with FROM < TO.
bool ParsePlotRanges(const PlotOptions& options, PlotRange* x, PlotRange* y);

// The slots each input added to the document, in the order of the inputs.
struct InputSlots {
  std::vector<std::string> files;
  std::vector<std::vector<int>> slots;
};
// Notes the spectra that file added from slot `first` on; a file that added
// one spectrum gives it its file's name in the legend.
void NoteInputSlots(InputSlots* inputs, const std::string& file, int first);
// The curves to draw: the summarized spectrum first when asked for, then every
// input's spectra.
std::vector<int> EachInputsCurves(const InputSlots& inputs, bool summed);
// The zoom of the picture: the ranges given, the other one from the curves.
void ApplyPlotRanges(const std::vector<int>& slots, const PlotRange& x, const PlotRange& y);
