// The unfolding models, their starting values, the fit's refusals and the
// accuracy of its values and of its error estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "unfold/unfold_fit.h"
#include "unfold/unfold_model.h"

namespace {

// Default settings mean the thermal model, with x in °C.
UnfoldModelSettings Thermal() { return UnfoldModelSettings{}; }

UnfoldModelSettings Chemical() {
  UnfoldModelSettings s;
  s.model = UnfoldModel::Chemical;
  return s;
}

// Multiplies instead of adding up steps, so rounding does not build up along the grid. The end is
// from + step * (n - 1): Grid(20, 1, 71) stops at 90.
std::vector<double> Grid(double from, double step, int n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = from + step * i;
  return x;
}

// The parameters go on as a bare pointer without a length, so the vector must hold as many values
// as the model reads. The ones in this file hold seven.
std::vector<double> Curve(const UnfoldModelSettings& s, const std::vector<double>& truth, const std::vector<double>& x) {
  std::vector<double> y;
  for (double v : x) y.push_back(UnfoldCurveValue(s, truth.data(), v));
  return y;
}

// The deterministic ripple of golden_fit.py: 1 % of an amplitude of 10.
void AddRipple(std::vector<double>* y) {
  // The ripple depends on the index and not on x, so point i gets the same error whatever the
  // grid.
  for (size_t i = 0; i < y->size(); ++i) (*y)[i] += 0.1 * std::sin(7.3 * static_cast<double>(i) + 0.5);
}

const std::vector<double> kThermalTruth = {55.0, 250.0, -12.0, 0.02, -2.0, 0.01, 0.0};
// For the chemical model the first two values are dG in water and m, not a midpoint. The midpoint
// follows as 25 / 10 = 2.5 M.
const std::vector<double> kChemicalTruth = {25.0, 10.0, -12.0, 0.2, -2.0, 0.1, 0.0};

}  // namespace

TEST(UnfoldModel, ValuesAtHandComputedPoints) {
  UnfoldModelSettings s = Thermal();
  // Tm 50 °C, dHm 200 kJ/mol, native -10 + 0.01 t, unfolded -2 + 0.02 t.
  const double p[7] = {50.0, 200.0, -10.0, 0.01, -2.0, 0.02, 0.0};
  // At Tm half is native and half unfolded: 0.5 * -9.5 + 0.5 * -1 = -5.25.
  EXPECT_DOUBLE_EQ(UnfoldCurveValue(s, p, 50.0), 0.5 * (-10.0 + 0.5) + 0.5 * (-2.0 + 1.0));
  // dG = 200 * (1 - 333.15 / 323.15) = -6.19 kJ/mol, and RT is 2.77 kJ/mol. The unfolding constant
  // is therefore exp(2.234), about 9.34, and the native fraction 1 / 10.34.
  EXPECT_NEAR(NativeFraction(s, 50.0, 200.0, 0.0, 60.0), 0.0967076946853482, 1e-14);
  EXPECT_NEAR(UnfoldCurveValue(s, p, 60.0), -1.6316861742939945, 1e-13);
  // A heat capacity change unfolds more on both sides of Tm.
  EXPECT_NEAR(NativeFraction(s, 50.0, 200.0, 5.0, 60.0), 0.07510381111290539, 1e-14);
  // Without the heat capacity change the fraction at 10 °C would be about 0.99997, so this point
  // shows unfolding in the cold.
  EXPECT_NEAR(NativeFraction(s, 50.0, 200.0, 5.0, 10.0), 0.9934801210446287, 1e-14);
  // The heat capacity terms vanish at Tm, so the half stays exact.
  EXPECT_DOUBLE_EQ(NativeFraction(s, 50.0, 200.0, 5.0, 50.0), 0.5);

  s = Chemical();  // at 25 °C: dG 20 kJ/mol, m 5 kJ/mol/M
  // dG - m * D = 20 - 5 * 4 = 0, hence one half. At 2 M, 10 kJ/mol remain, about 4.03 RT, which
  // gives 0.983.
  EXPECT_DOUBLE_EQ(NativeFraction(s, 20.0, 5.0, 0.0, 4.0), 0.5);
  EXPECT_NEAR(NativeFraction(s, 20.0, 5.0, 0.0, 2.0), 0.9826038061388461, 1e-14);
  // Far from the midpoint the exponential overflows; the fraction must not be NaN.
  EXPECT_EQ(NativeFraction(s, 20.0, 5.0, 0.0, 1000.0), 0.0);
}

