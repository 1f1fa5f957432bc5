// Secondary-structure estimation from a CD spectrum with a reference set, and
// the leave-one-out cross-validation that measures each method's accuracy.
//
// Every method expresses the spectrum as a combination of reference spectra
// (weights w over the references, sum w = 1 up to the regularisation); the same
// combination of the references' fractions is the estimate, which is then
// projected onto the simplex (fractions >= 0, sum 1), and the combination of
// their spectra is the fitted spectrum. Every choice a method makes from data
// (regularisation strength, neighbourhood size) is made by an inner
// cross-validation over the references it is given, never from the spectrum
// being estimated, so the leave-one-out figures are honest.
#pragma once

#include <string>
#include <vector>

#include "secstruct/reference_set.h"

enum class SecstructMethod { Ridge = 0, Local = 1, Subsets = 2, Kernel = 3, Nearest = 4, Consensus = 5 };

struct SecstructMethodInfo {
  SecstructMethod method;
  const char* name;   // the command-line name
  const char* title;  // shown in dialogs and output files
};

extern const SecstructMethodInfo kSecstructMethods[];
extern const int kSecstructMethodCount;
// The method that cross-validates best on the built-in set (see the README).
extern const SecstructMethod kDefaultSecstructMethod;
const SecstructMethodInfo* FindSecstructMethod(const char* name);
const SecstructMethodInfo& SecstructMethodInfoOf(SecstructMethod method);

// A shared range below this many nm is refused.
constexpr double kSecstructMinRange = 30.0;
// NRMSD above this is flagged as a fit the reference set does not span.
constexpr double kSecstructNrmsdWarning = 0.1;

// Reports progress (done of total); returns false to cancel the work.
struct SecstructProgress {
  bool (*report)(void* context, int done, int total);
  void* context;
};

struct SecstructEstimate {
  std::string method;                  // method name
  std::string parameters;              // what the inner cross-validation chose
  double from, to;                     // the range used, nm
  std::vector<double> fractions;       // one per class of the set, >= 0, sum 1
  std::vector<double> wavelengths;     // the set's grid points used
  std::vector<double> measured;        // the spectrum at those points
  std::vector<double> fitted;          // the combination of reference spectra
  double nrmsd;                        // sqrt(sum (measured - fitted)^2 / sum measured^2)
  double scale = 0.0;                  // factor to the set's amplitude (0: unknown); see secstruct_checks.h
  std::vector<std::string> warnings;   // outside what the set spans, narrower range, scale, same protein
};

// Estimates the fractions of the spectrum (x, y: any order, delta epsilon per
// residue) on the range shared by the spectrum, the set and [from, to] (from = to
// = 0: no limit). False with a message when the spectrum shares less than
// kSecstructMinRange nm with the set or holds no signal there, or the work was
// cancelled (message empty).
bool EstimateSecondaryStructure(const ReferenceSet& set, const std::vector<double>& x, const std::vector<double>& y,
                                SecstructMethod method, double from, double to, SecstructEstimate* estimate,
                                std::string* error, const SecstructProgress* progress = nullptr);

struct SecstructClassAccuracy {
  double rmsd;      // root mean square error of the fraction
  double pearson;   // correlation of estimated and known fractions
  double within10;  // share of proteins estimated within 0.10
};

struct SecstructCrossValidation {
  std::string method;
  double from, to;                              // range used, nm
  std::vector<SecstructClassAccuracy> classes;  // one per class of the set
  std::vector<double> estimates;                // protein-major, the left-out estimates
};

// Leave-one-out over the set on [from, to] (0, 0: the whole set): each protein is
// estimated from the others. False with a message when the range holds too
// little of the set, or with an empty message when cancelled.
bool CrossValidateSecondaryStructure(const ReferenceSet& set, SecstructMethod method, double from, double to,
                                     SecstructCrossValidation* result, std::string* error,
                                     const SecstructProgress* progress = nullptr);

// NRMSD of a fit: sqrt(sum (measured - fitted)^2 / sum measured^2); 0 for an all-zero spectrum.
double ComputeNrmsd(const std::vector<double>& measured, const std::vector<double>& fitted);
