// Storing the spectra of a file that holds several (repeats, temperatures,
// columns) as the column reader does: with no document open, several spectra
// make a data matrix and one spectrum a spectrum document; otherwise they are
// added to the open document. A preview shows a file of one spectrum only.
#pragma once

#include <vector>

#include "import/import_common.h"

// 1 when stored, -2 after telling the user that the table has no room.
int StoreImportedSpectra(const char* path, bool preview, const std::vector<ImportedSpectrum>& spectra);
