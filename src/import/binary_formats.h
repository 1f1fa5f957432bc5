// The fixed-layout binary instrument files (a header at fixed offsets, then the
// ordinates as 32-bit floats) and the two spectrum streams of compound files.
#pragma once

#include <cstdint>

#include "import/import_common.h"

// Data-mode names of the fixed headers, indexed 0 to 25; "Unknown" outside.
const char* DataModeName(int index);
// Name of a unit code of the newer flat header; null when no entry carries it.
const char* UnitCodeName(uint32_t code);

ImportResult ReadJHeader(const char* path, ImportedSpectrum* out);
ImportResult ReadDollarHeader(const char* path, ImportedSpectrum* out);
ImportResult ReadLsHeader(const char* path, ImportedSpectrum* out);
// The whole compound-file branch: container, the five required streams, decoding.
ImportResult ReadCompoundFileSpectrum(const char* path, ImportedSpectrum* out);
