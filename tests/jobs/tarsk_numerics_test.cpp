// The deconvolution's numerical stages on arrays: the eigen-decomposition and its
// conventions, the starting simplex, the search, and the choices made where the
// method alone would not end or would divide 0 by 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "document/job_parameters.h"
#include "jobs/tarsk_factor.h"
#include "jobs/tarsk_search.h"
#include "jobs/tarsk_simplex.h"
#include "jobs/tarsk_workspace.h"
#include "test_support.h"

namespace {

// A workspace whose trace goes to memory.
class Work {
 public:
  Work(int P, int S, int F) {
    EXPECT_TRUE(AllocateTarskWorkspace(ws, P, S, F));
    ws.trace = open_memstream(&buffer_, &size_);
  }
  ~Work() {
    fclose(ws.trace);
    free(buffer_);
    ws.trace = nullptr;
    ReleaseTarskWorkspace(ws);
  }
  std::string Trace() {
    fflush(ws.trace);
    return std::string(buffer_, size_);
  }
  TarskWorkspace ws;

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

// CD-like pure curves: sums of Gaussian bands over 190..190+P-1 nm.
double PureCurve(int component, double nm) {
  auto band = [&](double centre, double width, double height) {
    double t = (nm - centre) / width;
    return height * exp(-0.5 * t * t);
  };
  switch (component) {
    case 1:
      return band(192, 6, 7) + band(208, 5, -3.5) + band(222, 6, -3.4);
    case 2:
      return band(197, 6, 4) + band(217, 7, -2.2);
    default:
      return band(198, 5, -4) + band(220, 8, 0.4);
  }
}

// Data with three pure components; the first three spectra are the pure ones, the
// others mixtures whose fractions sum to 1.
void FillMixtures(TarskWorkspace& ws, std::vector<std::vector<double>>& fractions) {
  fractions.assign(ws.S + 1, std::vector<double>(4, 0.0));
  for (int j = 1; j <= ws.S; ++j) {
    if (j <= 3) {
      fractions[j][j] = 1;
    } else {
      double a = (j * 37 % 11) / 11.0, b = (j * 53 % 7) / 7.0;
      double c = 1 + a + b;
      fractions[j][1] = 1 / c;
      fractions[j][2] = a / c;
      fractions[j][3] = b / c;
    }
  }
  for (int i = 1; i <= ws.P; ++i) {
    ws.x[i] = 190 + (i - 1);
    for (int j = 1; j <= ws.S; ++j) {
      double v = 0;
      for (int f = 1; f <= 3; ++f) v += fractions[j][f] * PureCurve(f, ws.x[i]);
      ws.D[i][j] = v;
    }
  }
}

double ColumnSum(const TarskWorkspace& ws, int j) {
  double s = 0;
  for (int f = 1; f <= ws.F; ++f) s += ws.H[f][j];
  return s;
}

class TarskNumericsTest : public VelmoraTest {};

TEST_F(TarskNumericsTest, JacobiDecomposesASymmetricMatrixInDescendingOrder) {
  Work w(4, 1, 1);
  double** A = w.ws.A;
  const double M[4][4] = {{4, 1, -2, 2}, {1, 2, 0, 1}, {-2, 0, 3, -2}, {2, 1, -2, -1}};
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= i; ++k) A[i][k] = A[k][i] = M[i - 1][k - 1];
  JacobiEigen(w.ws, 4);
  double** V = w.ws.V;
  for (int j = 1; j < 4; ++j) EXPECT_GE(V[0][j], V[0][j + 1]);
  double trace = 0;
  for (int j = 1; j <= 4; ++j) trace += V[0][j];
  EXPECT_NEAR(trace, 8, 1e-12);
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 4; ++i) {
      double mv = 0;
      for (int k = 1; k <= 4; ++k) mv += M[i - 1][k - 1] * V[k][j];
      // The thresholds stop the rotations at off-diagonal elements of about 5e-6 off / n^2.
      EXPECT_NEAR(mv, V[0][j] * V[i][j], 1e-6) << "column " << j;
    }
    for (int l = 1; l <= 4; ++l) {
      double dot = 0;
      for (int k = 1; k <= 4; ++k) dot += V[k][j] * V[k][l];
      EXPECT_NEAR(dot, j == l ? 1 : 0, 1e-14);
    }
  }
}