TEST(UnfoldModel, StartValuesFindTheTransitionOrSayThereIsNone) {
  const std::vector<double> x = Grid(20, 1, 71);
  std::vector<double> y = Curve(Thermal(), kThermalTruth, x);
  AddRipple(&y);
  UnfoldStart start = FindStartValues(Thermal(), x, y);
  EXPECT_TRUE(start.transition);
  EXPECT_NEAR(start.p[kMidpoint], 55.0, 3.0);
  // A wide window around the true 250: a starting value has to lie near enough for the fit to
  // converge, not be accurate.
  EXPECT_GT(start.p[kSteepness], 100.0);
  EXPECT_LT(start.p[kSteepness], 600.0);
  EXPECT_NEAR(start.p[kNativeA], -12.0, 1.0);
  // Checked at 80 °C, where unfolded data exist, because errors in intercept and slope can cancel
  // there while the intercept at 0 °C may be far off. The true line gives -2 + 0.01 * 80 = -1.2.
  EXPECT_NEAR(start.p[kUnfoldedA] + start.p[kUnfoldedB] * 80, -2.0 + 0.8, 0.3);

  const std::vector<double> d = Grid(0, 0.1, 81);
  std::vector<double> c = Curve(Chemical(), kChemicalTruth, d);
  start = FindStartValues(Chemical(), d, c);
  EXPECT_TRUE(start.transition);
  // Tests the ratio dG / m, which is the midpoint concentration, because dG and m on their own are
  // less well fixed by the data.
  EXPECT_NEAR(start.p[kMidpoint] / start.p[kSteepness], 2.5, 0.3);

  // A sloping line with noise: the baselines do not part.
  std::vector<double> line;
  for (size_t i = 0; i < x.size(); ++i) line.push_back(-5.0 + 0.03 * x[i]);
  AddRipple(&line);
  EXPECT_FALSE(FindStartValues(Thermal(), x, line).transition);
}

TEST(UnfoldFit, StudentQuantiles) {
  // The 0.975 quantile is the factor of a two-sided 95 % interval. One degree of freedom is the
  // extreme case, and 100000 comes close to the normal distribution's 1.95996.
  EXPECT_NEAR(StudentQuantile(0.975, 1), 12.706204736, 1e-6);
  EXPECT_NEAR(StudentQuantile(0.975, 10), 2.228138852, 1e-8);
  EXPECT_NEAR(StudentQuantile(0.975, 100000), 1.959986, 1e-5);
}

TEST(UnfoldFit, AgreesWithAnIndependentLeastSquaresFit) {
  // Golden numbers from tests/unfold/golden_fit.py (scipy's curve_fit).
  struct Case {
    UnfoldModelSettings settings;
    std::vector<double> x, truth;
    double golden[6], goldenErrors[2];
  };
  // The golden values differ from the truth, for example 24.887 against 25, because the ripple is
  // part of the data being fitted. Agreement is asked with the other program's fit, not with the
  // truth.
  const Case cases[] = {
      {Thermal(), Grid(20, 1, 71), kThermalTruth,
       {54.9667612308, 250.026600415, -11.9656009382, 0.0190569426228, -2.07303649333, 0.0109874336002},
       {0.0768250736253, 4.24305052491}},
      {Chemical(), Grid(0, 0.1, 81), kChemicalTruth,
       {24.8866737606, 9.96122852072, -11.976687519, 0.177786739195, -1.98737877453, 0.0975393111634},
       {0.407071501933, 0.154067621418}},
  };
  for (const Case& c : cases) {
    std::vector<double> y = Curve(c.settings, c.truth, c.x);
    AddRipple(&y);
    UnfoldFit fit;
    std::string error;
    ASSERT_TRUE(FitUnfolding(c.settings, c.x, {y}, &fit, &error)) << error;
    // The tolerance is relative, since the parameters range from about 0.01 to 250.
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(fit.p[static_cast<size_t>(j)], c.golden[j], 1e-4 * std::fabs(c.golden[j]));
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(fit.errors[static_cast<size_t>(j)], c.goldenErrors[j], 1e-3 * c.goldenErrors[j]);
    EXPECT_GT(fit.r2, 0.99);
    // A sine of amplitude 0.1 has a root mean square of 0.1 / sqrt(2), about 0.071. The residual
    // should be the ripple and little else.
    EXPECT_NEAR(fit.rms, 0.1 / std::sqrt(2.0), 0.01);
  }
}

TEST(UnfoldFit, Refusals) {
  const std::vector<double> x = Grid(20, 1, 71);
  std::vector<double> flat;
  for (size_t i = 0; i < x.size(); ++i) flat.push_back(-5.0 + 0.03 * x[i]);
  AddRipple(&flat);
  // Only the start of a transition at 95 °C inside 20 to 80 °C.
  const std::vector<double> early = Grid(20, 1, 61);
  std::vector<double> tail = Curve(Thermal(), {95.0, 250.0, -12.0, 0.02, -2.0, 0.01, 0.0}, early);
  AddRipple(&tail);
  // These points run from 50 to 60 °C, right across the transition at 55, so their number is the
  // one reason to refuse them.
  std::vector<double> few = Curve(Thermal(), kThermalTruth, Grid(50, 1, 11));
  struct Case {
    const char* what;
    std::vector<double> x, y;
    const char* message;
  };
  const Case cases[] = {
      {"eleven points for six parameters", Grid(50, 1, 11), few, "Too few points: 11 points for 6 parameters."},
      {"a line", x, flat, "No transition lies inside the range of the data"},
      {"a transition beyond the data", early, tail, "No transition lies inside the range of the data"},
  };
  for (const Case& c : cases) {
    UnfoldFit fit;
    std::string error;
    EXPECT_FALSE(FitUnfolding(Thermal(), c.x, {c.y}, &fit, &error)) << c.what;
    // rfind from position 0 tests whether the error begins with the message; more text may follow
    // it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
  }
}

