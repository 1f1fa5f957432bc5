// Starting simplex: projection on F - 1 eigenvectors plus the mean, turned into
// fractions by the Helmert transform, then shifted until no fraction is negative.
// Every sum runs in increasing index order from 0, as the method states.
#include "jobs/tarsk_simplex.h"

#include <cmath>

#include "document/job_parameters.h"

// Columns are filled from F down to 1 because each starts as a copy of the column to its right and
// then corrects at most two entries. Only the first row of T is read, so T must be complete. For F
// = 2, T[1] is 0.7071, 0.5: column 2 becomes -0.7071, 1 and column 1 becomes 0.7071, 1.
void InvertHelmertTransform(TarskWorkspace& ws) {
  const int F = ws.F;
  double** T = ws.T;
  double** K = ws.K;
  for (int i = F; i >= 1; --i) {
    for (int g = 1; g <= F; ++g) K[g][i] = (i == F) ? 0 : K[g][i + 1];
    K[i][i] += 1 / (i * T[1][i]);
    if (i > 1) K[i - 1][i] -= 1 / (i * T[1][i - 1]);
  }
}

// The error is the root mean square residual over all S * P values. Callers run this after steps
// that should leave the product E H as it was, so a difference points to accumulated rounding.
void CheckFit(TarskWorkspace& ws, double outerTolerance) {
  const int P = ws.P, S = ws.S, F = ws.F;
  double** D = ws.D;
  double** E = ws.E;
  double** H = ws.H;
  double sum = 0;
  for (int i = 1; i <= P; ++i) {
    const double* Ei = E[i];
    for (int j = 1; j <= S; ++j) {
      double fit = 0;
      for (int f = 1; f <= F; ++f) fit += Ei[f] * H[f][j];
      double d = D[i][j] - fit;
      sum += d * d;
    }
  }
  double e = sqrt(sum / (S * P));
  if (fabs(e - ws.startingError) > outerTolerance) {
    WriteOutput(ws.trace, "Starting           Error:%20.6f\n", ws.startingError);
    WriteOutput(ws.trace, "Fitted   Quadratic Error:%20.6f\n", e);
  }
}

void MoveVertices(TarskWorkspace& ws, int k, double outerTolerance) {
  const int P = ws.P, F = ws.F;
  double** E = ws.E;
  const double* u = ws.u;
  for (int m = 1; m <= F; ++m) {
    if (m == k) continue;
    for (int i = 1; i <= P; ++i) E[i][m] = (E[i][m] - E[i][k]) * u[m] + E[i][k];
  }
  CheckFit(ws, outerTolerance);
}

void MakeFractionsNonNegative(TarskWorkspace& ws, double outerTolerance) {
  const int S = ws.S, F = ws.F;
  double** H = ws.H;
  for (int shift = 0;; ++shift) {
    double mu = 0;
    int k = 0;
    for (int f = 1; f <= F; ++f) {
      double mf = 0;
      for (int j = 1; j <= S; ++j) {
        if (H[f][j] < mf) mf = H[f][j];
      }
      // The strict comparison with mu starting at 0 leaves k at 0 when nothing is negative.
      if (mf < mu) {
        mu = mf;
        k = f;
      }
    }
    // A fraction so small that 1 - mu rounds to 1 cannot be shifted away: the
    // shift would change nothing and repeat for ever. It counts as zero.
    if (k == 0 || 1 - mu == 1) return;
    if (shift >= kMaxNonNegativeShifts) {
      WriteOutput(ws.trace, "Negative fractions remain after %d shifts.\n", shift);
      MarkLoopBound(ws, 0);
      return;
    }
    double factor = 1 - mu;
    for (int f = 1; f <= F; ++f) ws.u[f] = factor;
    for (int f = 1; f <= F; ++f) {
      if (f == k) continue;
      for (int j = 1; j <= S; ++j) H[f][j] = H[f][j] / factor;
    }
    // Since the columns sum to 1, row k becomes (h - mu) / (1 - mu), which is 0 at its minimum.
    // For fractions -0.25 and 1.25 the factor is 1.25 and the result is 0 and 1. Other negative
    // rows only shrink, hence the further passes.
    for (int j = 1; j <= S; ++j) {
      double sum = 0;
      for (int f = 1; f <= F; ++f) {
        if (f != k) sum += H[f][j];
      }
      H[k][j] = 1 - sum;
    }
    MoveVertices(ws, k, outerTolerance);
  }
}

void BuildStartingSimplex(TarskWorkspace& ws, double outerTolerance) {
  const int P = ws.P, S = ws.S, F = ws.F;
  double** C = ws.C;
  double** G = ws.G;
  double** Z = ws.Z;
  double** T = ws.T;
  double** K = ws.K;
  double** H = ws.H;
  double** E = ws.E;
  for (int f = 1; f <= F - 1; ++f) {
    for (int j = 1; j <= S; ++j) {
      double sum = 0;
      for (int i = 1; i <= P; ++i) sum += G[i][f] * C[i][j];
      Z[f][j] = sum;
    }
  }
  double sum = 0;
  for (int i = 1; i <= P; ++i) {
    for (int j = 1; j <= S; ++j) {
      double projection = 0;
      for (int f = 1; f <= F - 1; ++f) projection += Z[f][j] * G[i][f];
      double d = C[i][j] - projection;
      sum += d * d;
    }
  }
  ws.startingError = sqrt(sum / (P * S));
  WriteOutput(ws.trace, "Starting Quadratic Error:\t%.6f\n", ws.startingError);
  for (int j = 1; j <= S; ++j) Z[F][j] = 1;
  // Column i holds i equal entries, then -i / e, then zeros, and so sums to 0; i = 2 gives 0.408,
  // 0.408, -0.816. Only the last column, paired with the row of ones in Z, adds to the fraction
  // sums, which makes them 1.
  for (int i = 1; i <= F - 1; ++i) {
    double e = sqrt(i * (i + 1));
    for (int j = 1; j <= i; ++j) T[j][i] = 1 / e;
    T[i + 1][i] = -i / e;
    for (int k = i + 2; k <= F; ++k) T[k][i] = 0;
  }
  for (int j = 1; j <= F; ++j) T[j][F] = 1.0 / F;
  InvertHelmertTransform(ws);
  // H = T Z and E = G K, so T and K cancel in E H and the fit equals G Z. Column F of G is the one
  // weighted by the ones in Z.
  for (int f = 1; f <= F; ++f) {
    for (int j = 1; j <= S; ++j) {
      double h = 0;
      for (int g = 1; g <= F; ++g) h += T[f][g] * Z[g][j];
      H[f][j] = h;
    }
  }
  for (int i = 1; i <= P; ++i) {
    for (int k = 1; k <= F; ++k) {
      double e = 0;
      for (int g = 1; g <= F; ++g) e += G[i][g] * K[g][k];
      E[i][k] = e;
    }
  }
  CheckFit(ws, outerTolerance);
  if (JobStatus) MakeFractionsNonNegative(ws, outerTolerance);
}