TEST_F(TarskNumericsTest, JacobiConventionsForTinyAndDegenerateMatrices) {
  {
    SCOPED_TRACE("one point: the eigenvector is +1");
    Work w(1, 1, 1);
    w.ws.A[1][1] = 2.5;
    JacobiEigen(w.ws, 1);
    EXPECT_EQ(w.ws.V[0][1], 2.5);
    EXPECT_EQ(w.ws.V[1][1], 1);
  }
  {
    SCOPED_TRACE("zero matrix: no rotation, V stays the negative identity");
    Work w(3, 1, 1);
    JacobiEigen(w.ws, 3);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(w.ws.V[i][j], i == j ? -1 : 0);
  }
  for (double a : {1.0, -1.0}) {
    SCOPED_TRACE("equal diagonal elements rotate with tau = 1 whatever the sign");
    Work w(2, 1, 1);
    w.ws.A[1][1] = w.ws.A[2][2] = 2;
    w.ws.A[2][1] = w.ws.A[1][2] = a;
    JacobiEigen(w.ws, 2);
    double cs = 1 / sqrt(1 + 1.0 * 1.0);
    double sn = cs * 1.0;
    // The rotation of rows 2 and 1 leaves (2 - 2a + 2) cs^2 in A[2][2] and
    // (2 + 2a + 2) cs^2 in A[1][1]; for a < 0 the sort swaps the two columns.
    double a11 = (2 + 2 * 1.0 * a + 1.0 * 1.0 * 2) * (cs * cs);
    double a22 = (2 - 2 * 1.0 * a + 1.0 * 1.0 * 2) * (cs * cs);
    bool swapped = a < 0;
    EXPECT_EQ(w.ws.V[0][1], swapped ? a22 : a11);
    EXPECT_EQ(w.ws.V[0][2], swapped ? a11 : a22);
    // From -I: column 1 becomes (-cs, -sn), column 2 (sn, -cs).
    double first[2] = {swapped ? sn : -cs, swapped ? -cs : -sn};
    EXPECT_EQ(w.ws.V[1][1], first[0]);
    EXPECT_EQ(w.ws.V[2][1], first[1]);
  }
}

TEST_F(TarskNumericsTest, JacobiOnAnInfiniteElementStopsAndSaysSo) {
  Work w(2, 1, 1);
  w.ws.A[1][1] = 1;
  w.ws.A[2][2] = 2;
  w.ws.A[2][1] = w.ws.A[1][2] = INFINITY;
  JacobiEigen(w.ws, 2);
  EXPECT_EQ(w.Trace(), "Eigenvalue iteration stopped without convergence.\r\n");
  EXPECT_EQ(w.ws.V[0][1], 2);
  EXPECT_EQ(w.ws.V[0][2], 1);
}

TEST_F(TarskNumericsTest, ScatterMatrixHasTheSameBitsOnAnyNumberOfThreads) {
  Work one(67, 30, 3), three(67, 30, 3);
  for (Work* w : {&one, &three}) {
    w->ws.S = 30;
    for (int i = 1; i <= 67; ++i)
      for (int j = 1; j <= 30; ++j) w->ws.C[i][j] = sin(i * 0.37 + j * 1.91) * (1 + j % 5);
  }
  FormScatterMatrix(one.ws, 1);
  FormScatterMatrix(three.ws, 3);
  for (int i = 1; i <= 67; ++i)
    for (int k = 1; k <= 67; ++k) ASSERT_EQ(one.ws.A[i][k], three.ws.A[i][k]) << i << "," << k;
  double literal = 0;
  for (int j = 1; j <= 30; ++j) literal += one.ws.C[40][j] * one.ws.C[13][j];
  EXPECT_EQ(three.ws.A[40][13], literal);
}

