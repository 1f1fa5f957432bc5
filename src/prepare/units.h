// Units of circular dichroism and the factors between them. Every unit is a
// constant multiple of the ellipticity in millidegrees, so a conversion is one
// factor applied to every ordinate:
//   dA     = theta / 32982                      (absorbance difference)
//   de     = theta / (32982 * l * cr)           (delta epsilon per residue, M-1 cm-1)
//   mre    = theta / (10 * l * cr)              (mean residue ellipticity, deg cm2 dmol-1)
//   molar  = theta / (10 * l * cm)              (molar ellipticity, deg cm2 dmol-1)
// with theta in mdeg, l the path length in cm, cr the molar concentration of
// residues and cm that of molecules (mol/l). Thus mre = 3298.2 * de and
// mre = theta * MRW / (10 * l * c) for c in mg/ml. The mean residue weight of a
// chain of N residues is MW / (N - 1): N - 1 peptide bonds carry the signal.
#pragma once

#include "document/cd_notation.h"

// What the conversions need to know of the sample; 0 (or false) means not given.
struct SampleParameters {
  double concentration;     // mg/ml, or mol/l when concentrationMolar
  bool concentrationMolar;  // the concentration is in mol/l
  double pathLength;        // cm
  double meanResidueWeight; // g/mol
  double molecularWeight;   // g/mol
  int residues;             // number of residues of one molecule
};

// Reads "0.5" as 0.5 mg/ml and "2e-5M" as 2e-5 mol/l; false for anything else
// or a value that is not positive.
bool ParseConcentration(const char* text, double* value, bool* molar);

// The factor that turns values in `from` into values in `to`. False, with the
// reason in message (size bytes), when a parameter the two units need is missing.
bool UnitConversionFactor(CdUnit from, CdUnit to, const SampleParameters& sample, double* factor, char* message,
                          int messageSize);
