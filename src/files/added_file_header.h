// Adding spectra to an open document keeps the document's header: the readers
// of instrument files fill the header from the file they read, which is right
// when the file opens a document and wrong when it joins one. A field the
// document leaves empty (or "Unknown") may take the added file's value; the
// user is told which fields were taken, and when an added file states another
// data notation than the document's.
#pragma once

#include <string>

#include "document/spectrum_table.h"

struct AddedFileNotes {
  std::string filled;     // "concentration, cell length (from "b.pcd")", ...
  std::string notations;  // one line per added file that states another notation
};

// After path was loaded into the document whose header was `before`: gives
// back every field `before` stated, keeps what the file gave an empty one,
// and notes both in notes.
void KeepHeaderAfterAdd(const DocumentHeader& before, const char* path, AddedFileNotes* notes);
// One message for all added files, none when there is nothing to say.
void ShowAddedFileNotes(const AddedFileNotes& notes);
