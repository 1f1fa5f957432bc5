// The units of circular dichroism by name and by the data notations files
// write; see cd_notation.h.
#include "document/cd_notation.h"

#include <cstring>

#include "platform/limits.h"
#include "platform/text_util.h"

namespace {

struct UnitEntry {
  CdUnit unit;
  const char* name;
  const char* notation;
  const char* description;  // in messages
};

// CdUnitFromNotation reads each notation here back as the unit of its row, so a converted spectrum
// stays recognizable; keep that true when rewording one. A new CdUnit needs a row, or Entry
// answers with the first one.
const UnitEntry kUnits[] = {
    {CdUnit::Mdeg, "mdeg", "CD (mdeg)", "ellipticity in mdeg"},
    {CdUnit::DeltaA, "dA", "Delta A", "delta A"},
    {CdUnit::DeltaEpsilon, "de", "Delta epsilon (M-1 cm-1)", "delta epsilon"},
    {CdUnit::MeanResidueEllipticity, "mre", "Mean residue ellipticity (deg cm2 dmol-1)", "mean residue ellipticity"},
    {CdUnit::MolarEllipticity, "molar", "Molar ellipticity (deg cm2 dmol-1)", "molar ellipticity"},
};

const UnitEntry& Entry(CdUnit unit) {
  for (const UnitEntry& e : kUnits)
    if (e.unit == unit) return e;
  return kUnits[0];
}

// Matches lower-case text only: both the searched text and the part must be lowered already.
bool Contains(const char* lowered, const char* part) { return strstr(lowered, part) != nullptr; }

}  // namespace

// The whole name must match, so "de" is a unit and "delta" is not. On false, *unit keeps its old
// value.
bool ParseCdUnit(const char* name, CdUnit* unit) {
  for (const UnitEntry& e : kUnits) {
    if (EqualsIgnoreCase(name, e.name)) {
      *unit = e.unit;
      return true;
    }
  }
  return false;
}

const char* CdUnitName(CdUnit unit) { return Entry(unit).name; }
const char* CdUnitNotation(CdUnit unit) { return Entry(unit).notation; }
const char* CdUnitDescription(CdUnit unit) { return Entry(unit).description; }

// Works on a lowered copy and takes the first wording that matches, so the order of the tests is
// part of the result: narrower wordings must stay above the wider ones that they contain.
bool CdUnitFromNotation(const char* notation, CdUnit* unit) {
  char lowered[kTextSize];
  CopyText(lowered, sizeof lowered, notation);
  for (char* c = lowered; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  // Exact command-line names first, then the wordings files use; linear
  // dichroism notations ("Delta Eps.(LD)") are not circular dichroism.
  if (ParseCdUnit(lowered, unit)) return true;
  // Has to come before the delta tests: "Delta Eps.(LD)" would otherwise match "delta eps" and
  // pass as circular dichroism. A bare "ld" is compared whole, since those letters also occur
  // inside words such as "yield".
  if (Contains(lowered, "(ld)") || Contains(lowered, "ldcor") || strcmp(lowered, "ld") == 0) return false;
  // "mol.ellip. mg" also contains the "mol.ellip" of the next test, and would become molar
  // ellipticity if the two were swapped.
  if (Contains(lowered, "mean residue") || Contains(lowered, "mre") || Contains(lowered, "mol.ellip. mg")) {
    *unit = CdUnit::MeanResidueEllipticity;
    return true;
  }
  if (Contains(lowered, "molar ellip") || Contains(lowered, "mol.ellip")) {
    *unit = CdUnit::MolarEllipticity;
    return true;
  }
  if (Contains(lowered, "delta eps") || Contains(lowered, "delta e") || Contains(lowered, "molar cd") ||
      Contains(lowered, "mol.cd")) {
    *unit = CdUnit::DeltaEpsilon;
    return true;
  }
  if (Contains(lowered, "delta a") || Contains(lowered, "delta od")) {
    *unit = CdUnit::DeltaA;
    return true;
  }
  // "CD" alone counts as mdeg, but is compared whole: "CD (a.u.)" matches nothing here and names
  // no unit.
  if (Contains(lowered, "mdeg") || Contains(lowered, "millideg") || strcmp(lowered, "cd") == 0) {
    *unit = CdUnit::Mdeg;
    return true;
  }
  return false;
}

// Compares units, not wordings: "CD" and "mdeg" are Same, "Mol.Ellip." and "dA" are Different. A
// null pointer on either side gives Unknown, and is tested before the text is read.
NotationMatch CompareNotations(const char* first, const char* second) {
  CdUnit a = CdUnit::Mdeg, b = CdUnit::Mdeg;
  if (!first || !second || !CdUnitFromNotation(first, &a) || !CdUnitFromNotation(second, &b))
    return NotationMatch::Unknown;
  return a == b ? NotationMatch::Same : NotationMatch::Different;
}
