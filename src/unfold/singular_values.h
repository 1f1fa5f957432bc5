// The singular values of a data matrix (points by spectra): how much of the
// matrix each component carries, the first basis spectra with their amplitudes
// along the series, and a suggested number of components.
#pragma once

#include <string>
#include <vector>

struct SingularValueResult {
  int rows = 0, columns = 0;
  std::vector<double> values;    // descending
  std::vector<double> variance;  // fraction of the sum of squares each explains
  // The indicator function of factor analysis for k = 1 .. min(rows, columns) - 1:
  // RE(k) / (c - k)^2 with the real error RE(k) = sqrt(sum over j > k of s_j^2 /
  // (r (c - k))), r >= c the larger and c the smaller dimension. The suggested
  // count is the k of its minimum; 0 when there are too few columns to tell.
  std::vector<double> indicator;
  int suggested = 0;
  // The first components: basis[i] holds the spectrum (one value per row) of
  // component i with unit length, amplitudes[i] its weight in each column (the
  // singular value times the right singular vector). The sign is chosen so that
  // the largest value of the basis spectrum is positive.
  std::vector<std::vector<double>> basis, amplitudes;
};

// columns[j] is spectrum j, all of one length. keep: how many basis spectra to
// return. False with a message when the matrix is empty or LAPACK fails.
bool ComputeSingularValues(const std::vector<std::vector<double>>& columns, int keep, SingularValueResult* result,
                           std::string* error);
