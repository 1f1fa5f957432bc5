// The job outputs' numbers against printf itself: random mantissas over a wide
// range of exponents, exact ties, signed zeros, the limits and what is not a number.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/number_text.h"

namespace {

std::vector<double> SampleValues() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,     -0.0,    0.0005,  0.0625,   0.125,   2.5e-3,  999999.9995, 1e20,
                                -1e-300, 12.3456789, 0.0015, 1.0000005, 9.9999995, 5e-324, DBL_MAX, -DBL_MAX,
                                DBL_MIN, 1e300,  inf,     -inf,     std::nan(""), -std::nan("")};
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    double v = std::ldexp(double(random() >> 11) / double(1ull << 53), int(random() % 60) - 30);
    values.push_back(i % 2 ? v : -v);
  }
  // Halfway cases that a binary fraction holds exactly: k / 2^n.
  for (int k = 1; k < 2000; k += 2) values.push_back(std::ldexp(k, -int(k % 11) - 1));
  for (int i = 0; i < 2000; ++i) values.push_back(std::ldexp(double(random() >> 11), int(random() % 2000) - 1100));
  return values;
}

TEST(NumberText, FixedPointMatchesPrintf) {
  for (double v : SampleValues()) {
    for (int decimals : {0, 1, 2, 3, 4, 6}) {
      char expected[512];
      snprintf(expected, sizeof expected, "%.*f", decimals, v);
      std::string actual;
      AppendFixed(actual, v, decimals);
      ASSERT_EQ(actual, expected) << v << " with " << decimals;
    }
  }
}

TEST(NumberText, ExponentMatchesPrintf) {
  for (double v : SampleValues()) {
    char expected[64];
    snprintf(expected, sizeof expected, "%e", v);
    std::string actual;
    AppendExponent(actual, v);
    ASSERT_EQ(actual, expected) << v;
  }
}

// A run's size in the progress line: thousands grouped, no sign of rounding.
TEST(NumberTextTest, CountsAreGroupedByThousands) {
  const struct {
    uint64_t n;
    const char* text;
  } cases[] = {{0, "0"},       {999, "999"},           {1000, "1,000"},
               {86600000000ull, "86,600,000,000"},      {UINT64_MAX, "18,446,744,073,709,551,615"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedDigits(c.n), c.text);
  EXPECT_EQ(CoresText(1), "1 core");
  EXPECT_EQ(CoresText(2), "2 cores");
}

}  // namespace
