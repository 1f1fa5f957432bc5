// The secondary-structure job: estimates the fractions of the open document's
// spectrum with a reference set, writes the result as a job output (the measured
// and fitted spectra and the residual as curves, the fractions and the method
// as a text block) and opens that output as the document. Shared by the window's
// dialog and velmora-cli.
#pragma once

#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "prepare/units.h"
#include "secstruct/secstruct_columns.h"
#include "secstruct/secstruct_estimate.h"

struct SecstructRequest {
  std::string reference;   // built-in set name or folder
  SecstructMethod method;
  double from, to;         // range limits, nm; both 0: the whole shared range
  std::string outputFile;  // empty: estimate only, nothing written or opened
  bool unitGiven;          // unit says what the spectrum is in; otherwise its data notation
  CdUnit unit;             //   does, and a notation that names no unit is refused
  SampleParameters sample; // what a conversion to delta epsilon per residue needs
  std::string column;                   // of a data matrix, its title or number; empty: every column
  std::vector<std::string> exclude;     // reference proteins left out
  std::vector<std::string> tableFiles;  // tables of the results (".tsv": tabs, else commas)
  std::string unitHint = "in the dialog's Spectrum unit list";  // where a unit is named, for the refusal
};

// Message boxes of the job carry this caption.
extern const char kSecstructCaption[];

// Writes the output file beside its target and renames it at the end. False when
// it cannot be written, or (*cancelled) when a cancel came before the rename; the
// previous file of that name is then untouched.
bool WriteSecstructOutput(const char* path, const SecstructEstimate& estimate, const ReferenceSet& set,
                          const std::string& spectrumName, const DocumentHeader& header, bool* cancelled);

// The run on the open document. Problems are told in message boxes; a cancelled
// run says nothing and leaves the document as it was. Without a progress of its
// own, the run reports to the job service and stops at its cancel. True when the estimate was made (and the output, if asked
// for, written and opened).
// On a data matrix every column (or the one named) is estimated, and the output
// shows them all; *estimate is then the last column's. results gets every
// column's result, estimated or not.
bool RunSecstructJob(const SecstructRequest& request, SecstructEstimate* estimate = nullptr,
                     const SecstructProgress* progress = nullptr, std::vector<SecstructResult>* results = nullptr);
