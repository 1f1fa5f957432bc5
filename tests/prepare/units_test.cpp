// Unit conversions against values worked out by hand from
// theta = 10 mdeg, c = 0.5 mg/ml, l = 0.1 cm, MRW = 110 (MW 11000, 101 residues):
// [theta]mrw = 10 * 110 / (10 * 0.1 * 0.5) = 2200; de = 2200 / 3298.2;
// dA = 10 / 32982; molar = 10 * 11000 / (10 * 0.1 * 0.5) = 220000.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "prepare/units.h"

namespace {

// Parameters left at zero count as not given, so each case passes only the weights or residue
// count it means to use. The value-initialised struct leaves concentrationMolar false, which makes
// 0.5 a mass concentration.
SampleParameters MgPerMl(double mrw, double mw, int residues) {
  SampleParameters p{};
  p.concentration = 0.5;
  p.pathLength = 0.1;
  p.meanResidueWeight = mrw;
  p.molecularWeight = mw;
  p.residues = residues;
  return p;
}

// Both weights stay zero here: with a molar concentration the conversions have to get by on path
// length and, for the per-residue units, the residue count.
SampleParameters Molar(double c, int residues) {
  SampleParameters p{};
  p.concentration = c;
  p.concentrationMolar = true;
  p.pathLength = 0.1;
  p.residues = residues;
  return p;
}

}  // namespace

