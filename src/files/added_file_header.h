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
  std::string notations;  // one line per added file whose notation names no unit to compare
  std::string refused;    // one line per file taken out again: it is in another unit
};

// After path was loaded into the document whose header was `before`: gives
// back every field `before` stated, keeps what the file gave an empty one,
// and notes both in notes.
void KeepHeaderAfterAdd(const DocumentHeader& before, const char* path, AddedFileNotes* notes);
// A file whose data are in another unit than the document's would be summed
// and analysed as if in the document's: what path added (the slots from
// slotsBefore on) is taken out again, the header is `before` again, and the
// file is noted. True when it was taken out.
bool TakeOutFileInOtherUnit(const DocumentHeader& before, int slotsBefore, const char* path, AddedFileNotes* notes);
// Loads path into the open document by the two rules above; true when its
// spectra stay in the document.
bool AddFileToDocument(const char* path, AddedFileNotes* notes);
// One message for all added files, none when there is nothing to say.
void ShowAddedFileNotes(const AddedFileNotes& notes);
