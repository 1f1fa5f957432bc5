// Centring, scatter matrix and Jacobi eigen-decomposition of the deconvolution.
// The rotations follow the cyclic order and the exact formulas of the method, one
// operation at a time; only the storage of V differs while rotating (transposed),
// which changes where numbers live, never how they are computed.
#include "jobs/tarsk_factor.h"

#include <cmath>
#include <functional>
#include <thread>

#include "platform/job_progress.h"
#include "platform/limits.h"

namespace {

// Swaps V[i][j] and V[j][i] for 0 <= i < j <= n.
void TransposeSquare(double** V, int n) {
  for (int i = 0; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      double t = V[i][j];
      V[i][j] = V[j][i];
      V[j][i] = t;
    }
  }
}

// The insertion sort on the transposed layout: eigenvalue m sits in Vt[m][0], and
// swapping two columns of V is swapping two row pointers of Vt.
void SortTransposed(double** Vt, int n) {
  for (int l = 2; l <= n; ++l) {
    int m = l;
    while (m >= 2 && Vt[m][0] > Vt[m - 1][0]) {
      double* t = Vt[m];
      Vt[m] = Vt[m - 1];
      Vt[m - 1] = t;
      m = m - 1;
    }
  }
}

void Rotate(TarskWorkspace& ws, int n, int r, int c) {
  double** A = ws.A;
  double a = A[r][c];
  double arr = A[r][r];
  double acc = A[c][c];
  double tau;
  if (acc == arr) {
    tau = 1;
  } else {
    double d = acc - arr;
    double s = acc > arr ? 1 : -1;
    double q2 = 4 * (a * a) + d * d;
    if (q2 < 0) WriteOutput(ws.trace, "ERROR1\n");
    double q = sqrt(q2);
    double den = q + fabs(d);
    if (den == 0) WriteOutput(ws.trace, "ERROR2\n");
    tau = 2 * a * s / den;
  }
  double cs = 1 / sqrt(1 + tau * tau);
  double sn = cs * tau;
  double cs2 = cs * cs;
  A[r][r] = (arr - 2 * tau * a + tau * tau * acc) * cs2;
  A[c][c] = (acc + 2 * tau * a + tau * tau * arr) * cs2;
  A[r][c] = 0;
  double* __restrict Ac = A[c];
  double* __restrict Ar = A[r];
  for (int k = 1; k < c; ++k) {
    double y = Ac[k], z = Ar[k];
    Ac[k] = cs * y + sn * z;
    Ar[k] = cs * z - sn * y;
  }
  for (int k = c + 1; k < r; ++k) {
    double y = A[k][c], z = Ar[k];
    A[k][c] = cs * y + sn * z;
    Ar[k] = cs * z - sn * y;
  }
  for (int k = r + 1; k <= n; ++k) {
    double* Ak = A[k];
    double y = Ak[c], z = Ak[r];
    Ak[c] = cs * y + sn * z;
    Ak[r] = cs * z - sn * y;
  }
  double* __restrict Vc = ws.V[c];
  double* __restrict Vr = ws.V[r];
  for (int k = 1; k <= n; ++k) {
    double y = Vc[k], z = Vr[k];
    Vc[k] = cs * y + sn * z;
    Vr[k] = cs * z - sn * y;
  }
}

}  // namespace

void JacobiSweeps(TarskWorkspace& ws, int n, double t, double tEnd) {
  double** A = ws.A;
  for (int level = 1;; ++level) {
    long rotations;
    int sweeps = 0;
    do {
      if (JobCancelRequested()) return;
      rotations = 0;
      for (int r = 2; r <= n; ++r) {
        for (int c = 1; c < r; ++c) {
          if (fabs(A[r][c]) > t) {
            Rotate(ws, n, r, c);
            ++rotations;
          }
        }
      }
      ++sweeps;
    } while (rotations > 0 && sweeps < kMaxJacobiSweepsPerThreshold);
    if (rotations > 0 || level >= kMaxJacobiThresholds) {
      // Only non-finite data get here: the elements never fall below the threshold.
      WriteOutput(ws.trace, "Eigenvalue iteration stopped without convergence.\n");
      MarkLoopBound(ws, 0);
      return;
    }
    if (t < tEnd) return;
    if (n == 0) {
      WriteOutput(ws.trace, "ERROR3\n");
      return;
    }
    t = t / n;
  }
}

void SortEigenpairs(TarskWorkspace& ws, int n) {
  TransposeSquare(ws.V, n);
  SortTransposed(ws.V, n);
  TransposeSquare(ws.V, n);
}