TEST_F(TarskNumericsTest, SortKeepsTheOrderOfEqualEigenvalues) {
  Work w(4, 1, 1);
  double** V = w.ws.V;
  const double values[] = {2, 5, 2, 5};
  for (int j = 1; j <= 4; ++j) {
    V[0][j] = values[j - 1];
    for (int i = 1; i <= 4; ++i) V[i][j] = 10 * j + i;
  }
  SortEigenpairs(w.ws, 4);
  const int order[] = {2, 4, 1, 3};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(V[0][j], values[order[j - 1] - 1]);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(V[i][j], 10 * order[j - 1] + i);
  }
}

TEST_F(TarskNumericsTest, EigenvalueLinesSwitchToExponentFormAtOneMillionth) {
  Work w(5, 1, 1);
  const double values[] = {12.5, nextafter(1e-6, 1.0), 1e-6, -1e-6, -2e-6};
  for (int j = 1; j <= 5; ++j) w.ws.V[0][j] = values[j - 1];
  TraceEigenvalues(w.ws, 5);
  char expected[512];
  snprintf(expected, sizeof expected,
           "Eigenvalues:\r\n1\t%20.10f\r\n2\t%20.10f\r\n3\t%20e\r\n4\t%20e\r\n5\t%20.10f\r\n", 12.5,
           nextafter(1e-6, 1.0), 1e-6, -1e-6, -2e-6);
  EXPECT_EQ(w.Trace(), expected);
}

TEST_F(TarskNumericsTest, SingleSpectrumGivesZeroEigenvaluesAndTheMeanAsComponent) {
  Work w(3, 1, 1);
  for (int i = 1; i <= 3; ++i) w.ws.D[i][1] = 0.5 * i;
  RunFactorAnalysis(w.ws, 1e-20);
  BuildStartingSimplex(w.ws, 1e-5);
  EXPECT_EQ(w.Trace(),
            "Eigenvalues:\r\n1\t        0.000000e+00\r\n2\t        0.000000e+00\r\n3\t        0.000000e+00\r\n"
            "Theoretical Error:       \t0.000000\r\nStarting Quadratic Error:\t0.000000\r\n");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(w.ws.E[i][1], 0.5 * i);
  EXPECT_EQ(w.ws.H[1][1], 1);
}

TEST_F(TarskNumericsTest, OneComponentIsTheMeanSpectrumAtFullFraction) {
  Work w(41, 6, 1);
  std::vector<std::vector<double>> truth;
  FillMixtures(w.ws, truth);
  TarskRequest p;
  p.componentCount = 1;
  RunFactorAnalysis(w.ws, p.minimalEigenvalue);
  BuildStartingSimplex(w.ws, p.outerTolerance);
  RunBregmanSearch(w.ws, p);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(w.ws.H[1][j], 1);
  for (int i = 1; i <= 41; ++i) {
    double sum = 0;
    for (int j = 1; j <= 6; ++j) sum += w.ws.D[i][j];
    EXPECT_EQ(w.ws.E[i][1], sum / 6);
  }
  std::string trace = w.Trace();
  EXPECT_EQ(trace.find("VOID"), std::string::npos);
  // The theoretical error sums every eigenvalue from the first.
  double all = 0;
  for (int i = 1; i <= 41; ++i) all += w.ws.V[0][i];
  char line[128];
  snprintf(line, sizeof line, "Theoretical Error:       \t%.6f\r\n", sqrt(all / (41 * 6)));
  EXPECT_NE(trace.find(line), std::string::npos);
}

