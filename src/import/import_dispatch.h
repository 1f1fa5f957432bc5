// Instrument file import: recognises instrument files by content in the current
// text and reads them into the table.
#pragma once

#include "document/import_result.h"
#include "import/csv_import.h"
#include "import/import_common.h"

// Loaded when the file was an instrument file and was read; NotMine when it is
// not one (the native reader then takes it) or could not be decoded; Refused
// when it was recognised but refused after telling the user (it needs more slots
// than the table has).
ImportResult ImportInstrumentFile(const char* path, bool preview);

enum class ImportFormat {
  None,
  CompoundFile,
  FileNameReport,
  TitleLabels,
  LsHeader,
  DollarHeader,
  JHeader,
  DataNameLabels,
  Cd611Lines,
  JcampDx,
  SeparatedColumns,
  BlankColumns,
  // Recognised only when none of the above holds, so no file read before changes.
  Pcddb,
  ProDataCsv,
  DescribedColumns,
};

// Of a current text that is the first bytes of a longer file: false when no
// instrument format can be what follows. The signatures at the start decide as
// on the whole file; the JCAMP-DX label must be among these bytes; a column
// layout must hold on every line they complete, its first line showing a
// separator, and a described layout must not be ruled out by them.
bool MayBeInstrumentFile();
// Recognition in order of precedence over the current text; for column files
// also gives the separator and the layout.
ImportFormat RecognizeImportFormat(ColumnSeparator* separator, ColumnLayout* layout);
