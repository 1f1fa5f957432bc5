// Making the open document hold nothing but the results of a preparation: a
// spectrum document around one result (its summarized spectrum is that
// result), or a data matrix of several. The header, processing log included,
// is kept. Used by velmora-cli process before it saves.
#pragma once

// False when count is below 1 or above the table's room; the document is then unchanged.
bool KeepOnlySlots(const int* slots, int count);
