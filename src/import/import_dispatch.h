// Instrument file import: recognises instrument files by content in the current
// text and reads them into the table.
#pragma once

#include "import/csv_import.h"
#include "import/import_common.h"

// Returns 1 when the file was an instrument file and was read; -1 when it is not
// one (the native reader then takes it) or could not be decoded; -2 when it was
// recognised but refused after telling the user (it needs more slots than the
// table has).
int ImportInstrumentFile(const char* path, bool preview);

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

// Recognition in order of precedence over the current text; for column files
// also gives the separator and the layout.
ImportFormat RecognizeImportFormat(ColumnSeparator* separator, ColumnLayout* layout);

// Shared with the column reader.
// Tells the user (unless preview) that the table has no room for the file; -2.
int RefuseNoRoom(const char* path, bool preview);
// Tells the user once (unless preview) that a file held more points than a slot
// takes: which step the points were thinned with, and any points left out at the
// end (pointsRead of pointsInFile were read).
void WarnPointsLeftOut(const char* path, bool preview, long long pointsInFile, long long pointsRead, int keptEvery);
// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "21st".
void FormatOrdinal(long long n, char* dest, int destSize);
// Stores a decoded spectrum in the slot at slotCount (thinned to fit it), names
// and registers it, and starts a Spectrum document when none was open. 1, or -2
// (no room).
int StoreImportedSpectrum(const char* path, bool preview, const ImportedSpectrum& in);
// Copies the header fields a file stated into the document header.
void CopyHeaderFields(const HeaderFields& h);
// Gives the slot the spectrum's HT channel, or none when the file had none.
void StoreSlotHt(int slot, const ImportedSpectrum& in);
// Makes a Spectrum document of an import started with no document open: slot 0
// becomes the summarized spectrum, fileName the path.
void StartImportedDocument(const char* path, bool preview);
