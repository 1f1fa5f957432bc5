/*
 * Fits one or several curves over a common x to an unfolding model by nonlinear least squares and
 * judges whether the result is a believable transition. FitUnfolding collects starting values,
 * lets lmdif call Residuals through a SeriesProblem, and turns the factored Jacobian it gets back
 * into standard errors. The half-width of the intervals comes from StudentQuantile, which bisects
 * StudentCdf, itself built on the incomplete beta function. Residuals, FitUnfolding and
 * RowParameters must agree on one layout of p: midpoint, steepness, four baselines a row, then dCp
 * if fitted. The caller's fit is written only when the final tests have passed.
 */
#include "unfold/unfold_fit.h"

#include <cminpack.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The continued fraction of the regularized incomplete beta function.
double BetaFraction(double a, double b, double x) {
  // Lentz's method divides by c and d in turn, so a value that vanishes is replaced by this tiny
  // one instead of ending in a division by zero.
  const double tiny = 1e-300;
  double c = 1.0, d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 300; ++m) {
    const double m2 = 2.0 * m;
    // Each pass takes two terms of the fraction, this even one and the odd one below; h gathers
    // the product of the ratios.
    double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < 1e-15) break;
  }
  return h;
}

double IncompleteBeta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                                b * std::log(1.0 - x));
  // The fraction converges fast only below this bound, so above it the symmetry I_x(a, b) = 1 -
  // I_(1-x)(b, a) is used. With a = 5 and b = 0.5 the bound is 6 / 7.5 = 0.8.
  if (x < (a + 1.0) / (a + b + 2.0)) return front * BetaFraction(a, b, x) / a;
  return 1.0 - front * BetaFraction(b, a, 1.0 - x) / b;
}

// Half the incomplete beta function at v / (v + t^2) is the area beyond |t|. At t = 0 the argument
// is 1 and the tail 0.5, so the two branches meet.
double StudentCdf(double t, int dof) {
  const double v = dof;
  const double tail = 0.5 * IncompleteBeta(v / 2.0, 0.5, v / (v + t * t));
  return t >= 0 ? 1.0 - tail : tail;
}

// Carries the fit's inputs through lmdif's void pointer. The pointers are borrowed, so what they
// point to must outlive the search.
struct SeriesProblem {
  const UnfoldModelSettings* settings;
  const std::vector<double>* x;
  const std::vector<std::vector<double>>* y;
  bool (*cancel)();
  int evaluations;
};

// Fills fvec row by row, the points of the first row first, with model minus measurement. A
// negative return makes lmdif stop and hand that value back as its info.
int Residuals(void* data, int, int n, const double* p, double* fvec, int) {
  SeriesProblem& problem = *static_cast<SeriesProblem*>(data);
  if (problem.cancel && problem.cancel()) return -1;
  ++problem.evaluations;
  const std::vector<double>& x = *problem.x;
  const size_t rows = problem.y->size();
  double row[7];
  row[kMidpoint] = p[0];
  row[kSteepness] = p[1];
  row[kHeatCapacity] = problem.settings->fitHeatCapacity ? p[n - 1] : 0.0;
  size_t k = 0;
  for (size_t r = 0; r < rows; ++r) {
    // Row 0 has its baselines at p[2] to p[5], row 1 at p[6] to p[9].
    for (int b = 0; b < 4; ++b) row[kNativeA + b] = p[2 + 4 * r + static_cast<size_t>(b)];
    const std::vector<double>& yr = (*problem.y)[r];
    for (size_t i = 0; i < x.size(); ++i) {
      const double v = UnfoldCurveValue(*problem.settings, row, x[i]) - yr[i];
      // A step into a region where the model is undefined (Tm below absolute
      // zero) must look bad to the search, not poison it with NaN.
      fvec[k++] = std::isfinite(v) ? v : 1e150;
    }
  }
  return 0;
}

const char* StopReason(int info) {
  switch (info) {
    case 0: return "improper input";
    case 5: return "too many evaluations of the model";
    case 6: return "the residual cannot be reduced further at this tolerance";
    case 7: return "the parameters cannot be improved further at this tolerance";
    case 8: return "the gradient cannot be reduced further at this tolerance";
    default: return "stopped";
  }
}

UnfoldValue Interval(double value, double se, double t) {
  return UnfoldValue{value, se, value - t * se, value + t * se};
}

// Takes doubles only, so a format must use floating conversions even for counts, as %.0f does for
// the points; arguments it does not name are ignored. The constant false lets a caller refuse in
// one return statement.
bool Refuse(std::string* error, const char* format, double a, double b, double c) {
  char text[512];
  snprintf(text, sizeof text, format, a, b, c);
  *error = text;
  return false;
}

}  // namespace

