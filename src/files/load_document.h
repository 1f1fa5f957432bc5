// The one entry every open, preview and reload goes through: the importer takes an
// instrument file, the native reader anything else, and an open data matrix in
// append mode takes the rows of another one.
#pragma once

#include "document/import_result.h"
#include "document/spectrum_table.h"

// Loaded, or Refused: nothing loaded, and the reason was shown (except in
// preview). No reader is left to hand a file on to, so NotMine never comes back.
ImportResult LoadDocumentFile(const char* path, bool preview);
// The data notation the file that LoadDocumentFile read last states ("" when
// it states none), also when the open document kept its own header.
const char* LastLoadedFileNotation();
// The kind of document the file that LoadDocumentFile read last makes when it
// is opened alone, also when it was added to an open document: its Identifier
// for a native file; for an instrument file a data matrix when it held several
// spectra. None after a refusal.
DocumentKind LastLoadedFileKind();

// The message format (one %s for the path) for a text no reader can take
// whatever its kind: nothing but blanks, or a native file's first lines cut
// short. Null when the text has something to read.
const char* EmptyOrCutShortMessage(const char* data, int size);
// Shows the message and returns true for such a file, before anything is
// closed to make room for it.
bool RefuseEmptyOrCutShortFile(const char* path);
