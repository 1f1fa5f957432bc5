// The rows of the spectrum list: a mark telling whether the slot is drawn, the
// slot's label and, for drawn slots, a swatch in the colour of its curve.
#pragma once

#include "platform/canvas.h"

// DrawEntire: a plain row; Select and Focus: the current row (navy).
enum class ListItemAction { DrawEntire, Select, Focus };

// The mark glyphs (UTF-8): ticked, empty, and crossed for rows that cannot be drawn.
extern const char* const kMarkShown;
extern const char* const kMarkHidden;
extern const char* const kMarkNotDrawable;

void DrawSpectrumListItem(Canvas* canvas, int row, ListItemAction action, int left, int top, int right, int bottom);
// The colour index of row's swatch: its position among the drawn curves.
int ListRowColourIndex(int row);
