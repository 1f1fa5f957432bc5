// The units of circular dichroism a document's data notation can name, known
// to every layer that must tell whether two spectra may be combined.
#pragma once

enum class CdUnit { Mdeg, DeltaA, DeltaEpsilon, MeanResidueEllipticity, MolarEllipticity };

// The command-line names: "mdeg", "dA", "de", "mre", "molar" (any case).
bool ParseCdUnit(const char* name, CdUnit* unit);
const char* CdUnitName(CdUnit unit);
// The data notation a converted spectrum carries, e.g. "Delta epsilon (M-1 cm-1)".
const char* CdUnitNotation(CdUnit unit);
// "delta epsilon", "ellipticity in mdeg", ... (in messages).
const char* CdUnitDescription(CdUnit unit);
// The unit a data notation names, as instruments and databanks write it
// ("Delta Epsilon", "Mol.Ellip.", "CD (mdeg)", ...); false when it names none.
bool CdUnitFromNotation(const char* notation, CdUnit* unit);

enum class NotationMatch { Same, Different, Unknown };

// Same when both notations name the same unit, Different when they name two
// units, Unknown when either names none (an empty notation included).
NotationMatch CompareNotations(const char* first, const char* second);