TEST_F(TarskNumericsTest, RecoversPureComponentsAndFractionsOfMixtures) {
  Work w(51, 12, 3);
  std::vector<std::vector<double>> truth;
  FillMixtures(w.ws, truth);
  TarskRequest p;
  p.componentCount = 3;
  RunFactorAnalysis(w.ws, p.minimalEigenvalue);
  BuildStartingSimplex(w.ws, p.outerTolerance);
  for (int j = 1; j <= 12; ++j) {
    EXPECT_NEAR(ColumnSum(w.ws, j), 1, 1e-12);
    for (int f = 1; f <= 3; ++f) EXPECT_GE(w.ws.H[f][j], 0);
  }
  RunBregmanSearch(w.ws, p);
  // Components come back in some order; match each to the pure spectrum it is.
  for (int f = 1; f <= 3; ++f) {
    int pure = 0;
    for (int j = 1; j <= 3; ++j)
      if (w.ws.H[f][j] > 0.5) pure = j;
    ASSERT_NE(pure, 0) << "component " << f;
    for (int j = 1; j <= 12; ++j) EXPECT_NEAR(w.ws.H[f][j], truth[j][pure], 2e-3) << f << "," << j;
    for (int i = 1; i <= 51; ++i) EXPECT_NEAR(w.ws.E[i][f], PureCurve(pure, w.ws.x[i]), 2e-2);
  }
  for (int j = 1; j <= 12; ++j) EXPECT_NEAR(ColumnSum(w.ws, j), 1, 1e-9);
  EXPECT_NE(w.Trace().find("\r\nProcessing Bregman Algorithm\r\nNumber of Maximal Outer Iterations:\t100\r\n"),
            std::string::npos);
}

TEST_F(TarskNumericsTest, VoidStepsAreTracedAndStillJudged) {
  Work w(51, 12, 3);
  std::vector<std::vector<double>> truth;
  FillMixtures(w.ws, truth);
  TarskRequest p;
  RunFactorAnalysis(w.ws, p.minimalEigenvalue);
  BuildStartingSimplex(w.ws, p.outerTolerance);
  // Inner tolerance 1000 in the first circle: any volume factor above 1/1000 is void.
  p.minimalDeviation = 1e-2;
  p.largeCircles = 1;
  RunBregmanSearch(w.ws, p);
  std::string trace = w.Trace();
  size_t first = trace.find(" VOID STEP !!!                              \r\n");
  ASSERT_NE(first, std::string::npos);
  // One line per component of the circle, and the steps were still taken.
  EXPECT_NE(trace.find(" VOID STEP !!!", first + 1), std::string::npos);
  for (int j = 1; j <= 12; ++j) EXPECT_NEAR(ColumnSum(w.ws, j), 1, 1e-9);
  double most = 0;
  for (int j = 1; j <= 3; ++j) most = std::max(most, w.ws.H[1][j]);
  EXPECT_GT(most, 0.5);
}

TEST_F(TarskNumericsTest, NegligibleNegativeFractionsEndTheShifts) {
  Work w(2, 2, 2);
  w.ws.H[1][1] = -1e-17;
  w.ws.H[2][1] = 1 + 1e-17;
  w.ws.H[1][2] = 0.5;
  w.ws.H[2][2] = 0.5;
  MakeFractionsNonNegative(w.ws, 1e-5);
  EXPECT_EQ(w.ws.H[1][1], -1e-17);
  EXPECT_EQ(w.Trace(), "");
}

TEST_F(TarskNumericsTest, ShiftMakesTheMostNegativeRowZeroAndKeepsTheProduct) {
  Work w(2, 2, 2);
  // E H = D exactly at the start, so CheckFit stays silent while the simplex grows.
  double** E = w.ws.E;
  double** H = w.ws.H;
  E[1][1] = 1, E[2][1] = 0, E[1][2] = 0, E[2][2] = 1;
  H[1][1] = -0.25, H[2][1] = 1.25, H[1][2] = 0.5, H[2][2] = 0.5;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) w.ws.D[i][j] = E[i][1] * H[1][j] + E[i][2] * H[2][j];
  MakeFractionsNonNegative(w.ws, 1e-5);
  EXPECT_EQ(H[1][1], 0);
  EXPECT_EQ(H[2][1], 1.25 / 1.25);
  EXPECT_EQ(w.Trace(), "");
}

