// The X-axis settings dialog IDD_XAXIS_DIALOG: the unit text and its direction,
// the list of known units, the automatic unit and the automatic or fixed X range.
#pragma once

#include "platform/dialogs.h"

// Options, "X-Axis settings" (134): the dialog, modal.
void XAxisSettingsCommand();
// The procedure. Add and Remove change the unit list in the store at once; OK
// writes the unit, direction, automatic unit, automatic scale and the range texts
// as typed; Cancel writes nothing (but edits of the range already changed the
// range in memory).
bool XAxisSettingsDialog(Dialog* dialog, const DialogEvent& event);
