// Weights and smoothed values against an independent computation: the golden
// numbers were made once with savgol_coeffs and savgol_filter(mode="interp")
// of SciPy 1.10 (Debian's python3-scipy) for the data below.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "prepare/savitzky_golay.h"

namespace {

// An absolute tolerance. The data reach about 10, where a double resolves roughly 2e-15, so a
// different order of summation passes while a wrong weight does not.
constexpr double kGoldenTolerance = 1e-12;

// round(10 sin(i / 3) + ((7919 i) mod 13 - 6) / 10, 6), i = 0..19
const std::vector<double> kData = {-0.6,      2.871947,  5.983698,   8.41471,    9.919379,  10.35408,   9.692974,
                                   6.730859,  4.272726,  1.3112,     -1.80568,   -4.71277,  -7.068025,  -9.890145,
                                   -10.389549, -9.789243, -8.133294, -5.581982,  -2.394155, 1.10127};

// The size check keeps the loop from reading past the shorter vector. A failed ASSERT leaves just
// this helper, so the calling test runs on.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kGoldenTolerance) << "at " << i;
}

}  // namespace

// The third argument is the place in the window where the fitted polynomial is evaluated, counted
// from the centre: 0 is the middle, and -3 the first of seven points. The caller provides room for
// one weight per window point.
TEST(SavitzkyGolay, WeightsMatchTheIndependentComputation) {
  std::vector<double> w(7);
  ASSERT_TRUE(SavitzkyGolayWeights(7, 3, 0, w.data()));
  // These are -2, 3, 6, 7, 6, 3 and -2 over 21. They add up to 1, so a constant signal passes
  // unchanged.
  ExpectNear(w, {-0.095238095238095288, 0.14285714285714313, 0.28571428571428586, 0.33333333333333348,
                 0.2857142857142857, 0.14285714285714277, -0.09523809523809515});
  // The first point of the window: what the left edge uses.
  ASSERT_TRUE(SavitzkyGolayWeights(7, 3, -3, w.data()));
  // Off centre the symmetry is gone: 39, 8, -4, -4, 1, 4 and -2 over 42. The edge point keeps most
  // of its own value, as it has neighbours on one side alone.
  ExpectNear(w, {0.92857142857143238, 0.1904761904761888, -0.095238095238096176, -0.095238095238095899,
                 0.02380952380952478, 0.095238095238095843, -0.047619047619048449});
  // The vector shrinks along with the window, because ExpectNear compares the sizes first.
  w.resize(5);
  ASSERT_TRUE(SavitzkyGolayWeights(5, 2, 0, w.data()));
  ExpectNear(w, {-0.085714285714285687, 0.34285714285714264, 0.48571428571428549, 0.34285714285714275,
                 -0.085714285714285729});
  // The widest window and highest order stay well conditioned: the weights are
  // symmetric and reproduce a polynomial of that order exactly.
  std::vector<double> big(kMaxSgWindow);
  ASSERT_TRUE(SavitzkyGolayWeights(kMaxSgWindow, kMaxSgOrder, 0, big.data()));
  double sum = 0, moment = 0;
  for (int j = 0; j < kMaxSgWindow; ++j) {
    EXPECT_NEAR(big[j], big[kMaxSgWindow - 1 - j], 1e-9);
    // Distance from the centre, divided by 50 to keep the tenth power small: 50 points out it is 1
    // instead of about 1e17, which would swamp the tolerance below.
    double u = (j - kMaxSgWindow / 2) / 50.0;
    sum += big[j];
    moment += big[j] * pow(u, 10);
  }
  // The weights have to return the polynomial's value at the centre. That is 1 for the constant 1,
  // and 0 for u to the tenth, since u is 0 there.
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_NEAR(moment, 0.0, 1e-9);
}

// The output is as long as the input. Near the ends no centred window fits, so the first and last
// few points are read off the fit to the outermost full window: with 7 points, that concerns three
// values at either end.
TEST(SavitzkyGolay, SmoothedValuesIncludingTheEndsMatch) {
  struct Case {
    int window, order;
    std::vector<double> expected;
  } cases[] = {
      {7, 3, {-0.62067392857143133, 2.9192914523809552, 5.9793653809523857, 8.3720745238095287, 9.9939427142857191,
              10.241739857142861, 9.2135689047619085, 7.1275550000000001, 4.3114618095238102, 1.1802402380952375,
              -1.6722145238095258, -4.7492766190476221, -7.4630126666666712, -9.4097404761904819, -10.277029714285719,
              -9.8644657142857177, -8.0920842857142876, -5.5780757380952402, -2.4396910952380999, 1.1211963095238051}},
      {5, 2, {-0.65768525714285897, 2.9894586285714291, 5.9772746571428543, 8.4059689428571396, 9.9092830571428507,
              10.455168257142851, 9.3492431714285669, 7.0576332285714258, 4.1565476571428555, 1.3097338571428565,
              -1.8037000857142846, -4.5961347142857116, -7.3944490857142817, -9.5462089714285678, -10.490600914285711,
              -9.7792818857142816, -8.1248453142857109, -5.5759760857142826, -2.515711942857136, 1.1610474857142883}},
      {9, 4, {-0.5471134226884059, 2.7562481845376983, 5.964024407148421, 8.5193509079254195, 10.038676482517776,
              10.382421748252051, 9.312395060606331, 7.1082221818183875, 4.2415221421912648, 1.1442552680653013,
              -1.6386376107226581, -4.6814798368299728, -7.4453217365969531, -9.5095267948720732, -10.417884349650654,
              -9.9085657622380516, -8.2388679265734375, -5.5626859281274372, -2.2773470551670747, 1.0479767606837109}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    std::vector<double> out(kData.size());
    ASSERT_TRUE(SavitzkyGolaySmooth(kData.data(), static_cast<int>(kData.size()), c.window, c.order, out.data()));
    ExpectNear(out, c.expected);
  }
}

// The rows break one rule after another: an even window, a window of one point, an order not below
// the window, a negative order, a window above the maximum, an order above the maximum, and a
// window longer than the data.
TEST(SavitzkyGolay, RefusesWindowsAndOrdersOutsideTheRange) {
  std::vector<double> out(kData.size());
  struct Case {
    int window, order, n;
  } cases[] = {{4, 2, 20}, {1, 0, 20}, {7, 7, 20}, {7, -1, 20}, {kMaxSgWindow + 2, 3, 200}, {13, 11, 20}, {21, 2, 20}};
  // One row claims 200 points, so both buffers hold that many; the other rows use the first 20.
  std::vector<double> many(200, 1.0);
  std::vector<double> manyOut(200);
  for (const Case& c : cases) {
    // Joins window and order into one number for the failure message: 13 and 11 show as 1311.
    SCOPED_TRACE(c.window * 100 + c.order);
    EXPECT_FALSE(SavitzkyGolaySmooth(many.data(), c.n, c.window, c.order, manyOut.data()));
  }
  // A window as long as the data is one fit for every point.
  ASSERT_TRUE(SavitzkyGolaySmooth(kData.data(), 7, 7, 6, out.data()));
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[i], kData[i], 1e-9);
}