TEST_F(TarskNumericsTest, NewtonStepNeverTakesMoreThanHalfOfX) {
  struct Case {
    double x, h, u0, expected;
  } cases[] = {
      {4, 1, 0, 2},        // full step -12, limited to -2
      {0.5, 1, 0, 0.75},   // full step +0.25 taken
      {2, 0.5, 0, 1.0},    // s = 1/2, s2 = 1/4: step -2 limited to -1
  };
  for (const Case& c : cases) {
    Work w(1, 1, 2);
    w.ws.H[2][1] = c.h;
    w.ws.u0[2] = c.u0;
    // A tolerance that every pass meets: exactly one Newton pass.
    EXPECT_EQ(SolveMultiplier(w.ws, 1, 1, c.x, 1e9), c.expected) << c.x;
    EXPECT_EQ(w.ws.u[2], c.h * c.x + c.u0);
  }
  Work w(1, 1, 2);
  w.ws.H[2][1] = 1;
  EXPECT_NEAR(SolveMultiplier(w.ws, 1, 1, 4, 1e-10), 1, 1e-9);
}

TEST_F(TarskNumericsTest, SpectrumWithoutOtherComponentsNeedsNoMultiplier) {
  Work w(1, 1, 3);
  w.ws.H[1][1] = 1;  // only the component being processed
  EXPECT_EQ(SolveMultiplier(w.ws, 1, 1, 8, 1e-10), 0);
  EXPECT_EQ(EdgeQuotient(0, 0), 0);
  EXPECT_EQ(EdgeQuotient(1, 4), 0.25);
}

TEST_F(TarskNumericsTest, ComponentAbsentFromEverySpectrumLeavesNoNaN) {
  Work w(51, 12, 3);
  std::vector<std::vector<double>> truth;
  FillMixtures(w.ws, truth);
  TarskRequest p;
  RunFactorAnalysis(w.ws, p.minimalEigenvalue);
  BuildStartingSimplex(w.ws, p.outerTolerance);
  // Fold component 3 into component 1: it holds no fraction anywhere.
  for (int j = 1; j <= 12; ++j) {
    w.ws.H[1][j] += w.ws.H[3][j];
    w.ws.H[3][j] = 0;
  }
  p.largeCircles = 3;
  RunBregmanSearch(w.ws, p);
  for (int j = 1; j <= 12; ++j)
    for (int f = 1; f <= 3; ++f) EXPECT_FALSE(std::isnan(w.ws.H[f][j])) << f << "," << j;
  for (int i = 1; i <= 51; ++i)
    for (int f = 1; f <= 3; ++f) EXPECT_FALSE(std::isnan(w.ws.E[i][f]));
}

TEST_F(TarskNumericsTest, StepsThatBarelyShrinkAreNotTakenAndEndTheSearch) {
  Work w(51, 12, 3);
  std::vector<std::vector<double>> truth;
  FillMixtures(w.ws, truth);
  TarskRequest p;
  RunFactorAnalysis(w.ws, p.minimalEigenvalue);
  BuildStartingSimplex(w.ws, p.outerTolerance);
  RunBregmanSearch(w.ws, p);
  // Already minimal: a second search takes no step, so H and E stay bit for bit.
  std::vector<double> before;
  for (int f = 1; f <= 3; ++f)
    for (int j = 1; j <= 12; ++j) before.push_back(w.ws.H[f][j]);
  std::vector<double> edges;
  for (int i = 1; i <= 51; ++i)
    for (int f = 1; f <= 3; ++f) edges.push_back(w.ws.E[i][f]);
  p.calculationTolerance = 0.5;  // only a halving of the volume would count
  RunBregmanSearch(w.ws, p);
  size_t n = 0;
  for (int f = 1; f <= 3; ++f)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(w.ws.H[f][j], before[n++]);
  n = 0;
  for (int i = 1; i <= 51; ++i)
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(w.ws.E[i][f], edges[n++]);
}

