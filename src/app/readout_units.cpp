// Units for the cursor read-out, read from the captions the plot draws, so the
// read-out always speaks of what the axes show.
#include "app/readout_units.h"

#include <cstring>

#include "prepare/units.h"

namespace {

const char* CdUnitSymbol(CdUnit unit) {
  switch (unit) {
    case CdUnit::Mdeg: return "mdeg";
    case CdUnit::DeltaA: return "";  // an absorbance difference has no unit
    case CdUnit::DeltaEpsilon: return "M-1 cm-1";
    case CdUnit::MeanResidueEllipticity: return "deg cm2 dmol-1";
    case CdUnit::MolarEllipticity: return "deg cm2 dmol-1";
  }
  return "";
}

}  // namespace

std::string ReadoutUnit(const char* caption) {
  if (!caption) return std::string();
  const char* open = strrchr(caption, '(');
  const char* close = open ? strchr(open, ')') : nullptr;
  if (open && close && close > open + 1) return std::string(open + 1, close);
  CdUnit unit;
  if (caption[0] && CdUnitFromNotation(caption, &unit)) return CdUnitSymbol(unit);
  return std::string();
}
