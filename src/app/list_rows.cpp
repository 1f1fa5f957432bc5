// Draws one row of the spectrum list from its slot. The marks are the ballot box
// glyphs of a font that has them (the symbol font of the original is not
// available here); their meaning is the same.
#include "app/list_rows.h"

#include "app/main_window.h"
#include "app/plot.h"
#include "document/spectrum_table.h"

const char* const kMarkShown = "\u2611";        // box with a tick
const char* const kMarkHidden = "\u2610";       // empty box
const char* const kMarkNotDrawable = "\u2612";  // box with a cross

static constexpr CanvasColor kNavy{0, 0, 128};

int ListRowColourIndex(int row) {
  int before = 0;
  for (int s = 0; s < row && s < SpectrumTable.slotCount; ++s)
    if (SpectrumTable.slots[s].shown) before++;
  return (DrawListLead + before) % kCurvePaletteSize;
}

void DrawSpectrumListItem(Canvas* canvas, int row, ListItemAction action, int left, int top, int right, int bottom) {
  if (row < 0 || row >= kMaxSlots) return;
  const SpectrumSlot& slot = SpectrumTable.slots[row];
  if (slot.kind == SlotKind::Empty) return;

  bool current = action != ListItemAction::DrawEntire;
  CanvasColor back = current ? kNavy : kWhite;
  CanvasFillRect(canvas, left, top, right, bottom, back);
  CanvasSetBackgroundColor(canvas, back);
  CanvasSetTextColor(canvas, current ? kWhite : kBlack);
  CanvasSetTextAlign(canvas, TextAlign::Left);

  const char* mark = slot.kind == SlotKind::OutputText ? kMarkNotDrawable : (slot.shown ? kMarkShown : kMarkHidden);
  CanvasSetFont(canvas, CanvasFont::Marks);
  CanvasTextOut(canvas, left, top, mark);
  CanvasSetFont(canvas, CanvasFont::Default);

  CanvasTextOut(canvas, left + 35, top, slot.label);

  if (slot.shown) {
    CanvasFillRect(canvas, left + 14, top + 6, left + 33, top + 10, CurvePalette[ListRowColourIndex(row)]);
  }
  CanvasSetBackgroundColor(canvas, kWhite);
  CanvasSetTextColor(canvas, kBlack);
}
