// The one entry every open, preview and reload goes through: the importer takes an
// instrument file, the native reader anything else, and an open data matrix in
// append mode takes the rows of another one.
#pragma once

// -1: nothing loaded (the reason was shown, except in preview).
int LoadDocumentFile(const char* path, bool preview);
