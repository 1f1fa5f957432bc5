// Data files of the Protein Circular Dichroism Data Bank: a fixed-width header
// (label in columns 1-60, value from column 61) and a DATA block whose heading
// names its columns, followed by a CALIBRATION block and "PCDDB-END".
#pragma once

#include "import/import_common.h"

// The file starts with "PCDDB DATA FILE".
bool IsPcddbFile();
// The "Final" column as the spectrum and the "HT" column as its HT channel;
// protein name, concentration, path length, buffer and the units of the
// processed data into the header, the entry's and PDB's ids into the
// annotation. NotMine (through RejectImport) without a DATA block holding a Final column.
ImportResult ReadPcddbFile(const char* path, ImportedSpectrum* out);
