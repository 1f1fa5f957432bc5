// "ProDataCSV" exports of Chirascan instruments: a header of "Key: value" and
// "#Key: value" lines, then after "Data:" one block per measured property. A
// block opens with its dimensions ("Wavelength," or "Wavelength,Repeat"), the
// property's name and, for two dimensions, a row of the second dimension's
// values after an empty cell; then one row per wavelength.
#pragma once

#include <vector>

#include "import/import_common.h"

bool IsProDataCsvFile();  // the file starts with "ProDataCSV"
// One spectrum per column of the CircularDichroism block (per repeat or
// temperature), each with the HV block's matching column as its HT channel.
// NotMine (through RejectImport) without a CircularDichroism block of numbers.
ImportResult ReadProDataCsv(const char* path, std::vector<ImportedSpectrum>* out);
