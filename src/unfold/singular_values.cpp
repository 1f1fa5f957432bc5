/*
 * Packs the spectra into one column-major matrix, has LAPACK decompose it, and derives the
 * variance fractions, the suggested component count and the sign-fixed basis spectra from the
 * factors. The result is built locally and moved to the caller last, so a failure changes nothing
 * but the error text.
 */
#include "unfold/singular_values.h"

#include <algorithm>
#include <cmath>

extern "C" void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda,
                        double* s, double* u, const int* ldu, double* vt, const int* ldvt, double* work,
                        const int* lwork, int* info);

bool ComputeSingularValues(const std::vector<std::vector<double>>& columns, int keep, SingularValueResult* result,
                           std::string* error) {
  const int c = static_cast<int>(columns.size());
  // The first spectrum sets the row count; the copy below indexes the others up to it, so none may
  // be shorter.
  const int r = c > 0 ? static_cast<int>(columns[0].size()) : 0;
  if (c < 1 || r < 1) {
    *error = "The data matrix holds no spectrum to decompose.";
    return false;
  }
  std::vector<double> a(static_cast<size_t>(r) * static_cast<size_t>(c));
  for (int j = 0; j < c; ++j)
    for (int i = 0; i < r; ++i) a[static_cast<size_t>(j) * r + i] = columns[static_cast<size_t>(j)][static_cast<size_t>(i)];
  const int k = std::min(r, c);
  std::vector<double> s(static_cast<size_t>(k)), u(static_cast<size_t>(r) * k), vt(static_cast<size_t>(k) * c);
  // With lwork at -1 the first call merely reports the best workspace size in query; the second
  // does the work.
  int info = 0, lwork = -1;
  double query = 0;
  dgesvd_("S", "S", &r, &c, a.data(), &r, s.data(), u.data(), &r, vt.data(), &k, &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<size_t>(std::max(lwork, 1)));
  dgesvd_("S", "S", &r, &c, a.data(), &r, s.data(), u.data(), &r, vt.data(), &k, work.data(), &lwork, &info);
  if (info != 0) {
    *error = "The singular value decomposition did not converge.";
    return false;
  }
  SingularValueResult out;
  out.rows = r;
  out.columns = c;
  out.values = s;
  double sum = 0;
  for (double v : s) sum += v * v;
  for (double v : s) out.variance.push_back(sum > 0 ? v * v / sum : 0.0);

  const double big = std::max(r, c), small = k;
  double best = 0;
  // Stops before k, where small - f would be zero; a single component therefore leaves suggested
  // at 0. For values 10, 1, 1 with 100 rows and 3 columns the indicator is 0.025 at f = 1 and 0.1
  // at f = 2, so 1 is suggested.
  for (int f = 1; f < k; ++f) {
    double rest = 0;
    for (int j = f; j < k; ++j) rest += s[static_cast<size_t>(j)] * s[static_cast<size_t>(j)];
    const double re = std::sqrt(rest / (big * (small - f)));
    const double ind = re / ((small - f) * (small - f));
    out.indicator.push_back(ind);
    if (f == 1 || ind < best) {
      best = ind;
      out.suggested = f;
    }
  }
  for (int f = 0; f < std::min(keep, k); ++f) {
    std::vector<double> spectrum(static_cast<size_t>(r)), weights(static_cast<size_t>(c));
    double largest = 0;
    for (int i = 0; i < r; ++i) {
      spectrum[static_cast<size_t>(i)] = u[static_cast<size_t>(f) * r + i];
      if (std::fabs(spectrum[static_cast<size_t>(i)]) > std::fabs(largest)) largest = spectrum[static_cast<size_t>(i)];
    }
    // Spectrum and amplitudes are flipped together, which leaves their product unchanged.
    const double sign = largest < 0 ? -1.0 : 1.0;
    for (double& v : spectrum) v *= sign;
    for (int j = 0; j < c; ++j)
      weights[static_cast<size_t>(j)] = sign * s[static_cast<size_t>(f)] * vt[static_cast<size_t>(j) * k + f];
    out.basis.push_back(std::move(spectrum));
    out.amplitudes.push_back(std::move(weights));
  }
  *result = std::move(out);
  return true;
}
