// Storing what the readers decoded: every reader returns its spectra, and only
// these functions put them into the table. One spectrum fills the slot at
// slotCount and starts a Spectrum document when none was open; several make a
// data matrix with no document open and are added to the open document
// otherwise. A preview shows a file of one spectrum only.
#pragma once

#include <vector>

#include "document/import_result.h"
#include "import/import_common.h"

// Stores a decoded spectrum in the slot at slotCount (thinned to fit it), names
// and registers it, and starts a Spectrum document when none was open. Refused
// (after telling the user) when the table has no room; NotMine when no slot
// could be allocated.
ImportResult StoreImportedSpectrum(const char* path, bool preview, const ImportedSpectrum& in);
// Several spectra go to consecutive slots; one goes through StoreImportedSpectrum.
// fileDescribesMatrix: whether a data matrix the file starts takes the header
// fields of its first spectrum (column files describe no sample: the new
// matrix keeps its header as it was).
ImportResult StoreImportedSpectra(const char* path, bool preview, const std::vector<ImportedSpectrum>& spectra,
                                  bool fileDescribesMatrix);
// The data notation the last stored file stated ("" when it stated none),
// whatever the open document did with its header: an added file is compared
// with the document by it. ForgetStoredNotation clears it before a load.
const char* LastStoredNotation();
void ForgetStoredNotation();
// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "21st".
void FormatOrdinal(long long n, char* dest, int destSize);