TEST_F(TarskNumericsTest, WorkspaceRefusesWhatItCannotHold) {
  TarskWorkspace ws;
  EXPECT_FALSE(AllocateTarskWorkspace(ws, 2001, 3, 2));
  EXPECT_FALSE(AllocateTarskWorkspace(ws, 3, 0, 2));
  TarskWorkspaceByteLimit = 1000;
  EXPECT_FALSE(AllocateTarskWorkspace(ws, 10, 10, 2));
  TarskWorkspaceByteLimit = 0;
  ASSERT_TRUE(AllocateTarskWorkspace(ws, 3, 2, 2));
  ws.V[3][3] = 1;  // the last element of the largest square is in reach
  TarskName(ws, 2)[1999] = 'x';
  ReleaseTarskWorkspace(ws);
  ReleaseTarskWorkspace(ws);
  // P = S = 2000 within about 130 MB of doubles plus the names.
  EXPECT_LT(TarskWorkspaceBytes(2000, 2000, 4), size_t{140} * 1000 * 1000);
}

}  // namespace

namespace {

double ExactConstraint(const TarskWorkspace& ws, int l, int k) {
  double g = 0;
  for (int m = 1; m <= ws.F; ++m) {
    if (m != k) g += EdgeQuotient(ws.H[m][l], ws.u[m]);
  }
  return g;
}

}  // namespace

// The quick test of a constraint against 1 must answer as the exact sum does, also
// for sums a few units in the last place from 1 and for edge factors at the limits.
TEST_F(TarskNumericsTest, ConstraintBelowOneAnswersAsTheExactSum) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  int decidedNearOne = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    int F = 2 + static_cast<int>(random() % 7);
    int k = 1 + static_cast<int>(random() % static_cast<uint64_t>(F));
    Work w(1, 1, F);
    for (int m = 1; m <= F; ++m) {
      w.ws.u[m] = std::pow(10.0, -6 + 9 * unit(random));
      w.ws.H[m][1] = (m % 3 == 0 ? -0.2 : 1) * unit(random) * w.ws.u[m];
    }
    if (trial % 2 == 0) {
      // Scale onto 1, then step a few units in the last place either way.
      double g = ExactConstraint(w.ws, 1, k);
      if (g > 0) {
        for (int m = 1; m <= F; ++m) w.ws.H[m][1] /= g;
        int nudge = static_cast<int>(random() % 7) - 3;
        int m = (k == 1) ? 2 : 1;
        for (int i = 0; i < std::abs(nudge); ++i)
          w.ws.H[m][1] = std::nextafter(w.ws.H[m][1], nudge > 0 ? 2.0 : -2.0);
      }
    }
    if (trial % 5 == 0) w.ws.u[(k == 1) ? 2 : 1] = (trial % 10 == 0) ? 1e-6 : 1e301;
    std::vector<double> reciprocal(static_cast<size_t>(F) + 1);
    bool estimate = PrepareReciprocals(w.ws, k, reciprocal.data());
    bool expected = ExactConstraint(w.ws, 1, k) < 1;
    ASSERT_EQ(ConstraintBelowOne(w.ws, 1, k, reciprocal.data(), estimate), expected) << trial;
    ASSERT_EQ(ConstraintBelowOne(w.ws, 1, k, reciprocal.data(), false), expected) << trial;
    if (std::fabs(ExactConstraint(w.ws, 1, k) - 1) < 1e-15) ++decidedNearOne;
  }
  EXPECT_GT(decidedNearOne, 1000);  // the cases near 1 were really made
}
