// Printing: one page with four header lines, the plot of the ticked slots and a
// legend of one coloured line and label per curve.
#pragma once

#include "platform/canvas.h"

// File, "&Print" (105): refuses with a message when nothing is ticked; nothing
// happens when the print dialog is cancelled.
void PrintPlot();
// The legend below a plot: from y = top + ch / 2, one line per slot of the list
// with a stroke in CurvePalette[colours[i] % 22] and the slot's label (ch, cw: the
// height and width of "0" in the canvas's font).
void DrawPlotLegend(Canvas* canvas, int top, int n, const int* slots, const int* colours);
