// Helpers shared by the window tests: slots built from point lists, and queries
// over what the recording canvas drew.
#pragma once

#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "platform/headless/headless_window.h"
#include "test_support.h"

struct Point {
  double x, y;
};

// Fills slot index (and the list) with the points; extremes as a load leaves them.
void MakeSlot(int index, SlotKind kind, const std::vector<Point>& points, const char* label = "curve",
              int shown = 1);
// Slots 0..count-1 of a document of the kind, each a line of seven points.
void MakeDocument(DocumentKind kind, int count);

std::vector<const CanvasOp*> OpsOf(const Canvas& canvas, CanvasOp::Kind kind);
std::vector<const CanvasOp*> TextsAt(const Canvas& canvas, TextAlign align, bool transparent);
const CanvasOp* FindText(const Canvas& canvas, const std::string& text);
// Curve polylines (pen width 2) drawn in colour.
std::vector<const CanvasOp*> CurvesIn(const Canvas& canvas, CanvasColor color);
