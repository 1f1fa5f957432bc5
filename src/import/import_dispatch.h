// Instrument file import: recognises instrument files by content in the current
// text and reads them into the table.
#pragma once

// Returns 0 or more when the file was an instrument file and was read, a negative
// value when it is not one (the native reader then takes it).
int ImportInstrumentFile(const char* path, bool preview);
