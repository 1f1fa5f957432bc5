// The menu bar follows the kind of the open document.
#pragma once

#include "document/spectrum_table.h"

void ApplyMenuSet(DocumentKind kind);
// The set applied last (None before any).
DocumentKind CurrentMenuSet();
