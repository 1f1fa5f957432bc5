// The spectra of the open document as a table for spreadsheets and scripts:
// a header row (the abscissa with its unit, then each spectrum's name and, for
// a spectrum with an HT channel, its HT), one row per abscissa, every number at
// full precision with "." decimals.
#pragma once

#include <cstdio>
#include <string>

enum class TableKind { Csv, Tsv };

// The kind an output path names by its extension (".csv", ".tsv", any case).
bool TableKindOfPath(const std::string& path, TableKind* kind);
// The abscissa's unit of the open document: as its file states it, else nanometres.
const char* DocumentXUnit();
// Prints the table; false (after a message on standard error) when the document
// holds no spectrum.
bool PrintSpectraTable(FILE* out, TableKind kind);
// Writes the table to path; false after a message.
bool WriteSpectraTable(const std::string& path, TableKind kind);
