// Weights from the normal equations of the polynomial fit. The abscissa of the
// window is scaled to [-1, 1] (u = offset / half-width), which keeps the
// moment matrix well conditioned up to the largest order and window accepted;
// the weights do not depend on that scaling.
#include "prepare/savitzky_golay.h"

#include <cmath>
#include <vector>

namespace {

// Solves the symmetric positive definite system a z = b (size m, row-major)
// by Cholesky decomposition; false when the matrix is not positive definite.
bool SolveCholesky(std::vector<double>& a, std::vector<double>& b, int m) {
  for (int j = 0; j < m; ++j) {
    double d = a[j * m + j];
    for (int k = 0; k < j; ++k) d -= a[j * m + k] * a[j * m + k];
    if (!(d > 0)) return false;
    d = sqrt(d);
    a[j * m + j] = d;
    for (int i = j + 1; i < m; ++i) {
      double s = a[i * m + j];
      for (int k = 0; k < j; ++k) s -= a[i * m + k] * a[j * m + k];
      a[i * m + j] = s / d;
    }
  }
  for (int i = 0; i < m; ++i) {
    double s = b[i];
    for (int k = 0; k < i; ++k) s -= a[i * m + k] * b[k];
    b[i] = s / a[i * m + i];
  }
  for (int i = m - 1; i >= 0; --i) {
    double s = b[i];
    for (int k = i + 1; k < m; ++k) s -= a[k * m + i] * b[k];
    b[i] = s / a[i * m + i];
  }
  return true;
}

}  // namespace

bool ValidSavitzkyGolay(int window, int order) {
  return window >= 3 && window <= kMaxSgWindow && window % 2 == 1 && order >= 0 && order < window &&
         order <= kMaxSgOrder;
}

bool SavitzkyGolayWeights(int window, int order, int at, double* weights) {
  if (!ValidSavitzkyGolay(window, order)) return false;
  int half = window / 2;
  if (at < -half || at > half) return false;
  int m = order + 1;
  // Moments sum_j u_j^(r+c) of the scaled offsets, and the powers of the target.
  std::vector<double> moments(static_cast<size_t>(2 * order + 1), 0.0);
  for (int j = -half; j <= half; ++j) {
    double u = static_cast<double>(j) / half;
    double p = 1.0;
    for (int r = 0; r <= 2 * order; ++r) {
      moments[static_cast<size_t>(r)] += p;
      p *= u;
    }
  }
  std::vector<double> a(static_cast<size_t>(m * m));
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < m; ++c) a[static_cast<size_t>(r * m + c)] = moments[static_cast<size_t>(r + c)];
  std::vector<double> z(static_cast<size_t>(m));
  double target = static_cast<double>(at) / half;
  double p = 1.0;
  for (int r = 0; r < m; ++r) {
    z[static_cast<size_t>(r)] = p;
    p *= target;
  }
  if (!SolveCholesky(a, z, m)) return false;
  // weight_j = sum_r u_j^r z_r
  for (int j = -half; j <= half; ++j) {
    double u = static_cast<double>(j) / half;
    double w = 0.0;
    double q = 1.0;
    for (int r = 0; r < m; ++r) {
      w += q * z[static_cast<size_t>(r)];
      q *= u;
    }
    weights[j + half] = w;
  }
  return true;
}

bool SavitzkyGolaySmooth(const double* y, int n, int window, int order, double* out) {
  if (!ValidSavitzkyGolay(window, order) || n < window) return false;
  int half = window / 2;
  std::vector<double> w(static_cast<size_t>(window));
  // The centred window for every point that has one.
  if (!SavitzkyGolayWeights(window, order, 0, w.data())) return false;
  for (int i = half; i < n - half; ++i) {
    double s = 0.0;
    for (int j = 0; j < window; ++j) s += w[static_cast<size_t>(j)] * y[i - half + j];
    out[i] = s;
  }
  // The first and last windows, evaluated at the edge positions.
  for (int k = 0; k < half; ++k) {
    if (!SavitzkyGolayWeights(window, order, k - half, w.data())) return false;
    double s = 0.0;
    for (int j = 0; j < window; ++j) s += w[static_cast<size_t>(j)] * y[j];
    out[k] = s;
    if (!SavitzkyGolayWeights(window, order, half - k, w.data())) return false;
    s = 0.0;
    for (int j = 0; j < window; ++j) s += w[static_cast<size_t>(j)] * y[n - window + j];
    out[n - 1 - k] = s;
  }
  return true;
}
