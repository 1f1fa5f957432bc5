// The reference-set reader on arbitrary bytes: the input is split at the first
// line "----" into spectra.dat and fractions.tsv. Whatever the reader accepts
// must be a consistent set, and a small one must survive an estimate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "secstruct/reference_set.h"
#include "secstruct/secstruct_estimate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = bytes.find("\n----\n");
  std::string matrix = cut == std::string::npos ? bytes : bytes.substr(0, cut + 1);
  std::string fractions = cut == std::string::npos ? std::string() : bytes.substr(cut + 6);
  ReferenceSet set;
  std::string error;
  if (!ParseReferenceSet(matrix, fractions, "fuzz", &set, &error)) return 0;
  const size_t N = static_cast<size_t>(set.ProteinCount()), P = static_cast<size_t>(set.PointCount()),
               C = static_cast<size_t>(set.ClassCount());
  if (set.spectra.size() != N * P || set.fractions.size() != N * C || set.proteinNames.size() != N) abort();
  for (size_t k = 1; k < P; ++k)
    if (!(set.wavelengths[k] > set.wavelengths[k - 1])) abort();
  if (N > 12 || P > 100) return 0;
  std::vector<double> y(set.spectra.begin(), set.spectra.begin() + static_cast<long>(P));
  SecstructEstimate estimate;
  if (EstimateSecondaryStructure(set, set.wavelengths, y, SecstructMethod::Ridge, 0, 0, &estimate, &error)) {
    double sum = 0;
    for (double f : estimate.fractions) {
      if (!(f >= 0.0)) abort();
      sum += f;
    }
    if (sum < 1.0 - 1e-9 || sum > 1.0 + 1e-9) abort();
  }
  return 0;
}
