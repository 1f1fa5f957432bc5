// The secondary-structure job: estimates the fractions of the open document's
// spectrum with a reference set, writes the result as a job output (the measured
// and fitted spectra and the residual as curves, the fractions and the method
// as a text block) and opens that output as the document. Shared by the window's
// dialog and velmora-cli.
#pragma once

#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "secstruct/secstruct_estimate.h"

struct SecstructJobRequest {
  std::string reference;   // built-in set name or folder
  SecstructMethod method;
  double from, to;         // range limits, nm; both 0: the whole shared range
  std::string outputFile;  // empty: estimate only, nothing written or opened
};

// Message boxes of the job carry this caption.
extern const char kSecstructCaption[];

// The spectrum of the open document: the summarized spectrum of a spectrum
// document, otherwise its last spectrum (multiplier applied). False when the
// document holds no spectrum of two points or more.
bool TakeDocumentSpectrum(std::vector<double>* x, std::vector<double>* y, std::string* name);

// Writes the output file. False when it cannot be written (nothing replaced).
bool WriteSecstructOutput(const char* path, const SecstructEstimate& estimate, const ReferenceSet& set,
                          const std::string& spectrumName, const DocumentHeader& header);

// The run on the open document. Problems are told in message boxes; a cancelled
// run says nothing. True when the estimate was made (and the output, if asked
// for, written and opened).
bool RunSecstructJob(const SecstructJobRequest& request, SecstructEstimate* estimate = nullptr,
                     const SecstructProgress* progress = nullptr);
