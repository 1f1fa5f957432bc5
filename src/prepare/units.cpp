// The factors between the units of circular dichroism; see units.h for the
// relations. Each unit's value is theta (mdeg) times its scale, and a
// conversion multiplies by scale(to) / scale(from).
#include "prepare/units.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "import/import_common.h"
#include "platform/text_util.h"

namespace {

// Mean residue ellipticity per unit of delta epsilon, and theta in mdeg per
// unit of absorbance difference (ten times that: mdeg against deg/10 of [theta]).
constexpr double kMrePerDeltaEpsilon = 3298.2;
constexpr double kMdegPerDeltaA = 32982.0;

bool NeedsResidueConcentration(CdUnit u) { return u == CdUnit::DeltaEpsilon || u == CdUnit::MeanResidueEllipticity; }
bool NeedsPath(CdUnit u) { return NeedsResidueConcentration(u) || u == CdUnit::MolarEllipticity; }

// Molar concentration of residues (mol/l), or 0 when the parameters do not give it.
double ResidueConcentration(const SampleParameters& p) {
  if (p.concentrationMolar) {
    if (p.residues >= 2) return p.concentration * (p.residues - 1);
    if (p.molecularWeight > 0 && p.meanResidueWeight > 0) return p.concentration * p.molecularWeight / p.meanResidueWeight;
    return 0;
  }
  if (p.meanResidueWeight > 0) return p.concentration / p.meanResidueWeight;
  if (p.molecularWeight > 0 && p.residues >= 2) return p.concentration / (p.molecularWeight / (p.residues - 1));
  return 0;
}

// Molar concentration of molecules (mol/l), or 0.
double MoleculeConcentration(const SampleParameters& p) {
  if (p.concentrationMolar) return p.concentration;
  if (p.molecularWeight > 0) return p.concentration / p.molecularWeight;
  if (p.meanResidueWeight > 0 && p.residues >= 2) return p.concentration / (p.meanResidueWeight * (p.residues - 1));
  return 0;
}

// What is missing for a unit, or null when its scale can be computed.
const char* MissingFor(CdUnit u, const SampleParameters& p) {
  if (!NeedsPath(u)) return nullptr;
  if (!(p.pathLength > 0)) return "the path length";
  if (!(p.concentration > 0)) return "the concentration";
  if (NeedsResidueConcentration(u) && !(ResidueConcentration(p) > 0))
    return p.concentrationMolar ? "the number of residues" : "the mean residue weight, or the molecular weight and the number of residues";
  if (u == CdUnit::MolarEllipticity && !(MoleculeConcentration(p) > 0))
    return "the molecular weight, or the mean residue weight and the number of residues";
  return nullptr;
}

double Scale(CdUnit u, const SampleParameters& p) {
  switch (u) {
    case CdUnit::Mdeg: return 1.0;
    case CdUnit::DeltaA: return 1.0 / kMdegPerDeltaA;
    case CdUnit::DeltaEpsilon: return 1.0 / (kMdegPerDeltaA * p.pathLength * ResidueConcentration(p));
    case CdUnit::MeanResidueEllipticity: return 1.0 / (10.0 * p.pathLength * ResidueConcentration(p));
    case CdUnit::MolarEllipticity: return 1.0 / (10.0 * p.pathLength * MoleculeConcentration(p));
  }
  return 1.0;
}

}  // namespace


bool ParseConcentration(const char* text, double* value, bool* molar) {
  char* end = nullptr;
  double v = StrtodC(text, &end);
  if (end == text) return false;
  bool isMolar = false;
  if (*end == 'M' && end[1] == '\0') {
    isMolar = true;
  } else if (*end != '\0') {
    return false;
  }
  if (!(v > 0) || !std::isfinite(v)) return false;
  *value = v;
  *molar = isMolar;
  return true;
}

bool UnitConversionFactor(CdUnit from, CdUnit to, const SampleParameters& sample, double* factor, char* message,
                          int messageSize) {
  // Between delta epsilon and mean residue ellipticity the sample cancels out.
  if (NeedsResidueConcentration(from) && NeedsResidueConcentration(to)) {
    *factor = from == to ? 1.0 : (to == CdUnit::MeanResidueEllipticity ? kMrePerDeltaEpsilon : 1.0 / kMrePerDeltaEpsilon);
    return true;
  }
  for (CdUnit u : {from, to}) {
    if (const char* missing = MissingFor(u, sample)) {
      FormatText(message, static_cast<size_t>(messageSize), "Converting %s %s needs %s.", u == from ? "from" : "to",
                 CdUnitDescription(u), missing);
      return false;
    }
  }
  *factor = from == to ? 1.0 : Scale(to, sample) / Scale(from, sample);
  return true;
}
