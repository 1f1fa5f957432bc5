// The constrained search. Each projection recomputes the partial sums over all other
// spectra in increasing order; that order fixes the numbers in the output. What can
// be shared without changing a single bit is shared: the running sum over the
// spectra before l is the same for every projection after it in the sweep, so it is
// carried along instead of being recomputed.
#include "jobs/tarsk_search.h"

#include <cmath>
#include <cstdio>

#include "document/job_parameters.h"
#include "jobs/tarsk_simplex.h"
#include "platform/job_progress.h"

namespace {

// Sum over m other than k of H[m][l] / u[m], in increasing m.
double ConstraintValue(const TarskWorkspace& ws, int l, int k) {
  double g = 0;
  for (int m = 1; m <= ws.F; ++m) {
    if (m != k) g += EdgeQuotient(ws.H[m][l], ws.u[m]);
  }
  return g;
}

}  // namespace

bool PrepareReciprocals(const TarskWorkspace& ws, int k, double* reciprocal) {
  bool usable = true;
  for (int m = 1; m <= ws.F; ++m) {
    if (m == k) continue;
    double u = ws.u[m];
    // Beyond these bounds a reciprocal loses digits (or is not a number).
    if (!(u >= 1e-6 && u <= 1e300)) usable = false;
    reciprocal[m] = usable ? 1 / u : 0;
  }
  return usable;
}

bool ConstraintBelowOne(const TarskWorkspace& ws, int l, int k, const double* reciprocal, bool estimate) {
  if (estimate) {
    // Each product differs from its quotient by at most 3 roundings, and both sums
    // by at most F roundings of the sum of magnitudes; the margin is 40 times that,
    // so only a sum this close to 1 needs the quotients themselves.
    double e = 0, a = 0;
    for (int m = 1; m <= ws.F; ++m) {
      if (m == k) continue;
      double q = ws.H[m][l] * reciprocal[m];
      e += q;
      a += fabs(q);
    }
    double margin = (ws.F + 4) * 1e-14 * a + 1e-300;
    if (e < 1 - margin) return true;
    if (e > 1 + margin) return false;
  }
  return ConstraintValue(ws, l, k) < 1;
}

namespace {

// u[m] = sum over o != l of H[m][o] w[o] for m != k, continuing each component's
// running sum over o < l (held in prefix[m]) with the spectra after l. Each sum is
// one chain of additions in increasing o; up to four chains run side by side so
// that their latencies overlap (a missing lane repeats the first, discarded).
// The chain visits only the spectra in terms[0..count) (increasing, all after l).
void PartialSums(TarskWorkspace& ws, int k, const double* prefix, const int* terms, int count) {
  const int F = ws.F;
  const double* __restrict w = ws.w;
  int m = 1;
  while (m <= F) {
    int lane[4];
    int lanes = 0;
    for (; m <= F && lanes < 4; ++m) {
      if (m != k) lane[lanes++] = m;
    }
    if (lanes == 0) break;
    for (int i = lanes; i < 4; ++i) lane[i] = lane[0];
    const double* __restrict h0 = ws.H[lane[0]];
    const double* __restrict h1 = ws.H[lane[1]];
    const double* __restrict h2 = ws.H[lane[2]];
    const double* __restrict h3 = ws.H[lane[3]];
    double s0 = prefix[lane[0]], s1 = prefix[lane[1]], s2 = prefix[lane[2]], s3 = prefix[lane[3]];
    for (int t = 0; t < count; ++t) {
      int o = terms[t];
      double wo = w[o];
      s0 += h0[o] * wo;
      s1 += h1[o] * wo;
      s2 += h2[o] * wo;
      s3 += h3[o] * wo;
    }
    double sums[4] = {s0, s1, s2, s3};
    for (int i = 0; i < lanes; ++i) {
      ws.u[lane[i]] = sums[i];
      ws.u0[lane[i]] = sums[i];
    }
  }
}

}  // namespace

