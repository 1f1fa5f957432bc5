// The secondary-structure estimator: the weights on exact cases, the simplex,
// NRMSD, reference sets (built-in and a folder), the range checks and the
// leave-one-out figures on the built-in set, pinned so that a regression shows.
#include <cmath>
#include <string>
#include <vector>

#include "secstruct/reference_set.h"
#include "secstruct/secstruct_estimate.h"
#include "secstruct/secstruct_methods.h"
#include "secstruct/secstruct_numerics.h"
#include "test_support.h"

namespace {

// Allowed error of the solved weights in the exact cases, where the true answer is known.
constexpr double kExact = 1e-6;
// Leave-one-out figures are pinned to this: enough for other compilers, small
// against any real change of a method.
constexpr double kCvTolerance = 0.002;

// A Gaussian band, with width as its standard deviation: at a distance of one width the value is
// about 0.607 * height.
double Band(double x, double peak, double height, double width) {
  double d = (x - peak) / width;
  return height * std::exp(-0.5 * d * d);
}

// Five references on 190..230 nm whose spectra are independent, with fractions
// of three classes; a query appended as the last Gram entry.
struct SmallSet {
  // Spectra and fractions are both stored reference after reference: point k of reference i is at
  // i * points + k, class c at i * classes + c. The tables in the constructor are fixed at five
  // references and three classes, so n and classes cannot be changed alone.
  int n = 5, points = 41, classes = 3;
  std::vector<double> spectra, fractions;
  SmallSet() {
    const double peaks[5] = {192, 200, 208, 215, 222};
    const double f[5][3] = {{0.8, 0.1, 0.1}, {0.1, 0.7, 0.2}, {0.2, 0.2, 0.6}, {0.5, 0.5, 0.0}, {0.3, 0.3, 0.4}};
    for (int i = 0; i < n; ++i) {
      // Position, height and offset all differ between references. Reference 2, for example, has
      // its peak at 208 nm with 3.0 + 0.9 = 3.9.
      for (int k = 0; k < points; ++k) spectra.push_back(Band(190 + k, peaks[i], 5.0 - i, 4.0) + 0.3 * (i + 1));
      for (int c = 0; c < classes; ++c) fractions.push_back(f[i][c]);
    }
  }
  // Returns the dot products of every pair of spectra as a full square matrix, row by row. The
  // references keep indices 0 to 4 and the query gets index 5, so row 5 holds its products with
  // the references and the last entry its product with itself.
  SecstructGram Gram(const std::vector<double>& query) const {
    SecstructGram g{n + 1, std::vector<double>(static_cast<size_t>((n + 1) * (n + 1)))};
    // Lets the query be addressed as one more spectrum, so the loops below need no separate case
    // for it.
    auto v = [&](int i, int k) { return i < n ? spectra[static_cast<size_t>(i * points + k)] : query[static_cast<size_t>(k)]; };
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        double s = 0;
        for (int k = 0; k < points; ++k) s += v(i, k) * v(j, k);
        g.G[static_cast<size_t>(i * (n + 1) + j)] = s;
      }
    return g;
  }
};

