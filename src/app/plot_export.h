// Saving the plot as a picture (PNG, SVG or PDF) at a chosen size: the plot and,
// below it, a legend as the printout has it, drawn by the same DrawPlot.
#pragma once

#include "app/plot.h"
#include "platform/canvas.h"
#include "platform/picture.h"

// The format named by the path's extension (".png", ".svg", ".pdf", any case).
bool PictureFormatOfPath(const char* path, PictureFormat* format);
// White background, the plot of the slots and their legend. A legend that would
// take more than half the height ends with a line "and N more".
void DrawFigure(Canvas* canvas, int width, int height, const PlotCurves& curves);
enum class ExportResult { Written, NoPictures, Failed };
ExportResult ExportPlotFile(const char* path, PictureFormat format, int width, int height, const PlotCurves& curves);

constexpr int kMinFigureSize = 100;
constexpr int kMaxFigureSize = 10000;

// File, "Export plot…": the size dialog, the save chooser, the file.
void ExportPlotCommand();