namespace {

// The sums of one Newton point, at the edge factors in u: s is the constraint's
// value (ConstraintValue's sum, the same additions) and s2 the sum of the squares.
struct NewtonSums {
  double s = 0;
  double s2 = 0;
  bool allZero = true;
};

NewtonSums QuotientSums(const TarskWorkspace& ws, int l, int k) {
  NewtonSums sums;
  for (int m = 1; m <= ws.F; ++m) {
    if (m == k) continue;
    double q = EdgeQuotient(ws.H[m][l], ws.u[m]);
    if (q != 0) sums.allZero = false;
    sums.s += q;
    sums.s2 += q * q;
  }
  return sums;
}

void SetEdgeFactors(TarskWorkspace& ws, int l, double x) {
  for (int m = 1; m <= ws.F; ++m) ws.u[m] = ws.H[m][l] * x + ws.u0[m];
}

// The Newton iteration from x, whose edge factors are in u and sums in sums
// (the bracket search has just computed both for its last step).
double SolveMultiplierFrom(TarskWorkspace& ws, int l, int k, double x, double newtonTolerance, NewtonSums sums) {
  for (int pass = 1;; ++pass) {
    // No other component in this spectrum: g is 0 for every x, and the iteration
    // would only halve x for ever. The constraint needs no multiplier.
    if (sums.allZero) return 0;
    double delta = (sums.s - 1) / sums.s2;
    double half = -0.5 * x;
    x = x + (half < delta ? delta : half);
    if (!JobStatus || !(fabs(sums.s - 1) >= newtonTolerance)) return x;
    if (pass >= kMaxNewtonPasses) {
      WriteOutput(ws.trace, "Newton iteration stopped after %d steps.\n", pass);
      MarkLoopBound(ws, l);
      return x;
    }
    SetEdgeFactors(ws, l, x);
    sums = QuotientSums(ws, l, k);
  }
}

}  // namespace

double SolveMultiplier(TarskWorkspace& ws, int l, int k, double x, double newtonTolerance) {
  SetEdgeFactors(ws, l, x);
  return SolveMultiplierFrom(ws, l, k, x, newtonTolerance, QuotientSums(ws, l, k));
}

void ScaleToFeasible(TarskWorkspace& ws, int k) {
  double c = 0;
  for (int l = 1; l <= ws.S; ++l) {
    double g = ConstraintValue(ws, l, k);
    c = (c < g) ? g : c;
  }
  if (JobStatus && c > 1) {
    for (int m = 1; m <= ws.F; ++m) {
      if (m != k) ws.u[m] = c * ws.u[m];
    }
  }
}

namespace {

// A term H[m][o] * 0 is a zero, and adding a zero leaves every partial sum as it
// was: the sums start at +0 and a sum that rounds to nothing is +0, never -0. So a
// spectrum whose multiplier is 0 can be left out of the sums, bit for bit, as long
// as no fraction is infinite or not a number (whose product with 0 is not 0).
bool FiniteFractions(const TarskWorkspace& ws, int k) {
  for (int m = 1; m <= ws.F; ++m) {
    if (m == k) continue;
    for (int o = 1; o <= ws.S; ++o) {
      if (!std::isfinite(ws.H[m][o])) return false;
    }
  }
  return true;
}

// The projections of one component's inner circles. Returns false when JobStatus
// failed meanwhile or the run was cancelled.
bool RunInnerCircles(TarskWorkspace& ws, const TarskRequest& p, int k, double b) {
  const int S = ws.S, F = ws.F;
  double** H = ws.H;
  double* u = ws.u;
  double* w = ws.w;
  double* prefix = ws.prefix;
  int* terms = ws.terms.data();
  double* reciprocal = ws.reciprocals.data();
  const bool finite = FiniteFractions(ws, k);
  for (int l = 1; l <= S; ++l) w[l] = 0.1;
  for (int sweep = 1; sweep <= p.innerCircles; ++sweep) {
    if (JobCancelRequested()) return false;
    if (!JobStatus) return false;
    double change = 0;
    for (int m = 0; m <= F; ++m) prefix[m] = 0;
    // The multipliers after l are those of the previous sweep while l is projected,
    // so the spectra whose term can change a partial sum are known at the start.
    int count = 0;
    for (int o = 1; o <= S; ++o) {
      terms[count] = o;
      count += (!finite || w[o] != 0) ? 1 : 0;
    }
    int first = 0;
    bool feasible = true;
    bool estimate = false;
    for (int l = 1; l <= S; ++l) {
      bool termAtL = false;
      while (first < count && terms[first] <= l) {
        if (terms[first] == l) termAtL = true;
        ++first;
      }
      // When the spectrum before l added a zero to the running sums and l itself
      // had no term, the sums for l are the very sums for l - 1, still in u0.
      // Whether the sums are feasible, and their reciprocals, are then known as well.
      if (finite && l > 1 && w[l - 1] == 0 && !termAtL) {
        for (int m = 1; m <= F; ++m) u[m] = ws.u0[m];  // u[k] is set just below
      } else {
        PartialSums(ws, k, prefix, terms + first, count - first);
        feasible = true;
        for (int m = 1; m <= F; ++m) {
          if (m != k && !(u[m] >= 1e-6)) feasible = false;
        }
        estimate = feasible && PrepareReciprocals(ws, k, reciprocal);
      }
      u[k] = 0;
      double x = 0;
      double step = 1;
      bool active = true;
      if (feasible && ConstraintBelowOne(ws, l, k, reciprocal, estimate)) {
        w[l] = 0;
        active = false;
      }
      if (active) {
        if (!JobStatus) return false;
        int doublings = 0;
        NewtonSums sums;
        do {
          step = 2 * step;
          SetEdgeFactors(ws, l, step);
          sums = QuotientSums(ws, l, k);
          ++doublings;
        } while (!(sums.s < 1) && doublings < kMaxBracketDoublings);
        if (!(sums.s < 1)) {
          WriteOutput(ws.trace, "No bracket for spectrum %d.\n", l);
          MarkLoopBound(ws, l);
        }
        // The Newton iteration starts where the bracket ends: its first point is the
        // last step's, whose edge factors and sums are already at hand.
        x = SolveMultiplierFrom(ws, l, k, step, p.newtonTolerance, sums);
        double d = w[l] - x;
        change += d * d;
        w[l] = x;
      }
      // A zero multiplier adds zeros (see FiniteFractions).
      if (!finite || w[l] != 0) {
        for (int m = 1; m <= F; ++m) {
          if (m != k) prefix[m] += H[m][l] * w[l];
        }
      }
    }
    if (change < b) break;
  }
  return true;
}

void ReportTarskCircle(int c, int largeCircles) {
  char text[96];
  snprintf(text, sizeof text, "Bregman search: large circle %d of %d", c, largeCircles);
  ReportJobProgress(text, c - 1, largeCircles, false);
}

}  // namespace