// The check is on the weights and not just the fractions: as the five spectra are independent,
// only one set of weights rebuilds the query, while quite different weights could happen to give
// the same fractions.
TEST(SecstructSolver, ExactCasesGiveTheirFractions) {
  SmallSet set;
  const int train[5] = {0, 1, 2, 3, 4};
  struct Case {
    const char* what;
    double mix[5];
  } cases[] = {
      {"equals reference 2", {0, 0, 1, 0, 0}},
      {"equals reference 4", {0, 0, 0, 0, 1}},
      {"mixture 0.3/0.7 of 1 and 3", {0.3, 0, 0.7, 0, 0}},
      {"mixture of four", {0.1, 0.2, 0.3, 0.4, 0}},
  };
  for (SecstructMethod method : {SecstructMethod::Ridge, SecstructMethod::Local}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(SecstructMethodInfoOf(method).name) + ": " + c.what);
      std::vector<double> query(static_cast<size_t>(set.points), 0.0);
      std::vector<double> expected(3, 0.0);
      for (int i = 0; i < 5; ++i) {
        // Builds the query as the weighted sum of the references, so the weights used here are the
        // ones the solver has to find again.
        for (int k = 0; k < set.points; ++k) query[static_cast<size_t>(k)] += c.mix[i] * set.spectra[static_cast<size_t>(i * set.points + k)];
        for (int f = 0; f < 3; ++f) expected[static_cast<size_t>(f)] += c.mix[i] * set.fractions[static_cast<size_t>(i * 3 + f)];
      }
      SecstructGram gram = set.Gram(query);
      double w[5];
      SecstructParams params{1e-12, 5, 0};
      ComputeSecstructWeights(method, params, 1.0, gram, set.fractions, 3, train, 5, 5, w);
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], c.mix[i], kExact) << "weight " << i;
    }
  }
}

// The methods that are not linear in the spectrum still give a reference's own
// fractions for its spectrum.
TEST(SecstructSolver, ASpectrumEqualToAReferenceGivesItsFractions) {
  SmallSet set;
  const int train[5] = {0, 1, 2, 3, 4};
  SecstructParams ridge{1e-12, 0, 0};
  // The braces fill only the first members; the two the kernel method needs are set by name below.
  SecstructParams kernel{0.0, 0, 0};
  kernel.gamma = 0.1;
  kernel.kernelLambda = 1e-10;
  SecstructParams nearest{0.0, 3, 0};
  SecstructParams consensus{0.0, 0, 0};
  // The parameters are listed in the order in which the consensus names its member methods. The
  // ASSERT that follows checks this order, since a swapped list would hand a method the parameters
  // of another.
  consensus.members = {ridge, kernel, nearest};
  ASSERT_EQ(SecstructConsensusMembers(),
            (std::vector<SecstructMethod>{SecstructMethod::Ridge, SecstructMethod::Kernel, SecstructMethod::Nearest}));
  struct Case {
    SecstructMethod method;
    SecstructParams params;
  } cases[] = {{SecstructMethod::Kernel, kernel}, {SecstructMethod::Nearest, nearest}, {SecstructMethod::Consensus, consensus}};
  for (const Case& c : cases) {
    // The first, a middle and the last reference, to catch an index that is off at either end.
    for (int ref : {0, 2, 4}) {
      SCOPED_TRACE(std::string(SecstructMethodInfoOf(c.method).name) + " reference " + std::to_string(ref));
      // Cuts one spectrum out of the flat array: reference 2 takes values 82 to 122.
      std::vector<double> query(set.spectra.begin() + ref * set.points, set.spectra.begin() + (ref + 1) * set.points);
      SecstructGram gram = set.Gram(query);
      double w[5];
      ComputeSecstructWeights(c.method, c.params, 1.0, gram, set.fractions, 3, train, 5, 5, w);
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], i == ref ? 1.0 : 0.0, 1e-6) << "weight " << i;
    }
  }
}

