// The labelled text formats: values follow fixed labels ("File Name :" reports,
// "TITLE" exports, "data_name" files) or sit on fixed lines ("CD611" files).
#pragma once

#include "import/import_common.h"

ImportResult ReadFileNameReport(const char* path, ImportedSpectrum* out);
ImportResult ReadTitleLabels(const char* path, ImportedSpectrum* out);
ImportResult ReadDataNameLabels(const char* path, ImportedSpectrum* out);
ImportResult ReadCd611Lines(const char* path, ImportedSpectrum* out);

// Rows of a text table are laid from index 0 upward, or from the last index
// downward when the file runs its abscissae downward. After reading, a table
// that ended early keeps only the rows it had, moved to the front.
struct RowPlacer {
  int capacity;     // points the spectrum was sized for
  bool downward;
  int rowsRead;
  int Index() const { return downward ? capacity - 1 - rowsRead : rowsRead; }
  bool Full() const { return rowsRead >= capacity; }
};
void FinishRows(const RowPlacer& rows, ImportedSpectrum* out);