void RunBregmanSearch(TarskWorkspace& ws, const TarskRequest& p) {
  const int S = ws.S, F = ws.F;
  double** H = ws.H;
  double* u = ws.u;
  CheckFit(ws, p.outerTolerance);
  if (!JobStatus) return;
  WriteOutput(ws.trace, "\nProcessing Bregman Algorithm\n");
  WriteOutput(ws.trace, "Number of Maximal Outer Iterations:\t%d\n", p.largeCircles);
  WriteOutput(ws.trace, "Number of Maximal Inner Iterations:\t%d\n", p.innerCircles);
  WriteOutput(ws.trace, "Number of Factors:                 \t%d\n", F);
  WriteOutput(ws.trace, "Minimal Inner Product:             \t%.12lf\n", p.minimalInnerProduct + 1);
  double prod = p.minimalInnerProduct + 2;
  static const double kToleranceScale[] = {100000, 10000, 1000, 100, 10};
  for (int c = 1; c <= p.largeCircles; ++c) {
    if (JobCancelRequested()) return;
    ReportTarskCircle(c, p.largeCircles);
    if (prod < 1 + p.minimalInnerProduct) continue;
    double b = p.minimalDeviation * (c <= 5 ? kToleranceScale[c - 1] : 1);
    prod = 1;
    for (int k = 1; k <= F; ++k) {
      if (!RunInnerCircles(ws, p, k, b)) return;
      if (!JobStatus) return;
      ScaleToFeasible(ws, k);
      double v = 1;
      for (int m = 1; m <= F; ++m) {
        if (m != k) v = v * u[m];
      }
      if (v * b >= 1) WriteOutput(ws.trace, " VOID STEP !!!                              \n");
      if (!JobStatus) return;
      if (v <= 1 - p.calculationTolerance) {
        prod = prod / v;
        for (int l = 1; l <= S; ++l) {
          double sum = 0;
          for (int m = 1; m <= F; ++m) {
            if (m == k) continue;
            H[m][l] = EdgeQuotient(H[m][l], u[m]);
            sum += H[m][l];
          }
          H[k][l] = 1 - sum;
          if (H[k][l] < -p.calculationTolerance) H[k][l] = 0;
        }
        MoveVertices(ws, k, p.outerTolerance);
      }
    }
  }
}