// The projection takes the same amount off every entry and sets what falls below zero to zero,
// with the amount chosen so that the rest adds up to 1. For {0.6, 0.6, -0.4, 0} that amount is
// 0.1, which leaves {0.5, 0.5, 0, 0}; for three times 0.5 it is 1/6. A point already on the
// simplex must come back unchanged.
TEST(SecstructSolver, SimplexProjection) {
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{0.2, 0.3, 0.5}, {0.2, 0.3, 0.5}},
      {{2.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
      {{0.5, 0.5, 0.5}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {{0.6, 0.6, -0.4, 0.0}, {0.5, 0.5, 0.0, 0.0}},
  };
  for (Case& c : cases) {
    // Works in place, which is why the loop takes its cases by non-const reference.
    ProjectOntoSimplex(c.in.data(), static_cast<int>(c.in.size()));
    for (size_t i = 0; i < c.in.size(); ++i) EXPECT_NEAR(c.in[i], c.out[i], 1e-12);
  }
  // The fixed seed gives the same vectors on every run, so a failure can be repeated.
  SecstructRandom random{12345};
  for (int trial = 0; trial < 500; ++trial) {
    // The lengths cycle from 2 to 7.
    std::vector<double> v(static_cast<size_t>(2 + trial % 6));
    // Values run from -4 to 4 in steps of 0.0004, so negative entries and sums far from 1 are both
    // common.
    for (double& x : v) x = (static_cast<double>(random.Below(20001)) - 10000.0) / 2500.0;
    ProjectOntoSimplex(v.data(), static_cast<int>(v.size()));
    double sum = 0;
    for (double x : v) {
      EXPECT_GE(x, 0.0);
      sum += x;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
}

TEST(SecstructSolver, NrmsdOfAHandComputedCase) {
  // sum (m - f)^2 = 1, sum m^2 = 9.
  EXPECT_NEAR(ComputeNrmsd({1, 2, 2}, {1, 2, 1}), 1.0 / 3.0, 1e-15);
  // A measured spectrum of zeros would put zero in the denominator; the defined result is 0, not
  // infinity or NaN.
  EXPECT_EQ(ComputeNrmsd({0, 0}, {1, 1}), 0.0);
}

class SecstructSetTest : public VelmoraTest {
 protected:
  ReferenceSet Sp175() {
    ReferenceSet set;
    std::string error;
    EXPECT_TRUE(LoadReferenceSet("sp175", &set, &error)) << error;
    return set;
  }
  // Makes a set of five columns on 200 to 240 nm in either row order. A and B follow the
  // wavelength, C, D and E the row number, so the same wavelength has different values of D in the
  // two orders and a reader that forgot to turn the rows around would be noticed. The lines end in
  // \n alone, unlike the \r\n of the dialog tests' files.
  std::string Matrix(bool descending) {
    std::string rows;
    for (int k = 0; k < 41; ++k) {
      int wl = descending ? 240 - k : 200 + k;
      char line[200];
      snprintf(line, sizeof line, "%d %g %g %g %g %g\n", wl, -wl / 100.0, wl / 50.0, 1.0 + k, 2.0 - k, 0.5 * k);
      rows += line;
    }
    return "[Parameters]\nIdentifier=Data\n\n[Components]\nData=5 41\n[Data]\n          \"A\" \"B\" \"C\" \"D\" \"E\"\n" + rows;
  }
  // The lines must name the proteins in the order of the matrix columns, and each line's fractions
  // add up to 1.
  const std::string kFractions = "name\tHelix\tSheet\tOther\nA\t0.5\t0.2\t0.3\nB\t0\t1\t0\nC\t0.1\t0.1\t0.8\nD\t1\t0\t0\nE\t0.3\t0.3\t0.4\n";
};

TEST_F(SecstructSetTest, BuiltinSp175) {
  ReferenceSet set = Sp175();
  ASSERT_EQ(set.ProteinCount(), 71);
  ASSERT_EQ(set.PointCount(), 66);
  EXPECT_EQ(set.classNames, (std::vector<std::string>{"Helix", "Sheet", "Turn", "Disorder"}));
  EXPECT_EQ(set.wavelengths.front(), 175.0);
  EXPECT_EQ(set.wavelengths.back(), 240.0);
  EXPECT_EQ(set.proteinNames[0], "ALDO");
  EXPECT_EQ(set.fractions[0], 0.46);
  // ALDO at 240 nm is -0.892 in the source (rows there run 240 -> 175).
  EXPECT_EQ(set.spectra[65], -0.892);
}

TEST_F(SecstructSetTest, UserSetFromAFolderInEitherRowOrder) {
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    // Each order gets a folder of its own, so the second pass cannot read files left by the first.
    std::string dir = TempDir() + (descending ? "/down" : "/up");
    WriteFile(std::string(descending ? "down" : "up") + "/spectra.dat", Matrix(descending));
    WriteFile(std::string(descending ? "down" : "up") + "/fractions.tsv", kFractions);
    ReferenceSet set;
    std::string error;
    // The path ends in a slash here and has none in the refusal tests, where the files are still
    // found: both forms work.
    ASSERT_TRUE(LoadReferenceSet(dir + "/", &set, &error)) << error;
    EXPECT_EQ(set.ClassCount(), 3);
    EXPECT_EQ(set.ProteinCount(), 5);
    EXPECT_EQ(set.wavelengths.front(), 200.0);
    EXPECT_EQ(set.wavelengths.back(), 240.0);
    EXPECT_EQ(set.spectra[0], -2.0);                // A at 200 nm
    // D is column 3, so its last point is at 3 * 41 + 40 = 163. At 240 nm the row number was 40 in
    // the ascending file and 0 in the descending one, giving -38 and 2.
    EXPECT_EQ(set.spectra[3 * 41 + 40], 2.0 - (descending ? 0 : 40));  // D at 240 nm
    EXPECT_EQ(set.fractions[3 * 3 + 0], 1.0);
  }
}

// Each case has one fault to be named, though some files have more: "one class" also has too few
// lines, so the number of classes must be checked before the lines are counted. The short row
// drops the last 8 characters, which leaves "240 -2.4 4.8 41", four numbers of the six. The last
// case keeps only the 200 nm row under a header that claims 41.
TEST_F(SecstructSetTest, UserSetRefusals) {
  struct Case {
    const char* what;
    std::string matrix, fractions;
    const char* message;
  } cases[] = {
      {"no fractions", Matrix(false), "", "fractions.tsv"},
      {"fewer lines", Matrix(false), "name\tH\tS\nA\t1\t0\n", "holds 1 proteins but the matrix has 5 columns"},
      {"other order", Matrix(false), "name\tH\tS\nB\t1\t0\nA\t1\t0\nC\t1\t0\nD\t1\t0\nE\t1\t0\n",
       "line 2 names \"B\" but column 1 of the matrix is \"A\""},
      {"above one", Matrix(false), "name\tH\tS\nA\t1.5\t0\nB\t1\t0\nC\t1\t0\nD\t1\t0\nE\t1\t0\n",
       "the H fraction \"1.5\" is not a number from 0 to 1"},
      {"one class", Matrix(false), "name\tH\nA\t1\n", "at least two classes"},
      {"not a matrix", "[Parameters]\nIdentifier=Spectrum\n", kFractions, "is not a data matrix"},
      {"short row", Matrix(false).substr(0, Matrix(false).size() - 8), kFractions, "row 41 of the [Data] block"},
      {"claims more rows than it could hold", Matrix(false).substr(0, Matrix(false).find("\n201 ")), kFractions,
       "too short for 41 rows of 6 numbers"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder per case; otherwise the case without fractions could find the file of
    // another.
    std::string sub = "set" + std::to_string(n++);
    WriteFile(sub + "/spectra.dat", c.matrix);
    // Empty fractions stand for a file that is not there, not for an empty file.
    if (!c.fractions.empty()) WriteFile(sub + "/fractions.tsv", c.fractions);
    ReferenceSet set;
    std::string error;
    EXPECT_FALSE(LoadReferenceSet(TempDir() + "/" + sub, &set, &error));
    // Only a part of the message is compared, so the wording and the path around it may change.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  ReferenceSet set;
  std::string error;
  EXPECT_FALSE(LoadReferenceSet(TempDir() + "/absent", &set, &error));
  EXPECT_NE(error.find("neither a built-in reference set"), std::string::npos) << error;
}

TEST_F(SecstructSetTest, RangeChecksAndWarnings) {
  ReferenceSet set = Sp175();
  // Protein 0 (ALDO) as the measured spectrum on its own grid.
  std::vector<double> x(set.wavelengths), y(set.spectra.begin(), set.spectra.begin() + 66);
  SecstructEstimate e;
  std::string error;
  // A range of 0 to 0 sets no limits: all 66 points are used, as checked below.
  ASSERT_TRUE(EstimateSecondaryStructure(set, x, y, kDefaultSecstructMethod, 0, 0, &e, &error)) << error;
  // It is the set's own protein, which is said.
  ASSERT_EQ(e.warnings.size(), 1u);
  EXPECT_NE(e.warnings[0].find("own protein ALDO"), std::string::npos) << e.warnings[0];
  EXPECT_EQ(e.wavelengths.size(), 66u);
  EXPECT_NEAR(e.fractions[0], 0.46, 0.1);
  EXPECT_LT(e.nrmsd, kSecstructNrmsdWarning);

  // A spectrum that reaches only down to 212 nm shares 28 nm: refused.
  std::vector<double> x2, y2;
  // Index 37 is 175 + 37 = 212 nm. The 29 points left span 28 nm, just under the 30 nm required.
  for (size_t k = 37; k < 66; ++k) {
    x2.push_back(x[k]);
    y2.push_back(y[k]);
  }
  EXPECT_FALSE(EstimateSecondaryStructure(set, x2, y2, kDefaultSecstructMethod, 0, 0, &e, &error));
  EXPECT_NE(error.find("shares too little range with the reference set sp175 (175.0-240.0 nm): at least 30 nm"),
            std::string::npos)
      << error;
  // A range option that leaves too little is refused the same way; one that leaves
  // enough gives the warning about the narrower range.
  EXPECT_FALSE(EstimateSecondaryStructure(set, x, y, kDefaultSecstructMethod, 220, 260, &e, &error));
  // The message quotes the range as it was asked for, up to 260, although the set ends at 240 and
  // only 20 nm are shared.
  EXPECT_NE(error.find("within 220.0-260.0 nm"), std::string::npos) << error;
  ASSERT_TRUE(EstimateSecondaryStructure(set, x, y, kDefaultSecstructMethod, 190, 240, &e, &error)) << error;
  EXPECT_EQ(e.from, 190.0);
  // Two, and not three, although e still held the warning of the first run: an estimate replaces
  // the old warnings instead of adding to them. The protein's warning comes first and the range's
  // second.
  ASSERT_EQ(e.warnings.size(), 2u);
  EXPECT_NE(e.warnings[1].find("Only 190.0-240.0 nm"), std::string::npos);
  // A flat spectrum is nothing like a protein: the NRMSD warning.
  std::vector<double> flat(66, 1.0);
  ASSERT_TRUE(EstimateSecondaryStructure(set, x, flat, kDefaultSecstructMethod, 0, 0, &e, &error)) << error;
  // A poor fit is no failure: the call succeeds and leaves it to the warning to say that the
  // fractions mean little.
  EXPECT_GT(e.nrmsd, kSecstructNrmsdWarning);
  // at() throws on an empty list, so a lacking warning fails the test instead of reading past the
  // end.
  EXPECT_NE(e.warnings.at(0).find("outside what the reference set spans"), std::string::npos);
}

// Goes through the method table itself, so a method added there is covered without a change here.
TEST_F(SecstructSetTest, FractionsStayOnTheSimplexForAnySpectrum) {
  ReferenceSet set = Sp175();
  // One generator serves all methods and trials, so the spectra a method gets depend on its place
  // in the table.
  SecstructRandom random{7};
  for (int i = 0; i < kSecstructMethodCount; ++i) {
    for (int trial = 0; trial < 3; ++trial) {
      SCOPED_TRACE(std::string(kSecstructMethods[i].name) + " trial " + std::to_string(trial));
      std::vector<double> y(66);
      // Noise from -10 to 10 in steps of 0.01, with no likeness to a protein spectrum: the
      // fractions must stay valid however bad the fit is.
      for (double& v : y) v = (static_cast<double>(random.Below(2001)) - 1000.0) / 100.0;
      SecstructEstimate e;
      std::string error;
      ASSERT_TRUE(EstimateSecondaryStructure(set, set.wavelengths, y, kSecstructMethods[i].method, 0, 0, &e, &error));
      double sum = 0;
      for (double f : e.fractions) {
        EXPECT_GE(f, 0.0);
        sum += f;
      }
      EXPECT_NEAR(sum, 1.0, 1e-12);
    }
  }
}

// Leave-one-out on the built-in set, as the README's table shows it: one case
// per run, so that they run side by side.
struct CvCase {
  SecstructMethod method;
  // In nm; 0 for an end means that the range is not limited there.
  double from, to;
  // In the order of the set's classes: Helix, Sheet, Turn, Disorder.
  double rmsd[4];
};

// The fixture already derives from gtest's Test class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class SecstructCvTest : public SecstructSetTest, public ::testing::WithParamInterface<CvCase> {};

// A figure that gets better by more than the tolerance fails as well, so any real change of a
// method has to be entered in the list below.
TEST_P(SecstructCvTest, FiguresArePinned) {
  const CvCase& c = GetParam();
  ReferenceSet set = Sp175();
  SecstructCrossValidation cv;
  std::string error;
  ASSERT_TRUE(CrossValidateSecondaryStructure(set, c.method, c.from, c.to, &cv, &error)) << error;
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(cv.classes[static_cast<size_t>(k)].rmsd, c.rmsd[k], kCvTolerance) << set.classNames[static_cast<size_t>(k)];
}

// Named as the README's rows: method and range, e.g. ridge_175_240.
std::string CvCaseName(const ::testing::TestParamInfo<CvCase>& info) {
  const CvCase& c = info.param;
  char name[100];
  // An open end is written as the set's own limit, so 0 to 0 becomes 175_240. gtest wants names
  // that are unique and made of letters, digits and underscores; %.0f keeps the decimal point out,
  // but two ranges that differ by less than 1 nm could end up with the same name.
  snprintf(name, sizeof name, "%s_%.0f_%.0f", SecstructMethodInfoOf(c.method).name, c.from == 0 ? 175.0 : c.from,
           c.to == 0 ? 240.0 : c.to);
  return name;
}

// Every case runs the full cross-validation of one method. Ridge and Consensus are also pinned on
// 190 to 240 nm, the range left when a spectrum lacks the short wavelengths.
INSTANTIATE_TEST_SUITE_P(Sp175, SecstructCvTest,
                         ::testing::Values(CvCase{SecstructMethod::Ridge, 0, 0, {0.069, 0.074, 0.055, 0.045}},
                                           CvCase{SecstructMethod::Ridge, 190, 240, {0.071, 0.077, 0.055, 0.044}},
                                           CvCase{SecstructMethod::Local, 0, 0, {0.070, 0.080, 0.057, 0.048}},
                                           CvCase{SecstructMethod::Subsets, 0, 0, {0.071, 0.080, 0.054, 0.045}},
                                           CvCase{SecstructMethod::Kernel, 0, 0, {0.069, 0.076, 0.057, 0.047}},
                                           CvCase{SecstructMethod::Nearest, 0, 0, {0.077, 0.086, 0.052, 0.050}},
                                           CvCase{SecstructMethod::Consensus, 0, 0, {0.067, 0.073, 0.054, 0.045}},
                                           CvCase{SecstructMethod::Consensus, 190, 240, {0.073, 0.077, 0.053, 0.044}}),
                         CvCaseName);

}  // namespace