void JacobiEigen(TarskWorkspace& ws, int n) {
  if (n > kMaxTarskDimension) {
    WriteOutput(ws.trace, "DIMENSION IS LARGE !!!");
    return;
  }
  if (n < 1) return;
  double** A = ws.A;
  double** V = ws.V;
  if (n == 1) {
    V[0][1] = A[1][1];
    V[1][1] = +1;
    return;
  }
  // The negative identity is its own transpose.
  for (int k = 1; k <= n; ++k) {
    for (int j = 1; j <= n; ++j) V[k][j] = 0;
    V[k][k] = -1;
  }
  double off = 0;
  for (int r = 2; r <= n; ++r) {
    for (int c = 1; c < r; ++c) off += fabs(A[r][c]);
  }
  if (off > 0) {
    double t = off / n;
    double tEnd = off / n / n * 5e-6;
    JacobiSweeps(ws, n, t, tEnd);
  }
  // Still transposed: V[j][0] is what becomes V[0][j].
  for (int j = 1; j <= n; ++j) V[j][0] = A[j][j];
  SortTransposed(V, n);
  TransposeSquare(V, n);
}

namespace {

// A[i][k] for k = k0..k0+3 at once: four independent sums, each over j in order.
void ScatterBlock(double** C, int S, int i, int k0, double out[4]) {
  const double* ci = C[i];
  const double* c0 = C[k0];
  const double* c1 = C[k0 + 1];
  const double* c2 = C[k0 + 2];
  const double* c3 = C[k0 + 3];
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int j = 1; j <= S; ++j) {
    double v = ci[j];
    s0 += v * c0[j];
    s1 += v * c1[j];
    s2 += v * c2[j];
    s3 += v * c3[j];
  }
  out[0] = s0;
  out[1] = s1;
  out[2] = s2;
  out[3] = s3;
}

// Rows first..last of the lower triangle (and their mirror entries).
void ScatterRows(TarskWorkspace& ws, int first, int last) {
  const int S = ws.S;
  double** C = ws.C;
  double** A = ws.A;
  for (int i = first; i <= last; ++i) {
    int k = 1;
    for (; k + 3 <= i; k += 4) {
      double block[4];
      ScatterBlock(C, S, i, k, block);
      for (int b = 0; b < 4; ++b) A[i][k + b] = A[k + b][i] = block[b];
    }
    for (; k <= i; ++k) {
      double sum = 0;
      for (int j = 1; j <= S; ++j) sum += C[i][j] * C[k][j];
      A[i][k] = A[k][i] = sum;
    }
  }
}

}  // namespace

void FormScatterMatrix(TarskWorkspace& ws, unsigned threads) {
  const int P = ws.P;
  if (threads == 0) {
    double work = static_cast<double>(P) * P * ws.S / 2;
    threads = work < 2e8 ? 1 : std::thread::hardware_concurrency();
  }
  if (threads < 2) {
    ScatterRows(ws, 1, P);
    return;
  }
  constexpr unsigned kMaxThreads = 8;
  if (threads > kMaxThreads) threads = kMaxThreads;
  // Equal shares of the triangle: row i costs about i.
  std::thread pool[kMaxThreads];
  int first = 1;
  for (unsigned t = 1; t <= threads && first <= P; ++t) {
    int last = t == threads ? P : static_cast<int>(P * std::sqrt(static_cast<double>(t) / threads));
    if (last < first) continue;
    pool[t - 1] = std::thread(ScatterRows, std::ref(ws), first, last);
    first = last + 1;
  }
  for (std::thread& th : pool) {
    if (th.joinable()) th.join();
  }
}

void TraceEigenvalues(TarskWorkspace& ws, int n) {
  WriteOutput(ws.trace, "Eigenvalues:\n");
  for (int i = 1; i <= n; ++i) {
    double lambda = ws.V[0][i];
    if (fabs(lambda) > 1e-6) {
      WriteOutput(ws.trace, "%d\t%20.10f\n", i, lambda);
    } else {
      WriteOutput(ws.trace, "%d\t%20e\n", i, lambda);
    }
  }
}

void RunFactorAnalysis(TarskWorkspace& ws, double minimalEigenvalue) {
  const int P = ws.P, S = ws.S, F = ws.F;
  double** D = ws.D;
  double** C = ws.C;
  double** V = ws.V;
  double** G = ws.G;
  for (int i = 1; i <= P; ++i) {
    double sum = 0;
    for (int j = 1; j <= S; ++j) sum += D[i][j];
    double mean = sum / S;
    G[i][F] = mean;
    for (int j = 1; j <= S; ++j) C[i][j] = D[i][j] - mean;
  }
  FormScatterMatrix(ws, 0);
  JacobiEigen(ws, P);
  TraceEigenvalues(ws, P);
  for (int i = 1; i <= P; ++i) {
    for (int f = 1; f <= F - 1; ++f) G[i][f] = V[i][f];
  }
  double r = 0;
  for (int i = F; i <= P; ++i) r += V[0][i];
  double floor = minimalEigenvalue < r ? r : minimalEigenvalue;
  WriteOutput(ws.trace, "Theoretical Error:       \t%.6f\n", sqrt(floor / (P * S)));
}
