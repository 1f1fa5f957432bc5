// The secondary-structure estimate of several spectra at once: every column of
// a data matrix (or the one named), with a table of the results that a
// spreadsheet opens and a job output that shows each column's fit.
#pragma once

#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "secstruct/reference_set.h"
#include "secstruct/secstruct_estimate.h"

// One spectrum to estimate, as the document holds it.
struct SecstructInput {
  std::string name;    // column title of a matrix, the file's name for a spectrum document
  bool column;         // taken from a data matrix
  std::vector<double> x, y;
  bool deviation = false;  // the standard deviation beside an average ("<title> SD"), not a spectrum
};

// The estimate of one input, or why there is none.
struct SecstructResult {
  std::string name;
  bool column;
  bool estimated;
  SecstructEstimate estimate;
  std::string error;
};

// The spectrum of the open document: the summarized spectrum of a spectrum
// document, otherwise its last spectrum (multiplier applied). False when the
// document holds no spectrum of two points or more.
bool TakeDocumentSpectrum(std::vector<double>* x, std::vector<double>* y, std::string* name);

// The spectra of the open document: a data matrix gives every column, or only
// the one column names (its title, any case, or its number from 1); another
// document its one spectrum (see TakeDocumentSpectrum), and then column must be
// empty. False with a message when there is nothing to estimate. Of every
// column, the standard deviation that an average keeps beside it is marked.
bool TakeDocumentSpectra(const std::string& column, std::vector<SecstructInput>* inputs, std::string* error);

// Writes the table: a header line "name", the classes, "NRMSD", "scale",
// "warnings", and a line per result; tab-separated when the path ends in
// ".tsv", comma-separated (fields quoted where needed) otherwise. False when it
// cannot be written.
bool WriteSecstructTable(const char* path, const std::vector<SecstructResult>& results, const ReferenceSet& set);

// The job output of several results: measured and fitted curves per estimated
// column, and a text block with the table and the warnings. As
// WriteSecstructOutput for *cancelled.
bool WriteSecstructColumnsOutput(const char* path, const std::vector<SecstructResult>& results,
                                 const ReferenceSet& set, const std::string& source, const DocumentHeader& header,
                                 bool* cancelled);
