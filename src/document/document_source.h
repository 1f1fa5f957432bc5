// Where the open document came from, beyond what its header holds: the importer
// sets it when an instrument file starts a document; CloseDocument clears it.
#pragma once

#include "platform/limits.h"

struct DocumentSourceState {
  // The document was started by an instrument file, which saving must never
  // replace with a native file.
  bool imported;
  // The abscissa's unit as that file states it; empty for native files and for
  // files that state none.
  char xUnit[kTextSize];
};

extern DocumentSourceState DocumentSource;
