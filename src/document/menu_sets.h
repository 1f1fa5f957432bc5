// The menu bar follows the kind of the open document: after "&File" come the
// five popups, each enabled or grayed, and the commands that only make sense for
// the kind are enabled or grayed with them. Loading, closing and the jobs switch
// the set through this, implemented beside it from the menu tables, so the
// document and the jobs never see the menus themselves.
#pragma once

#include "document/spectrum_table.h"

void ApplyMenuSet(DocumentKind kind);
// The set applied last (None before any).
DocumentKind CurrentMenuSet();
