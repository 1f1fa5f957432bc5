// What NRMSD does not see: a spectrum whose amplitude is off (a wrong
// concentration, path length or mean residue weight fits as well as the right
// one, with other fractions), a spectrum with no signal at all, and a spectrum
// that is one of the reference set's own proteins. Also the leaving out of
// named references.
#pragma once

#include <string>
#include <vector>

#include "secstruct/reference_set.h"

// The band of plausible scale factors; outside it the estimate warns.
constexpr double kSecstructScaleLow = 0.67;
constexpr double kSecstructScaleHigh = 1.5;
// A spectrum whose largest absolute value on the range used lies below this
// (delta epsilon per residue, M-1 cm-1) holds no signal and is refused.
constexpr double kSecstructSignalFloor = 0.05;
// A spectrum this near (NRMSD) to one reference is taken as that protein; the
// nearest two different proteins of the built-in set lie 0.06 apart.
constexpr double kSecstructSameProtein = 0.04;

// The factor by which the spectrum (measured, on the set's grid points) must be
// multiplied to have the amplitude the reference set gives a protein of its
// shape: the set's class spectra (least squares over its proteins' spectra and
// fractions) are fitted to the spectrum with free coefficients, whose sum is
// the spectrum's amplitude against the set's. 0 when it cannot be told.
double FitSecstructScale(const ReferenceSet& set, const std::vector<int>& points, const std::vector<double>& measured);

// The reference nearest to measured on points, by NRMSD; -1 for an empty set.
int NearestReference(const ReferenceSet& set, const std::vector<int>& points, const std::vector<double>& measured,
                     double* nrmsd);

// The set without the proteins named (exact names, any case). False with a
// message for a name the set does not hold, or when too few proteins remain.
bool ExcludeReferences(const ReferenceSet& set, const std::vector<std::string>& names, ReferenceSet* out,
                       std::string* error);

// Splits "A, B C" (commas or blanks) into names.
std::vector<std::string> SplitReferenceNames(const std::string& text);
