// Mixfit numerics: the kept list's ranking rule, the elimination's special
// outcomes, interpolation on the grid, the common grid's range and the exact
// fixed-point formatting the trace relies on.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "jobs/mixfit_numerics.h"
#include "test_support.h"

namespace {

// The id sits in d[1], the first member of the subset, so a kept row can be traced back to the
// arrival that produced it.
MixfitFit FitWithId(double s, int id) {
  MixfitFit fit{};
  fit.s = s;
  fit.k = 1;
  fit.d[1] = id;
  return fit;
}

// Deviations 2, 1, 2, 1 show the tie rule: arrival 2 goes ahead of 1, arrival 3 lands behind its
// equal 1, and arrival 4 lands behind its equal 2 but ahead of both 2s, giving 2, 4, 1, 3.
TEST(MixfitRanking, KeepsTheBestInAscendingOrderAndEqualOnesInArrivalOrder) {
  struct Case {
    const char* what;
    int limit;
    std::vector<double> deviations;  // arrival i has id i + 1
    std::vector<int> kept;           // ids by rank
  } cases[] = {
      {"fewer fits than rows", 4, {3, 1, 2}, {2, 3, 1}},
      {"equal deviations keep arrival order", 4, {2, 1, 2, 1}, {2, 4, 1, 3}},
      {"a fit equal to the worst of a full list is not kept", 2, {1, 2, 2}, {1, 2}},
      {"a better fit pushes the worst out", 2, {1, 2, 1.5}, {1, 3}},
      {"L = 1 keeps only the single best, the first of equals", 1, {5, 3, 4, 3, 0}, {5}},
      {"deviations from 1000000 on are never kept", 3, {1000000, 2e6, 999999.5}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MixfitRanking ranking;
    ResetRanking(ranking, c.limit);
    for (size_t i = 0; i < c.deviations.size(); ++i) RankCombination(ranking, FitWithId(c.deviations[i], int(i) + 1));
    std::vector<int> kept;
    // ranking.count is one past the last kept rank, so the ranks run from 1 to count - 1.
    for (int r = 1; r < ranking.count; ++r) kept.push_back(RankedFit(ranking, r).d[1]);
    EXPECT_EQ(kept, c.kept);
  }
}

// A workspace of T grid points and M references given column by column.
MixfitWorkspace Workspace(const std::vector<std::vector<double>>& refs, const std::vector<double>& target) {
  MixfitWorkspace ws{};
  int T = int(target.size()), M = int(refs.size());
  EXPECT_TRUE(AllocateMixfitWorkspace(ws, T, M, 3));
  ws.gridCount = T;
  for (int t = 1; t <= T; ++t) {
    // Grid points and references count from 1 in the workspace, while the test's vectors count
    // from 0. The first grid point is 190.
    ws.gx[t] = 189 + t;
    ws.y[t] = target[t - 1];
    for (int j = 1; j <= M; ++j) ReferenceAt(ws, t, j) = refs[j - 1][t - 1];
  }
  // The thread count is a global that outlives this helper, so the default is put back once the
  // sums are made.
  MixfitThreadCount = 1;
  // The sums must follow the filling of y and the references, because the fits made later depend
  // on them.
  ComputeGridSums(ws);
  MixfitThreadCount = kMixfitDefaultThreadCount;
  return ws;
}

// References 1 and 3 are the same column (1, 0) and reference 2 is (0, 1), so subset {1, 2} fits
// with a zero coefficient and subset {1, 3} has no unique solution.
TEST(MixfitFit, ZeroCoefficientCountsAsNegativeAndEqualReferencesAreSingular) {
  MixfitWorkspace ws = Workspace({{1, 0}, {0, 1}, {1, 0}}, {1, 0});
  double s = -1, c[10] = {};
  // Subset arrays are read from index 1; the leading 0 is only a filler.
  int d12[] = {0, 1, 2};
  // The target is reference 1: the fit is c = (1, 0) exactly.
  EXPECT_EQ(FitSubset(ws, d12, 2, &s, c), MixfitFitStatus::Negative);
  // The coefficients are filled in even when the status is Negative.
  EXPECT_EQ(c[1], 1.0);
  EXPECT_EQ(c[2], 0.0);
  int d13[] = {0, 1, 3};
  EXPECT_EQ(FitSubset(ws, d13, 2, &s, c), MixfitFitStatus::Singular);
  // A single reference has coefficient 1 and s = sqrt(|y - Y_j|^2 / T).
  int d2[] = {0, 2};
  EXPECT_EQ(FitSubset(ws, d2, 1, &s, c), MixfitFitStatus::Positive);
  EXPECT_EQ(c[1], 1.0);
  // Here y - Y_2 = (1, -1), so s = sqrt(2 / 2) = 1.
  EXPECT_EQ(s, 1.0);
  int d1[] = {0, 1};
  EXPECT_EQ(FitSubset(ws, d1, 1, &s, c), MixfitFitStatus::Positive);
  EXPECT_EQ(s, 0.0);
  // -0.0 compares equal to 0.0, so the sign needs its own check; a negative zero would print as
  // -0.000.
  EXPECT_FALSE(std::signbit(s));
}

TEST(MixfitFit, SharingThePrefixGivesTheSameBitsAsTheFullElimination) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> value(-1, 1);
  const int T = 9, M = 9;
  std::vector<std::vector<double>> refs(M, std::vector<double>(T));
  std::vector<double> target(T);
  for (auto& r : refs)
    for (double& v : r) v = value(random);
  // References 3 and 6, counted from 1, become identical, so each subset holding both has
  // dependent columns.
  refs[5] = refs[2];  // singular subsets
  refs[7][3] = 0;
  for (int t = 0; t < T; ++t) target[t] = 0.25 * refs[0][t] + 0.75 * refs[4][t] + 0.01 * value(random);
  MixfitWorkspace ws = Workspace(refs, target);
  // One prefix lives through all subsets and sizes, so each call starts from what the previous
  // subset left behind. It has to begin as invalid because nothing has been eliminated yet.
  MixfitPrefix prefix;
  prefix.valid = false;
  for (int k = 1; k <= 6; ++k) {
    int d[10];
    for (int i = 1; i <= k; ++i) d[i] = i;
    for (;;) {
      double s1 = -5, s2 = -5, c1[10] = {}, c2[10] = {};
      MixfitFitStatus full = FitSubset(ws, d, k, &s1, c1);
      MixfitFitStatus shared = FitSubsetWithPrefix(ws, d, k, prefix, &s2, c2);
      ASSERT_EQ(full, shared);
      // For a singular subset only the status is compared, not s or the coefficients.
      if (full != MixfitFitStatus::Singular) {
        // Comparing bytes also tells -0.0 from 0.0, which == would not.
        ASSERT_EQ(std::memcmp(&s1, &s2, sizeof s1), 0);
        ASSERT_EQ(std::memcmp(c1, c2, sizeof c1), 0);
      }
      // Steps to the next subset in lexicographic order: the rightmost member below its highest
      // value M - k + i goes up by one and those after it follow on directly. With M = 9 and k =
      // 3, 1 2 9 becomes 1 3 4.
      int i = k;
      while (i >= 1 && d[i] == M - k + i) --i;
      // Each member is at its highest value, so this was the last subset of size k.
      if (i == 0) break;
      ++d[i];
      for (int j = i + 1; j <= k; ++j) d[j] = d[j - 1] + 1;
    }
  }
}

// At 191.75 the value is 3 + 0.75 * (7 - 3) = 6. Outside the points the result is 0, with no
// extrapolation. The inputs are exact in binary, so exact comparison works.
TEST(MixfitGrid, InterpolatesAscendingAndDescendingPointsAlike) {
  const double up[] = {190, 191, 192}, upY[] = {1, 3, 7};
  const double down[] = {192, 191, 190}, downY[] = {7, 3, 1};
  struct Case {
    double x, value;
  } cases[] = {{190, 1}, {190.5, 2}, {191, 3}, {191.75, 6}, {192, 7}, {189.9, 0}, {192.1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(InterpolateSlotAt(up, upY, 3, c.x), c.value);
    EXPECT_EQ(InterpolateSlotAt(down, downY, 3, c.x), c.value);
  }
}

class MixfitGridTest : public VelmoraTest {
 protected:
  void Put(int index, std::vector<double> x, double y0) {
    ASSERT_EQ(AllocateSlot(index), 1);
    SpectrumSlot& s = SpectrumTable.slots[index];
    s.kind = SlotKind::Spectrum;
    s.multiplier = 2;  // not applied on the grid
    s.pointCount = int(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
      s.x[i] = x[i];
      s.y[i] = y0 + double(i);
    }
    // The slot count follows the index just filled, so slots are put in ascending order or the
    // count is set again afterwards.
    SpectrumTable.slotCount = index + 1;
  }
};

TEST_F(MixfitGridTest, RunsFromTheCeilingOfTheLowToTheFloorOfTheHighEnd) {
  SpectrumTable.documentKind = DocumentKind::Data;
  Put(0, {189.5, 190.5, 191.5, 192.5, 193.5}, 10);  // reference
  Put(1, {193.7, 192.7, 191.7, 190.7, 189.7}, 0);   // target, descending
  UpdateExtremes();
  MixfitWorkspace ws{};
  ASSERT_EQ(ResampleOnCommonGrid(ws, 1, 2, 0.5), MixfitGridResult::Ok);
  // lo = 189.7, hi = 193.5: the grid 190, 190.5, ..., 193.
  EXPECT_EQ(ws.capacity, 7);
  ASSERT_EQ(ws.gridCount, 7);
  EXPECT_EQ(ws.gx[1], 190.0);
  EXPECT_EQ(ws.gx[7], 193.0);
  // Halfway between 10 at 189.5 and 11 at 190.5; applying the multiplier of 2 would give 21.
  EXPECT_DOUBLE_EQ(ReferenceAt(ws, 1, 1), 10.5);
  EXPECT_NEAR(ws.y[1], 3.7, 1e-12);  // 4 + 0.3 / 1 * (3 - 4), with round-off
}

TEST_F(MixfitGridTest, NoWholeUnitInCommonGivesNoGrid) {
  SpectrumTable.documentKind = DocumentKind::Data;
  // The common range is 190.2 to 190.8. Its low end rounds up to 191 and its high end down to 190,
  // so the grid would start after it ends.
  Put(0, {190.2, 190.8}, 1);
  Put(1, {190.1, 190.9}, 1);
  UpdateExtremes();
  MixfitWorkspace ws{};
  EXPECT_EQ(ResampleOnCommonGrid(ws, 1, 1, 1.0), MixfitGridResult::EmptyGrid);
  // A grid too fine for any storage is refused, not attempted.
  Put(1, {100, 4000}, 1);
  Put(0, {100, 4000}, 1);
  // Filling slot 0 last left the count at 1, which would hide the target in slot 1.
  SpectrumTable.slotCount = 2;
  UpdateExtremes();
  // The range of 3900 units at this step needs about 3.9e12 points, more than an int can count.
  EXPECT_EQ(ResampleOnCommonGrid(ws, 1, 1, 1e-9), MixfitGridResult::NoMemory);
}

TEST(MixfitSubsets, CountsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(CountSubsets(30, 5), 142506u);
  EXPECT_EQ(CountSubsets(40, 6), 3838380u);
  EXPECT_EQ(CountSubsets(3, 4), 0u);
  // The true count is about 1.4e24, beyond the 64-bit range of about 1.8e19.
  EXPECT_EQ(CountSubsets(2000, 9), UINT64_MAX);
}

}  // namespace
