// What the open document states about its sample: concentration, path length,
// mean residue weight, molecular weight and residue count, each read from the
// header the document's own file filled (or the user typed into its header
// dialog). Nothing here falls back on values stored for another file: a value
// the header does not give as a number in a known unit is unknown.
#pragma once

#include "prepare/units.h"

struct DocumentSample {
  SampleParameters values;  // 0 (false) where unknown, as the conversions expect
  bool hasConcentration;    // values.concentration (and concentrationMolar) known
  bool hasPathLength;
  bool hasMeanResidueWeight;
  bool hasMolecularWeight;
  bool hasResidues;
};

DocumentSample DocumentSampleParameters();

// The readings of the header texts; false for "Unknown", an empty text, a value
// that is not positive or a unit not known here.
// "1.5 mg/ml", "1.5" (mg/ml), "0.1 %" (w/v, 1 mg/ml per 0.1 %), "2e-005 mol/L",
// "33 umol/L", "20 uM", "2e-5M", "1.000000 M".
bool ParseConcentrationText(const char* text, double* value, bool* molar);
// "10 mm", "0.01 cm", "0.01" (cm), "100 um".
bool ParsePathText(const char* text, double* centimetres);
// A positive number, optionally followed by a unit word ("111.5", "10414 Da").
bool ParseWeightText(const char* text, double* value);
bool ParseResiduesText(const char* text, int* residues);

// The texts a dialog field shows for a known value, "%g", a molar
// concentration as the command line writes it ("2e-05M"); empty when unknown.
void FormatSampleConcentration(const DocumentSample& sample, char* text, int size);
void FormatSampleNumber(bool known, double value, char* text, int size);

// Writes the values a conversion used into the document header, so that the
// header says what the converted spectra mean; a text that already says the
// value (in any unit) stays as the file wrote it.
void StateSampleParameters(const SampleParameters& p);
