// The estimation methods as weights over reference proteins, computed from inner
// products of spectra only: G holds the inner products (over the wavelengths in
// use) of every reference and of the query, so a method never needs the spectra
// themselves and the cross-validation reuses one matrix for every split.
#pragma once

#include <string>
#include <vector>

#include "secstruct/secstruct_estimate.h"

struct SecstructGram {
  int count;              // proteins (and queries) in G
  std::vector<double> G;  // count x count, row-major
  double At(int i, int j) const { return G[static_cast<size_t>(i) * static_cast<size_t>(count) + static_cast<size_t>(j)]; }
};

// One setting of a method's data-driven choices.
struct SecstructParams {
  double lambda;   // ridge strength, relative to the training set's spectral variance
  int neighbours;  // local, nearest: references nearest the query; subsets: references per subset
  int basis;       // subsets: basis spectra kept
  // kernel: exp(-gamma d^2 / the spectral variance) for two spectra d apart, plus
  // linear x their inner product / the spectral variance; kernelLambda is the
  // ridge strength on that kernel.
  double gamma = 0.0, kernelLambda = 0.0, linear = 0.0;
  // consensus: the setting of each of its members, in the order of
  // SecstructConsensusMembers(), each chosen by its own inner cross-validation.
  std::vector<SecstructParams> members = {};
};

// The methods the consensus averages.
std::vector<SecstructMethod> SecstructConsensusMembers();

// The candidate settings the inner cross-validation chooses from.
std::vector<SecstructParams> SecstructCandidates(SecstructMethod method);
std::string DescribeSecstructParams(SecstructMethod method, const SecstructParams& params);

// The mean squared deviation of the training spectra from their mean: the scale
// the ridge strength is relative to, so that units do not matter.
double SecstructVarianceScale(const SecstructGram& gram, const int* train, int n);

// Weights w[0..n-1] over the training proteins train[0..n-1] that express the
// query (an index of the Gram matrix) for the given method and setting.
// fractions supplies the references' fractions (protein-major, classes wide) for
// methods that check candidate solutions.
void ComputeSecstructWeights(SecstructMethod method, const SecstructParams& params, double scale,
                             const SecstructGram& gram, const std::vector<double>& fractions, int classes,
                             const int* train, int n, int query, double* w);
// The same for several queries at once, W holding count rows of n weights: the
// regressions factorise the references once for all the queries.
void ComputeSecstructWeights(SecstructMethod method, const SecstructParams& params, double scale,
                             const SecstructGram& gram, const std::vector<double>& fractions, int classes,
                             const int* train, int n, const int* queries, int count, double* W);
