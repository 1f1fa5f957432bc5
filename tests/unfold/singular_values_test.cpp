// Singular values of a data matrix and the suggested number of components.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "unfold/singular_values.h"

namespace {

// Columns mixing `rank` smooth bands with random weights, plus noise.
std::vector<std::vector<double>> Mixtures(int rank, int columns, int points, double noiseLevel) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> weight(0.2, 1.0);
  std::normal_distribution<double> noise(0.0, noiseLevel);
  std::vector<std::vector<double>> out;
  for (int j = 0; j < columns; ++j) {
    std::vector<double> w;
    for (int c = 0; c < rank; ++c) w.push_back(weight(random));
    std::vector<double> col;
    for (int i = 0; i < points; ++i) {
      double v = 0;
      for (int c = 0; c < rank; ++c) {
        const double centre = 20.0 + 25.0 * c, z = (i - centre) / 8.0;
        v += w[static_cast<size_t>(c)] * std::exp(-z * z);
      }
      col.push_back(v + noise(random));
    }
    out.push_back(col);
  }
  return out;
}

}  // namespace

TEST(SingularValues, OfAKnownMatrix) {
  // [[3, 0], [0, 4], [0, 0]] has singular values 4 and 3.
  SingularValueResult r;
  std::string error;
  ASSERT_TRUE(ComputeSingularValues({{3, 0, 0}, {0, 4, 0}}, 2, &r, &error)) << error;
  ASSERT_EQ(r.values.size(), 2u);
  EXPECT_NEAR(r.values[0], 4.0, 1e-12);
  EXPECT_NEAR(r.values[1], 3.0, 1e-12);
  EXPECT_NEAR(r.variance[0], 16.0 / 25.0, 1e-12);
  // The first basis spectrum is the second axis, with its largest value positive,
  // and its amplitude sits in the second column.
  EXPECT_NEAR(r.basis[0][1], 1.0, 1e-12);
  EXPECT_NEAR(r.amplitudes[0][1], 4.0, 1e-12);
  EXPECT_NEAR(r.amplitudes[0][0], 0.0, 1e-12);
  EXPECT_FALSE(ComputeSingularValues({}, 2, &r, &error));
}

TEST(SingularValues, SuggestsTheRankOfANoisyMixture) {
  for (int rank : {1, 2, 3, 4}) {
    SingularValueResult r;
    std::string error;
    ASSERT_TRUE(ComputeSingularValues(Mixtures(rank, 12, 100, 0.002), 3, &r, &error)) << error;
    EXPECT_EQ(r.suggested, rank);
    EXPECT_EQ(r.values.size(), 12u);
    EXPECT_EQ(r.basis.size(), 3u);
    EXPECT_EQ(r.basis[0].size(), 100u);
    EXPECT_EQ(r.amplitudes[0].size(), 12u);
    // Beyond the rank only noise remains: a sharp drop.
    EXPECT_GT(r.values[static_cast<size_t>(rank - 1)], 20.0 * r.values[static_cast<size_t>(rank)]);
  }
}
