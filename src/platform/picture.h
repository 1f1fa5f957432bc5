// Picture files of a drawing (PNG, SVG, PDF): a canvas of a chosen size whose
// drawing is written to a file. The program draws with Qt; the headless backend
// hands its recording to a writer that a front end installs (velmora-cli's Qt
// part), and without one it has no pictures.
#pragma once

#include "platform/canvas.h"

enum class PictureFormat { Png, Svg, Pdf };

// A white canvas of width x height device units (pixels at 96 per inch), or null
// when this build cannot make pictures.
Canvas* BeginPicture(PictureFormat format, int width, int height);
// Writes the drawing to path (a complete file or none: a temporary file is
// renamed at the end) and releases the canvas. False when it could not be written.
bool FinishPicture(Canvas* canvas, const char* path);
