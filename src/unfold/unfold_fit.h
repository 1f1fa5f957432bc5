// The least-squares fit of the unfolding models: MINPACK's Levenberg-Marquardt
// (lmdif, forward-difference Jacobian) with its usual defaults, standard errors
// from the covariance scaled by the residual variance, and 95 % intervals from
// Student's t. One curve is the series fit with a single row.
#pragma once

#include <string>
#include <vector>

#include "unfold/unfold_model.h"

struct UnfoldValue {
  double value = 0, se = 0, low = 0, high = 0;  // se: standard error
};

struct UnfoldFit {
  // Shared parameters first (midpoint, steepness), then four baselines for each
  // row, then dCp when it is fitted.
  std::vector<double> p;
  std::vector<double> errors;  // standard errors, in the order of p
  int rows = 0, points = 0, parameters = 0;
  double t975 = 0;  // Student's t for the 95 % intervals
  double rms = 0;   // sqrt(residual sum of squares / points)
  double r2 = 0;    // 1 - residual / total sum of squares (about each row's mean)
  int evaluations = 0;
  // Reported values: Tm, dHm (and dCp) or dG, m and Cm.
  UnfoldValue midpoint, steepness, heatCapacity, dG, m, cm;
  bool heatCapacityFitted = false;
};

// Student's t quantile: the value below which the probability p lies, for dof
// degrees of freedom.
double StudentQuantile(double p, int dof);

// Fits x (rising, °C or M) against each row of y (one row per wavelength, each
// as long as x). False with the user's message in *error for too few points, no
// transition inside the range, or a fit that does not converge. cancel, when
// given, is asked between evaluations; a cancelled fit returns false with an
// empty message.
bool FitUnfolding(const UnfoldModelSettings& settings, const std::vector<double>& x,
                  const std::vector<std::vector<double>>& y, UnfoldFit* fit, std::string* error,
                  bool (*cancel)() = nullptr);

// The full single-curve parameter vector of row r of a fit, for UnfoldCurveValue.
std::vector<double> RowParameters(const UnfoldModelSettings& settings, const UnfoldFit& fit, int r);