// Each conversion is a single factor, so one input value per pair of units is enough. Per-residue
// values divide by the residues less one: 11000 / (101 - 1) = 110 gives the same 2200 as a stated
// weight of 110, and the molar case gives 10 / (10 * 0.1 * 2e-5 * 100) = 5000. Units that differ
// only by a constant, such as delta epsilon and mean residue ellipticity, must convert with no
// sample at all: 2 * 3298.2 = 6596.4.
TEST(Units, ConversionsMatchHandComputedValues) {
  struct Case {
    const char* what;
    CdUnit from, to;
    SampleParameters sample;
    double in, expected;
  } cases[] = {
      {"mdeg to mre (MRW)", CdUnit::Mdeg, CdUnit::MeanResidueEllipticity, MgPerMl(110, 0, 0), 10, 2200},
      {"mdeg to mre (MW, N)", CdUnit::Mdeg, CdUnit::MeanResidueEllipticity, MgPerMl(0, 11000, 101), 10, 2200},
      {"mdeg to de", CdUnit::Mdeg, CdUnit::DeltaEpsilon, MgPerMl(110, 0, 0), 10, 0.66703050148566},
      {"mdeg to dA", CdUnit::Mdeg, CdUnit::DeltaA, SampleParameters{}, 10, 3.0319568249348e-4},
      {"mdeg to molar (MW)", CdUnit::Mdeg, CdUnit::MolarEllipticity, MgPerMl(0, 11000, 0), 10, 220000},
      {"mdeg to molar (MRW, N)", CdUnit::Mdeg, CdUnit::MolarEllipticity, MgPerMl(110, 0, 101), 10, 220000},
      {"de to mdeg", CdUnit::DeltaEpsilon, CdUnit::Mdeg, MgPerMl(110, 0, 0), 1, 14.991818181818},
      {"molar conc, mre", CdUnit::Mdeg, CdUnit::MeanResidueEllipticity, Molar(2e-5, 101), 10, 5000},
      {"molar conc, molar", CdUnit::Mdeg, CdUnit::MolarEllipticity, Molar(2e-5, 0), 10, 500000},
      {"de to mre, no sample", CdUnit::DeltaEpsilon, CdUnit::MeanResidueEllipticity, SampleParameters{}, 2, 6596.4},
      {"mre to de, no sample", CdUnit::MeanResidueEllipticity, CdUnit::DeltaEpsilon, SampleParameters{}, 3298.2, 1},
      {"mre to molar", CdUnit::MeanResidueEllipticity, CdUnit::MolarEllipticity, MgPerMl(110, 11000, 0), 1, 100},
      {"dA to de", CdUnit::DeltaA, CdUnit::DeltaEpsilon, MgPerMl(110, 0, 0), 1e-3, 2.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double factor = 0;
    char message[200] = "";
    ASSERT_TRUE(UnitConversionFactor(c.from, c.to, c.sample, &factor, message, sizeof message)) << message;
    // The tolerance is relative, because the expected values run from about 3e-4 to 500000 and no
    // absolute bound would suit both ends.
    EXPECT_NEAR(c.in * factor, c.expected, 1e-12 * fabs(c.expected));
  }
}

// Each sample lacks just what its conversion needs. The fourth has a weight of 110 but a molar
// concentration, so the residue count is what gets asked for.
TEST(Units, MissingParametersAreNamed) {
  struct Case {
    CdUnit from, to;
    SampleParameters sample;
    const char* expected;
  } cases[] = {
      {CdUnit::Mdeg, CdUnit::MeanResidueEllipticity, SampleParameters{0.5, false, 0, 110, 0, 0},
       "Converting to mean residue ellipticity needs the path length."},
      {CdUnit::Mdeg, CdUnit::DeltaEpsilon, SampleParameters{0, false, 0.1, 110, 0, 0},
       "Converting to delta epsilon needs the concentration."},
      {CdUnit::Mdeg, CdUnit::DeltaEpsilon, SampleParameters{0.5, false, 0.1, 0, 11000, 0},
       "Converting to delta epsilon needs the mean residue weight, or the molecular weight and the number of residues."},
      {CdUnit::Mdeg, CdUnit::MeanResidueEllipticity, SampleParameters{1e-5, true, 0.1, 110, 0, 0},
       "Converting to mean residue ellipticity needs the number of residues."},
      {CdUnit::MolarEllipticity, CdUnit::Mdeg, SampleParameters{0.5, false, 0.1, 110, 0, 0},
       "Converting from molar ellipticity needs the molecular weight, or the mean residue weight and the number of "
       "residues."},
  };
  for (const Case& c : cases) {
    // A value no conversion here would give: finding 7 afterwards shows that a refused conversion
    // leaves the caller's factor untouched.
    double factor = 7;
    char message[300] = "";
    EXPECT_FALSE(UnitConversionFactor(c.from, c.to, c.sample, &factor, message, sizeof message));
    EXPECT_STREQ(message, c.expected);
    EXPECT_EQ(factor, 7);
  }
}

TEST(Units, NamesNotationsAndConcentrations) {
  CdUnit u;
  EXPECT_TRUE(ParseCdUnit("MRE", &u));
  EXPECT_EQ(u, CdUnit::MeanResidueEllipticity);
  // A unit name has to match as a whole; being the tail of "mdeg" is not enough.
  EXPECT_FALSE(ParseCdUnit("deg", &u));

  struct Notation {
    const char* text;
    bool known;
    CdUnit unit;
  } notations[] = {
      {"Delta Epsilon", true, CdUnit::DeltaEpsilon},     // databank files
      {"Mol.Ellip.", true, CdUnit::MolarEllipticity},     // binary instrument files
      {"Molar ellipticity", true, CdUnit::MolarEllipticity},
      {"Mean residue ellipticity (deg cm2 dmol-1)", true, CdUnit::MeanResidueEllipticity},
      {"CD", true, CdUnit::Mdeg},
      {"CD (mdeg)", true, CdUnit::Mdeg},
      {"Delta A", true, CdUnit::DeltaA},
      {"Delta Eps.(LD)", false, CdUnit::Mdeg},  // linear dichroism
      {"Absorbance [Abs]", false, CdUnit::Mdeg},
      {"", false, CdUnit::Mdeg},
  };
  for (const Notation& n : notations) {
    SCOPED_TRACE(n.text);
    // For an unknown notation only the return value is checked, so the Mdeg in those rows is a
    // filler and not an expected result.
    CdUnit found = CdUnit::Mdeg;
    EXPECT_EQ(CdUnitFromNotation(n.text, &found), n.known);
    if (n.known) {
      EXPECT_EQ(found, n.unit);
    }
  }
  // Round trip: the notation written for a unit must be read back as that unit, or a saved file
  // would change its meaning. A unit added to CdUnit has to be added to this list by hand.
  for (CdUnit each : {CdUnit::Mdeg, CdUnit::DeltaA, CdUnit::DeltaEpsilon, CdUnit::MeanResidueEllipticity,
                      CdUnit::MolarEllipticity}) {
    CdUnit back;
    // ASSERT stops the test here on failure, since back has no value until the parse succeeds.
    ASSERT_TRUE(CdUnitFromNotation(CdUnitNotation(each), &back)) << CdUnitNotation(each);
    EXPECT_EQ(back, each);
  }

  double c = 0;
  // Starts as true so that the plain "0.5" has to clear it; the "2e-5M" after it then has to set
  // it again.
  bool molar = true;
  EXPECT_TRUE(ParseConcentration("0.5", &c, &molar));
  EXPECT_EQ(c, 0.5);
  EXPECT_FALSE(molar);
  EXPECT_TRUE(ParseConcentration("2e-5M", &c, &molar));
  EXPECT_EQ(c, 2e-5);
  EXPECT_TRUE(molar);
  // The number must be above zero and may be followed by nothing but a capital M, so "0.5 mg" and
  // the lower-case "1e-5m" are both refused.
  for (const char* bad : {"", "M", "0", "-1", "0.5 mg", "1e-5m", "abc"}) EXPECT_FALSE(ParseConcentration(bad, &c, &molar)) << bad;
}
