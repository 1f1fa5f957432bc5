/*
 * Keeps the last applied kind in one file-local variable; no menu calls happen here.
 */
#include "app/menu_sets.h"

static DocumentKind currentSet = DocumentKind::None;

void ApplyMenuSet(DocumentKind kind) { currentSet = kind; }
DocumentKind CurrentMenuSet() { return currentSet; }
