/*
 * Evaluates two-state unfolding curves and derives starting parameters from measured points.
 * UnfoldCurveValue mixes two straight baselines by the weight from NativeFraction; FindStartValues
 * works backwards, fitting lines to both ends of the data and turning the steepest slope between
 * them into a midpoint and steepness. Both directions index the parameter vector by the same enum,
 * so its order must stay in step with UnfoldParameterCount.
 */
#include "unfold/unfold_model.h"

#include <algorithm>
#include <cmath>

int UnfoldParameterCount(const UnfoldModelSettings& settings) {
  // A chemical model has 6 parameters even with fitHeatCapacity set, so p[kHeatCapacity] must not
  // be read for it.
  return settings.model == UnfoldModel::Thermal && settings.fitHeatCapacity ? 7 : 6;
}

double NativeFraction(const UnfoldModelSettings& settings, double midpoint, double steepness, double heatCapacity,
                      double x) {
  double exponent = 0.0;
  if (settings.model == UnfoldModel::Thermal) {
    const double t = x + kKelvinOffset;
    // Both terms below vanish at t = tm, so the fraction there is 0.5 whatever the heat capacity.
    const double tm = midpoint + kKelvinOffset;
    // The heat capacity term is the one of the Gibbs-Helmholtz equation: it
    // favours the unfolded state on both sides of Tm (cold denaturation).
    exponent = -steepness / kGasConstant * (1.0 / t - 1.0 / tm) +
               heatCapacity / kGasConstant * (tm / t - 1.0 + std::log(t / tm));
  } else {
    const double t = settings.temperature + kKelvinOffset;
    // Here midpoint is an energy, not a concentration: with 20 and a steepness of 5, dG reaches
    // zero at x = 4.
    const double dG = midpoint - steepness * x;
    exponent = -dG / (kGasConstant * t);
  }
  // exp overflows to infinity far from the midpoint, which gives 0 here, not NaN.
  return 1.0 / (1.0 + std::exp(exponent));
}

double UnfoldCurveValue(const UnfoldModelSettings& settings, const double* p, double x) {
  const double dCp = settings.model == UnfoldModel::Thermal
                         ? (settings.fitHeatCapacity ? p[kHeatCapacity] : settings.heatCapacity)
                         : 0.0;
  const double fN = NativeFraction(settings, p[kMidpoint], p[kSteepness], dCp, x);
  return (p[kNativeA] + p[kNativeB] * x) * fN + (p[kUnfoldedA] + p[kUnfoldedB] * x) * (1.0 - fN);
}

namespace {

struct Line {
  double a = 0, b = 0;  // y = a + b x
  double squares = 0;   // sum of squared residuals
};

Line FitLine(const std::vector<double>& x, const std::vector<double>& y, size_t from, size_t to) {
  // The range must not be empty, since the means divide by n.
  const double n = static_cast<double>(to - from);
  double sx = 0, sy = 0;
  for (size_t i = from; i < to; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const double mx = sx / n, my = sy / n;
  double sxx = 0, sxy = 0;
  for (size_t i = from; i < to; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  Line line;
  // Equal x values leave sxx at 0; the line is then flat through the mean of y.
  line.b = sxx > 0 ? sxy / sxx : 0.0;
  line.a = my - line.b * mx;
  for (size_t i = from; i < to; ++i) {
    const double r = y[i] - (line.a + line.b * x[i]);
    line.squares += r * r;
  }
  return line;
}

}  // namespace

UnfoldStart FindStartValues(const UnfoldModelSettings& settings, const std::vector<double>& x,
                            const std::vector<double>& y) {
  const size_t n = x.size();
  // With 10 to 14 points each window holds two, so both lines pass through their points and the
  // noise is practically zero.
  const size_t fifth = std::max<size_t>(2, n / 5);
  const Line native = FitLine(x, y, 0, fifth);
  const Line unfolded = FitLine(x, y, n - fifth, n);

  std::vector<double> smooth(n);
  for (size_t i = 0; i < n; ++i) {
    // The window shrinks at the ends: i = 0 averages three points, i = 2 the full five.
    const size_t lo = i >= 2 ? i - 2 : 0, hi = std::min(n, i + 3);
    double s = 0;
    for (size_t k = lo; k < hi; ++k) s += y[k];
    smooth[i] = s / static_cast<double>(hi - lo);
  }
  // The steepest slope between the two baseline windows.
  size_t steepest = n / 2;
  double slope = 0;
  // As fifth is at least 2, i - 1 and i + 1 stay inside the arrays.
  for (size_t i = fifth; i + fifth < n; ++i) {
    const double dx = x[i + 1] - x[i - 1];
    if (dx <= 0) continue;
    const double s = (smooth[i + 1] - smooth[i - 1]) / dx;
    if (std::fabs(s) > std::fabs(slope)) {
      slope = s;
      steepest = i;
    }
  }
  const double mid = x[steepest];
  const double amplitude = std::fabs((native.a + native.b * mid) - (unfolded.a + unfolded.b * mid));
  const double noise = std::sqrt((native.squares + unfolded.squares) / static_cast<double>(2 * fifth));
  double scale = 0;
  for (double v : y) scale = std::max(scale, std::fabs(v));

  UnfoldStart start;
  start.p.assign(static_cast<size_t>(UnfoldParameterCount(settings)), 0.0);
  // The second test rejects rounding differences when the noise is near zero; the parameters are
  // filled in either way.
  start.transition = amplitude > 5.0 * noise && amplitude > 1e-9 * scale;
  // At the midpoint the slope of the unfolded fraction is steepness / (4 R T^2)
  // (thermal) or m / (4 R T) (chemical).
  const double fractionSlope = amplitude > 0 ? std::fabs(slope) / amplitude : 0.0;
  start.p[kNativeA] = native.a;
  start.p[kNativeB] = native.b;
  start.p[kUnfoldedA] = unfolded.a;
  start.p[kUnfoldedB] = unfolded.b;
  if (settings.model == UnfoldModel::Thermal) {
    const double t = mid + kKelvinOffset;
    start.p[kMidpoint] = mid;
    // A midpoint of 60 °C and a fraction slope of 0.1 per degree give about 369 kJ/mol.
    start.p[kSteepness] = std::clamp(4.0 * kGasConstant * t * t * fractionSlope, 20.0, 2000.0);
    if (settings.fitHeatCapacity) start.p[kHeatCapacity] = settings.heatCapacity;
  } else {
    const double t = settings.temperature + kKelvinOffset;
    const double m = std::clamp(4.0 * kGasConstant * t * fractionSlope, 0.5, 100.0);
    // Multiplying by the clamped m keeps the half-way point at mid even when the clamp has changed
    // m.
    start.p[kMidpoint] = m * mid;
    start.p[kSteepness] = m;
  }
  return start;
}