double StudentQuantile(double p, int dof) {
  double lo = -1e3, hi = 1e3;
  // Halving 2000 down to 1e-12 takes about 51 passes. A quantile beyond +-1000 would come out as
  // that end.
  for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (StudentCdf(mid, dof) < p)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5 * (lo + hi);
}

std::vector<double> RowParameters(const UnfoldModelSettings& settings, const UnfoldFit& fit, int r) {
  std::vector<double> row(7, 0.0);
  row[kMidpoint] = fit.p[0];
  row[kSteepness] = fit.p[1];
  for (int b = 0; b < 4; ++b) row[static_cast<size_t>(kNativeA + b)] = fit.p[static_cast<size_t>(2 + 4 * r + b)];
  row[kHeatCapacity] = settings.fitHeatCapacity ? fit.p.back() : settings.heatCapacity;
  return row;
}

bool FitUnfolding(const UnfoldModelSettings& settings, const std::vector<double>& x,
                  const std::vector<std::vector<double>>& y, UnfoldFit* fit, std::string* error, bool (*cancel)()) {
  error->clear();
  const bool thermal = settings.model == UnfoldModel::Thermal;
  const int rows = static_cast<int>(y.size());
  const int n = 2 + 4 * rows + (thermal && settings.fitHeatCapacity ? 1 : 0);
  const int m = rows * static_cast<int>(x.size());
  // This must come before x.front() is read. Twice as many points as parameters also keeps m - n
  // positive for the t quantile: one row has 6 parameters and needs 12 points.
  if (rows == 0 || m < 2 * n || x.size() < 10)
    return Refuse(error,
                  "Too few points: %.0f points for %.0f parameters. The fit needs at least twice as many points as "
                  "parameters, and at least 10 along the curve.",
                  m, n, 0);
  const double xFirst = x.front(), xLast = x.back(), range = xLast - xFirst;
  const char* unit = thermal ? "\xC2\xB0" "C" : "M";

  // Starting values: the shared pair from the row that changes most, the
  // baselines of every row from its own ends.
  std::vector<double> p(static_cast<size_t>(n), 0.0);
  double widest = -1;
  bool transition = false;
  for (int r = 0; r < rows; ++r) {
    const UnfoldStart start = FindStartValues(settings, x, y[static_cast<size_t>(r)]);
    for (int b = 0; b < 4; ++b) p[static_cast<size_t>(2 + 4 * r + b)] = start.p[static_cast<size_t>(kNativeA + b)];
    // The gap between the two baselines at the row's own midpoint, which is the height of its
    // step.
    const double swing = std::fabs(start.p[kNativeA] + start.p[kNativeB] * start.p[kMidpoint] -
                                   start.p[kUnfoldedA] - start.p[kUnfoldedB] * start.p[kMidpoint]);
    if (start.transition && swing > widest) {
      widest = swing;
      p[0] = start.p[kMidpoint];
      p[1] = start.p[kSteepness];
      transition = true;
    }
  }
  if (!transition) {
    *error = "No transition lies inside the range of the data: the curve does not move from one baseline to "
             "another by more than its noise.";
    return false;
  }
  if (thermal && settings.fitHeatCapacity) p.back() = settings.heatCapacity;

  SeriesProblem problem{&settings, &x, &y, cancel, 0};
  // lmdif stores the Jacobian by columns: element (i, j) is at j * m + i.
  std::vector<double> fvec(static_cast<size_t>(m)), fjac(static_cast<size_t>(m) * static_cast<size_t>(n));
  std::vector<double> diag(static_cast<size_t>(n)), qtf(static_cast<size_t>(n)), wa1(static_cast<size_t>(n)),
      wa2(static_cast<size_t>(n)), wa3(static_cast<size_t>(n)), wa4(static_cast<size_t>(m));
  std::vector<int> ipvt(static_cast<size_t>(n));
  int nfev = 0;
  // The defaults of the usual scientific curve fit: tolerances of the square root
  // of the machine epsilon, 200 (n + 1) evaluations, automatic scaling.
  const double tol = 1.49012e-8;
  const int info = lmdif(Residuals, &problem, m, n, p.data(), fvec.data(), tol, tol, 0.0, 200 * (n + 1), 0.0,
                         diag.data(), 1, 100.0, 0, &nfev, fjac.data(), m, ipvt.data(), qtf.data(), wa1.data(),
                         wa2.data(), wa3.data(), wa4.data());
  if (info < 0) return false;  // cancelled
  if (info < 1 || info > 4) {
    *error = std::string("The fit did not converge: ") + StopReason(info) + ".";
    return false;
  }
  // Residuals at the solution, summed in the order of the points.
  Residuals(&problem, m, n, p.data(), fvec.data(), 1);
  double squares = 0;
  for (int k = 0; k < m; ++k) squares += fvec[static_cast<size_t>(k)] * fvec[static_cast<size_t>(k)];
  double total = 0;
  // The spread is taken about each row's own mean, so that different signal levels at different
  // wavelengths do not raise R squared.
  for (int r = 0; r < rows; ++r) {
    const std::vector<double>& yr = y[static_cast<size_t>(r)];
    double mean = 0;
    for (double v : yr) mean += v;
    mean /= static_cast<double>(yr.size());
    for (double v : yr) total += (v - mean) * (v - mean);
  }
  if (!std::isfinite(squares)) {
    *error = "The fit did not converge: the model cannot be evaluated at its last step.";
    return false;
  }
  // covar1 works on the factor and the pivots lmdif left in fjac and ipvt, and replaces fjac with
  // the covariance, already scaled by squares / (m - n). Nonzero means the rank is below n.
  if (covar1(m, n, squares, fjac.data(), m, ipvt.data(), tol, wa1.data()) != 0) {
    *error = "No transition lies inside the range of the data: the fit cannot tell its parameters apart.";
    return false;
  }

  UnfoldFit out;
  out.p = p;
  out.rows = rows;
  out.points = m;
  out.parameters = n;
  out.evaluations = problem.evaluations;
  out.errors.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j)
    out.errors[static_cast<size_t>(j)] = std::sqrt(std::max(0.0, fjac[static_cast<size_t>(j) * m + j]));
  out.t975 = StudentQuantile(0.975, m - n);
  out.rms = std::sqrt(squares / m);
  out.r2 = total > 0 ? 1.0 - squares / total : 0.0;
  const double t = out.t975;
  out.midpoint = Interval(p[0], out.errors[0], t);
  out.steepness = Interval(p[1], out.errors[1], t);
  out.heatCapacityFitted = thermal && settings.fitHeatCapacity;
  if (out.heatCapacityFitted) out.heatCapacity = Interval(p.back(), out.errors.back(), t);

  double mid = p[0], midError = out.errors[0];
  if (!thermal) {
    // Cm = dG / m, its variance from the two variances and their covariance.
    const double dG = p[0], slope = p[1];
    const double cov = fjac[static_cast<size_t>(1) * m + 0];
    const double cm = dG / slope;
    // First-order propagation for a quotient. With dG = 20 +- 1, m = 5 +- 0.2 and a covariance of
    // 0.15, cm is 4 and the variance (1 - 1.2 + 0.64) / 25 = 0.0176, an error of 0.13.
    const double var = (out.errors[0] * out.errors[0] - 2.0 * cm * cov + cm * cm * out.errors[1] * out.errors[1]) /
                       (slope * slope);
    out.dG = out.midpoint;
    out.m = out.steepness;
    out.cm = Interval(cm, std::sqrt(std::max(0.0, var)), t);
    mid = cm;
    midError = out.cm.se;
  }
  // A steepness that cannot be told from zero (or is negative: the native state
  // at the high end) means the curve holds no unfolding transition, whatever
  // the midpoint says.
  if (!(out.steepness.low > 0))
    return Refuse(error,
                  thermal ? "No transition lies inside the range of the data: the fitted dHm, %.4g +- %.3g kJ/mol, "
                            "cannot be told from zero (its 95 %% interval reaches %.4g)."
                          : "No transition lies inside the range of the data: the fitted m, %.4g +- %.3g kJ/mol/M, "
                            "cannot be told from zero (its 95 %% interval reaches %.4g).",
                  out.steepness.value, out.steepness.se, out.steepness.low);
  const char* name = thermal ? "Tm" : "Cm";
  if (!(mid >= xFirst && mid <= xLast))
    return Refuse(error,
                  (std::string("No transition lies inside the range of the data: the fitted ") + name + ", %.4g " +
                   unit + ", lies outside %.4g to %.4g " + unit + ".")
                      .c_str(),
                  mid, xFirst, xLast);
  if (!(midError <= range))
    return Refuse(error,
                  (std::string("No transition lies inside the range of the data: the standard error of ") + name +
                   ", %.3g " + unit + ", is larger than the range, %.4g " + unit + ".")
                      .c_str(),
                  midError, range, 0);
  *fit = std::move(out);
  return true;
}