// Synthetic curves with the noise of a real ramp, 200 times: the fit finds the
// values, and the 95 % interval holds the true midpoint about 95 % of the time.
TEST(UnfoldFit, RecoversTheParametersAndItsIntervalsHoldTheTruth) {
  struct Case {
    UnfoldModelSettings settings;
    std::vector<double> x, truth;
    // The midpoint here is the one a user reads: Tm in °C, or for the chemical model the
    // concentration 2.5 M, which is not the first entry of truth.
    double midpoint, steepness, midpointTolerance;
  };
  const Case cases[] = {
      {Thermal(), Grid(20, 1, 71), kThermalTruth, 55.0, 250.0, 0.3},
      {Chemical(), Grid(0, 0.1, 81), kChemicalTruth, 2.5, 10.0, 0.05},
  };
  for (const Case& c : cases) {
    // Seeded anew for each case, so neither depends on how many numbers the other drew.
    // normal_distribution may differ between standard libraries, which is why the checks below are
    // limits and not exact counts.
    std::mt19937 random(23);
    std::normal_distribution<double> noise(0.0, 0.1);  // 1 % of the amplitude of 10
    const std::vector<double> clean = Curve(c.settings, c.truth, c.x);
    int held = 0, close = 0;
    double worstMidpoint = 0, worstSteepness = 0;
    const int repeats = 200;
    for (int k = 0; k < repeats; ++k) {
      std::vector<double> y = clean;
      for (double& v : y) v += noise(random);
      UnfoldFit fit;
      std::string error;
      ASSERT_TRUE(FitUnfolding(c.settings, c.x, {y}, &fit, &error)) << error;
      // The chemical model reports its midpoint concentration in cm, so that is the value to hold
      // against 2.5.
      const UnfoldValue& mid = c.settings.model == UnfoldModel::Thermal ? fit.midpoint : fit.cm;
      if (mid.low <= c.midpoint && c.midpoint <= mid.high) ++held;
      worstMidpoint = std::max(worstMidpoint, std::fabs(mid.value - c.midpoint));
      worstSteepness = std::max(worstSteepness, std::fabs(fit.steepness.value - c.steepness) / c.steepness);
      // A run counts as close when the midpoint and the steepness are both within tolerance, the
      // steepness to 10 %.
      if (std::fabs(mid.value - c.midpoint) <= c.midpointTolerance &&
          std::fabs(fit.steepness.value - c.steepness) <= 0.1 * c.steepness)
        ++close;
    }
    // The figures the README quotes.
    printf("%s: interval held the truth %d of %d times; worst midpoint error %.3f, worst steepness error %.1f %%\n",
           c.settings.model == UnfoldModel::Thermal ? "thermal" : "chemical", held, repeats, worstMidpoint,
           100 * worstSteepness);
    // A true 95 % interval should hold about 190 times of 200, with a standard deviation near 3.
    // The limit of 180 allows for chance but catches errors that are clearly too small.
    EXPECT_GE(held, 180) << "of " << repeats;
    EXPECT_GE(close, 196) << "of " << repeats;
  }
}

TEST(UnfoldFit, GlobalFitSharesTheTransitionAcrossWavelengths) {
  const std::vector<double> t = Grid(20, 2, 36);
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0.0, 0.05);
  std::vector<std::vector<double>> rows;
  for (int w = 0; w < 8; ++w) {
    const double native = -10.0 + w, unfolded = -1.0 - 0.2 * w;
    // The rows share Tm 60 and dHm 300, while the baselines change with w. A fit that also shared
    // the baselines could not follow them.
    std::vector<double> y = Curve(Thermal(), {60.0, 300.0, native, 0.01 * w, unfolded, 0.005, 0.0}, t);
    for (double& v : y) v += noise(random);
    rows.push_back(y);
  }
  UnfoldFit fit;
  std::string error;
  ASSERT_TRUE(FitUnfolding(Thermal(), t, rows, &fit, &error)) << error;
  // Two shared values for the transition and four baseline values for each of the eight rows, 34
  // in all.
  EXPECT_EQ(fit.parameters, 2 + 4 * 8);
  EXPECT_NEAR(fit.midpoint.value, 60.0, 0.2);
  EXPECT_NEAR(fit.steepness.value, 300.0, 15.0);
  EXPECT_LT(fit.midpoint.low, 60.0);
  EXPECT_GT(fit.midpoint.high, 60.0);
  // Row 7 was made with a native intercept of -10 + 7 = -3, so this checks that each row's own
  // values are found at the right place.
  EXPECT_NEAR(RowParameters(Thermal(), fit, 7)[kNativeA], -3.0, 0.2);
}
