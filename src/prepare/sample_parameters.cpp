// Reading the sample's parameters from the document header. Files write them
// in many ways ("10 mm", "0.005 cm", "2e-005 mol/L", "1.66 mg/ml", "0.1 %"),
// so each text is a number followed by an optional unit, and a unit that is
// not understood makes the value unknown rather than guessed.
#include "prepare/sample_parameters.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "document/spectrum_table.h"
#include "import/import_common.h"
#include "platform/text_util.h"

namespace {

struct UnitScale {
  const char* unit;
  double scale;
  bool ignoreCase;
};

// Concentrations: to mg/ml, or to mol/l for the molar ones. The short molar
// forms are told apart by case ("mM" millimolar), the long ones are not.
const UnitScale kMassUnits[] = {
    {"", 1.0, true}, {"mg/ml", 1.0, true}, {"g/l", 1.0, true}, {"ug/ul", 1.0, true}, {"%", 10.0, true},
    {"ug/ml", 1e-3, true}, {"µg/ml", 1e-3, true},
};
const UnitScale kMolarUnits[] = {
    {"M", 1.0, false},      {"mM", 1e-3, false},     {"uM", 1e-6, false},      {"µM", 1e-6, false},
    {"nM", 1e-9, false},    {"mol/l", 1.0, true},    {"mmol/l", 1e-3, true},   {"umol/l", 1e-6, true},
    {"µmol/l", 1e-6, true}, {"nmol/l", 1e-9, true},
};
const UnitScale kPathUnits[] = {
    {"", 1.0, true}, {"cm", 1.0, true}, {"mm", 0.1, true}, {"um", 1e-4, true}, {"µm", 1e-4, true},
};

// The number at the start of text (after blanks) and what follows it, trimmed.
// Exports written under a locale with a decimal comma write "0,5 mm".
bool SplitValue(const char* text, double* value, char* unit, size_t unitSize) {
  char number[kTextSize];
  CopyText(number, sizeof number, text);
  char* comma = strchr(number, ',');
  if (comma && !strchr(number, '.') && comma > number && isdigit(static_cast<unsigned char>(comma[-1])) &&
      isdigit(static_cast<unsigned char>(comma[1])))
    *comma = '.';
  char* end = nullptr;
  double v = StrtodC(number, &end);
  if (end == number || !std::isfinite(v) || !(v > 0)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  CopyText(unit, unitSize, end);
  size_t n = strlen(unit);
  while (n > 0 && (unit[n - 1] == ' ' || unit[n - 1] == '\t' || unit[n - 1] == '\r' || unit[n - 1] == '\n'))
    unit[--n] = '\0';
  *value = v;
  return true;
}

template <size_t N>
bool FindScale(const UnitScale (&units)[N], const char* unit, double* scale) {
  for (const UnitScale& u : units) {
    if (u.ignoreCase ? EqualsIgnoreCase(unit, u.unit) : strcmp(unit, u.unit) == 0) {
      *scale = u.scale;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseConcentrationText(const char* text, double* value, bool* molar) {
  double v = 0, scale = 1;
  char unit[kTextSize];
  if (!SplitValue(text, &v, unit, sizeof unit)) return false;
  if (FindScale(kMassUnits, unit, &scale)) {
    *value = v * scale;
    *molar = false;
    return true;
  }
  if (FindScale(kMolarUnits, unit, &scale)) {
    *value = v * scale;
    *molar = true;
    return true;
  }
  return false;
}

bool ParsePathText(const char* text, double* centimetres) {
  double v = 0, scale = 1;
  char unit[kTextSize];
  if (!SplitValue(text, &v, unit, sizeof unit) || !FindScale(kPathUnits, unit, &scale)) return false;
  *centimetres = v * scale;
  return true;
}

bool ParseWeightText(const char* text, double* value) {
  char unit[kTextSize];
  double v = 0;
  if (!SplitValue(text, &v, unit, sizeof unit)) return false;
  if (unit[0] && !EqualsIgnoreCase(unit, "Da") && !EqualsIgnoreCase(unit, "g/mol")) return false;
  *value = v;
  return true;
}

bool ParseResiduesText(const char* text, int* residues) {
  char unit[kTextSize];
  double v = 0;
  if (!SplitValue(text, &v, unit, sizeof unit) || unit[0] || v != floor(v) || v > 1e9) return false;
  *residues = static_cast<int>(v);
  return true;
}

DocumentSample DocumentSampleParameters() {
  const DocumentHeader& h = SpectrumTable.header;
  DocumentSample d{};
  d.hasConcentration = ParseConcentrationText(h.concentration, &d.values.concentration, &d.values.concentrationMolar);
  if (!d.hasConcentration)
    d.hasConcentration =
        ParseConcentrationText(h.statedConcentration, &d.values.concentration, &d.values.concentrationMolar);
  d.hasPathLength = ParsePathText(h.cellLength, &d.values.pathLength) || ParsePathText(h.statedCellLength, &d.values.pathLength);
  d.hasMeanResidueWeight = ParseWeightText(h.meanResidueWeight, &d.values.meanResidueWeight);
  d.hasMolecularWeight = ParseWeightText(h.molecularWeight, &d.values.molecularWeight);
  d.hasResidues = ParseResiduesText(h.residues, &d.values.residues);
  return d;
}

void FormatSampleConcentration(const DocumentSample& sample, char* text, int size) {
  if (!sample.hasConcentration)
    CopyText(text, static_cast<size_t>(size), "");
  else
    FormatText(text, static_cast<size_t>(size), sample.values.concentrationMolar ? "%gM" : "%g",
               sample.values.concentration);
}

void FormatSampleNumber(bool known, double value, char* text, int size) {
  if (!known)
    CopyText(text, static_cast<size_t>(size), "");
  else
    FormatText(text, static_cast<size_t>(size), "%g", value);
}

// A header value that the conversion used is what the header says afterwards;
// a text that already says it (in any unit) stays as the file wrote it.
static void StateConcentration(const SampleParameters& p) {
  char* field = SpectrumTable.header.concentration;
  double stated = 0;
  bool molar = false;
  if (ParseConcentrationText(field, &stated, &molar) && stated == p.concentration && molar == p.concentrationMolar)
    return;
  FormatText(field, kTextSize, p.concentrationMolar ? "%g M" : "%g mg/ml", p.concentration);
}

static void StatePathLength(double centimetres) {
  char* field = SpectrumTable.header.cellLength;
  double stated = 0;
  if (ParsePathText(field, &stated) && stated == centimetres) return;
  FormatText(field, kTextSize, "%g cm", centimetres);
}

static void StateNumber(char* field, bool (*parse)(const char*, double*), double value) {
  double stated = 0;
  if (value > 0 && !(parse(field, &stated) && stated == value)) FormatText(field, kTextSize, "%g", value);
}

void StateSampleParameters(const SampleParameters& p) {
  if (p.concentration > 0) StateConcentration(p);
  if (p.pathLength > 0) StatePathLength(p.pathLength);
  StateNumber(SpectrumTable.header.meanResidueWeight, ParseWeightText, p.meanResidueWeight);
  StateNumber(SpectrumTable.header.molecularWeight, ParseWeightText, p.molecularWeight);
  int stated = 0;
  if (p.residues > 0 && !(ParseResiduesText(SpectrumTable.header.residues, &stated) && stated == p.residues))
    FormatText(SpectrumTable.header.residues, kTextSize, "%d", p.residues);
}
