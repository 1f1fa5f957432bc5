// Cholesky solve, Jacobi eigen-decomposition, simplex projection: the few dense
// operations the estimator needs, written out so that results are the same bits
// everywhere (no library whose blocking or threads could reorder a sum).
#include "secstruct/secstruct_numerics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

bool CholeskySolve(std::vector<double>& M, int n, std::vector<double>& B, int m) {
  for (int j = 0; j < n; ++j) {
    double d = M[static_cast<size_t>(j) * n + j];
    for (int k = 0; k < j; ++k) d -= M[static_cast<size_t>(j) * n + k] * M[static_cast<size_t>(j) * n + k];
    // Written as a negation so that a NaN pivot fails too, before the square root and the
    // divisions by it.
    if (!(d > 0.0)) return false;
    d = std::sqrt(d);
    M[static_cast<size_t>(j) * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double s = M[static_cast<size_t>(i) * n + j];
      for (int k = 0; k < j; ++k) s -= M[static_cast<size_t>(i) * n + k] * M[static_cast<size_t>(j) * n + k];
      M[static_cast<size_t>(i) * n + j] = s / d;
    }
  }
  for (int c = 0; c < m; ++c) {
    for (int i = 0; i < n; ++i) {
      double s = B[static_cast<size_t>(i) * m + c];
      for (int k = 0; k < i; ++k) s -= M[static_cast<size_t>(i) * n + k] * B[static_cast<size_t>(k) * m + c];
      B[static_cast<size_t>(i) * m + c] = s / M[static_cast<size_t>(i) * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
      double s = B[static_cast<size_t>(i) * m + c];
      for (int k = i + 1; k < n; ++k) s -= M[static_cast<size_t>(k) * n + i] * B[static_cast<size_t>(k) * m + c];
      B[static_cast<size_t>(i) * m + c] = s / M[static_cast<size_t>(i) * n + i];
    }
  }
  return true;
}

void SymmetricEigen(std::vector<double>& A, int n, std::vector<double>* values, std::vector<double>* V) {
  std::vector<double>& v = *V;
  v.assign(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i) * n + i] = 1.0;
  auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(i) * n + j]; };
  // Rotations disturb entries zeroed earlier in the sweep, hence the repeats. The stop test
  // compares squares relative to the diagonal, so the scale of A does not matter; after 60 sweeps
  // the current state is taken as it is.
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int i = 0; i < n; ++i) {
      diag += a(i, i) * a(i, i);
      for (int j = i + 1; j < n; ++j) off += a(i, j) * a(i, j);
    }
    if (off <= 1e-30 * diag || off == 0.0) break;
    for (int p = 0; p < n - 1; ++p) {
      for (int q = p + 1; q < n; ++q) {
        double apq = a(p, q);
        if (apq == 0.0) continue;
        double theta = (a(q, q) - a(p, p)) / (2.0 * apq);
        // The smaller of the two possible tangents, at most 1 in size, which keeps the rotation
        // within 45 degrees. For [2 1; 1 2] theta is 0 and t is 1, giving the diagonal 1 and 3.
        double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        double c = 1.0 / std::sqrt(t * t + 1.0);
        double s = t * c;
        for (int k = 0; k < n; ++k) {
          double akp = a(k, p), akq = a(k, q);
          a(k, p) = c * akp - s * akq;
          a(k, q) = s * akp + c * akq;
        }
        // The rows must be rotated after the columns, from the values the first loop left; V below
        // takes the column rotation alone, as it accumulates the product.
        for (int k = 0; k < n; ++k) {
          double apk = a(p, k), aqk = a(q, k);
          a(p, k) = c * apk - s * aqk;
          a(q, k) = s * apk + c * aqk;
        }
        for (int k = 0; k < n; ++k) {
          double vkp = v[static_cast<size_t>(k) * n + p], vkq = v[static_cast<size_t>(k) * n + q];
          v[static_cast<size_t>(k) * n + p] = c * vkp - s * vkq;
          v[static_cast<size_t>(k) * n + q] = s * vkp + c * vkq;
        }
      }
    }
  }
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Equal eigenvalues keep their index order, so the column order of V is reproducible.
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return a(x, x) > a(y, y); });
  values->resize(static_cast<size_t>(n));
  std::vector<double> sorted(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j) {
    (*values)[static_cast<size_t>(j)] = a(order[static_cast<size_t>(j)], order[static_cast<size_t>(j)]);
    for (int k = 0; k < n; ++k) sorted[static_cast<size_t>(k) * n + j] = v[static_cast<size_t>(k) * n + order[static_cast<size_t>(j)]];
  }
  v.swap(sorted);
}

// Subtracts one common shift tau and clips at zero. The last sorted entry that stays above its
// shift decides tau: (0.8, 0.6, -0.2) tries -0.2, then 0.2, rejects the third, and becomes (0.6,
// 0.4, 0).
void ProjectOntoSimplex(double* v, int n) {
  if (n <= 0) return;
  std::vector<double> u(v, v + n);
  std::sort(u.begin(), u.end(), [](double x, double y) { return x > y; });
  double sum = 0.0, tau = 0.0;
  for (int j = 0; j < n; ++j) {
    sum += u[static_cast<size_t>(j)];
    double t = (sum - 1.0) / (j + 1);
    if (u[static_cast<size_t>(j)] - t > 0.0) tau = t;
  }
  for (int i = 0; i < n; ++i) v[i] = std::max(v[i] - tau, 0.0);
}

// The state must start non-zero, because zero maps to itself and would yield zeros forever. The
// multiplication affects the returned value, not the stored state.
uint64_t SecstructRandom::Next() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1DULL;
}

// n must be at least 1, since the remainder by zero is undefined.
int SecstructRandom::Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
