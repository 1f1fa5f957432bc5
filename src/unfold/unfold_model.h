// Two-state unfolding models: thermal (van 't Hoff with an optional heat
// capacity change) and chemical (linear extrapolation), each with linear native
// and unfolded baselines, and the starting values that let a user fit a curve
// with one button.
#pragma once

#include <string>
#include <vector>

enum class UnfoldModel { Thermal, Chemical };

// The gas constant in kJ/(mol K): energies are kept in kJ/mol throughout.
constexpr double kGasConstant = 8.314462618e-3;
constexpr double kKelvinOffset = 273.15;

// Parameter order of a single curve. Thermal: Tm (°C), dHm (kJ/mol), then the
// baselines, then dCp (kJ/mol/K) when it is fitted. Chemical: dG (kJ/mol),
// m (kJ/mol/M), then the baselines. The baselines are intercept and slope in the
// x unit of the curve (°C or M): y = (aN + bN x) fN + (aU + bU x) (1 - fN).
enum UnfoldParameter { kMidpoint = 0, kSteepness = 1, kNativeA = 2, kNativeB = 3, kUnfoldedA = 4, kUnfoldedB = 5,
                       kHeatCapacity = 6 };

struct UnfoldModelSettings {
  UnfoldModel model = UnfoldModel::Thermal;
  bool fitHeatCapacity = false;  // thermal: dCp a free parameter
  double heatCapacity = 0.0;     // thermal: dCp when fixed, kJ/mol/K
  double temperature = 25.0;     // chemical: temperature of the experiment, °C
};

int UnfoldParameterCount(const UnfoldModelSettings& settings);

// The fraction of molecules in the native state at x (°C or M) for the two
// parameters that set the transition (Tm and dHm, or dG and m) and dCp.
double NativeFraction(const UnfoldModelSettings& settings, double midpoint, double steepness, double heatCapacity,
                      double x);

// The model curve at x for a full parameter vector of one curve.
double UnfoldCurveValue(const UnfoldModelSettings& settings, const double* p, double x);

struct UnfoldStart {
  std::vector<double> p;  // a full parameter vector
  bool transition;        // the two baselines part by more than the noise around them
};

// Baselines from the first and last fifth of the curve, the midpoint from the
// steepest slope of the curve smoothed over five points, the steepness from that
// slope. x must rise; at least 10 points.
UnfoldStart FindStartValues(const UnfoldModelSettings& settings, const std::vector<double>& x,
                            const std::vector<double>& y);
