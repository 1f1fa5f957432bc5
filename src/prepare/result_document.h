// Making the open document hold nothing but the results of a preparation: a
// spectrum document around one result (its summarized spectrum is that
// result), or a data matrix of several. The header, processing log included,
// is kept. Used by velmora-cli process before it saves.
#pragma once

// False when count is below 1 or above the table's room; the document is then unchanged.
bool KeepOnlySlots(const int* slots, int count);

// The window's steps change the open document itself, so that every row stays
// in the unit the header states and the summarized spectrum stays the sum of
// the rows. A step appends its result (see spectrum_ops.h); TakeResultInPlace
// then puts that result where its input was: the input's row takes the
// result's points, HT channel and titles and keeps its tick, its intensity
// becomes `multiplier`, and the result's own row goes (the rows behind it
// move up). Slot 0 of a spectrum document keeps its texts.
void TakeResultInPlace(int target, int result, double multiplier);
// The row's list text after its intensity or titles changed.
void RefreshSlotLabel(int slot);
// The extremes of one slot as a load computes them (intensity applied).
void UpdateSlotExtremes(int slot);
