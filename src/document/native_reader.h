// The reader of the native spectrum files, data matrices and job outputs, and the
// rows appended to an open data matrix. LoadDocumentFile (files/load_document.h)
// chooses between this reader and the importer.
#pragma once

#include "document/import_result.h"
#include "document/spectrum_table.h"

// Loaded, or Refused (after telling the user, unless preview) when the file names
// no kind: as the last reader it owns every file offered to it.
ImportResult LoadNativeDocument(const char* path, bool preview);
int ReadDataBlock(const char* heading, int columns, int rows, double factor, bool preview);
// Loaded (also when nothing was appended), or Refused after telling the user.
ImportResult AppendDataRows(const char* path);
// The kind the current text's Identifier names (None for another word).
DocumentKind NativeFileKind();

// Blocks of at least this many numbers are read on two threads: the rows from a
// line start near the middle of the rest of the file on a second thread, joined
// in order. The values are the same either way.
extern long long ParallelBlockNumbers;
constexpr long long kDefaultParallelBlockNumbers = 1LL << 20;
