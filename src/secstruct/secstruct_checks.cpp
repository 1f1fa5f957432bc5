// The scale, signal and same-protein checks of an estimate, and leaving
// references out.
#include "secstruct/secstruct_checks.h"

#include <cmath>
#include <strings.h>

#include "secstruct/secstruct_estimate.h"
#include "secstruct/secstruct_numerics.h"

namespace {

// Fewest proteins a set keeps after names are left out: the inner
// cross-validation needs some in every fold.
constexpr int kFewestReferences = 10;

// Compares a measured spectrum with the reference set and thins the set out. FitSecstructScale
// derives one spectrum per class through ClassSpectra and fits the measurement with them to judge
// its magnitude, NearestReference looks for the protein whose spectrum is closest, and
// ExcludeReferences builds a smaller set from names such as SplitReferenceNames yields. Points are
// indices into the set's wavelengths, and measured[k] belongs to points[k]. All spectra are
// protein-major, which this accessor turns into one lookup.
double ReferenceValue(const ReferenceSet& set, int protein, int point) {
  return set.spectra[static_cast<size_t>(protein) * static_cast<size_t>(set.PointCount()) + static_cast<size_t>(point)];
}

// Class spectra B (points x classes) minimising |S - B F| over the proteins:
// B = S F' (F F')^-1, returned class-major (B[c * P + k]). False when the
// fractions do not determine them.
bool ClassSpectra(const ReferenceSet& set, const std::vector<int>& points, std::vector<double>* basis) {
  // Solves the normal equations (F F') B' = F S' for all points at once, as P right-hand sides of
  // one C x C matrix.
  const int N = set.ProteinCount(), C = set.ClassCount(), P = static_cast<int>(points.size());
  std::vector<double> FF(static_cast<size_t>(C) * C, 0.0);
  for (int a = 0; a < C; ++a)
    for (int b = 0; b < C; ++b) {
      double s = 0.0;
      for (int i = 0; i < N; ++i)
        s += set.fractions[static_cast<size_t>(i) * C + a] * set.fractions[static_cast<size_t>(i) * C + b];
      FF[static_cast<size_t>(a) * C + b] = s;
    }
  // Right-hand side F S': classes x points.
  std::vector<double> rhs(static_cast<size_t>(C) * P, 0.0);
  for (int c = 0; c < C; ++c)
    for (int k = 0; k < P; ++k) {
      double s = 0.0;
      for (int i = 0; i < N; ++i) s += set.fractions[static_cast<size_t>(i) * C + c] * ReferenceValue(set, i, points[static_cast<size_t>(k)]);
      rhs[static_cast<size_t>(c) * P + k] = s;
    }
  // The solution replaces rhs, which is why rhs becomes the basis. A class that is zero in every
  // protein makes a zero row in FF, one case in which the fractions can't determine the spectra.
  if (!CholeskySolve(FF, C, rhs, P)) return false;
  *basis = std::move(rhs);
  return true;
}

}  // namespace

// Fits the measurement as a free sum of class spectra and returns the factor that brings the
// weights' sum to 1. Weights summing to 0.5 mean a signal at half size and give 2.0. The weights
// are unconstrained, so a negative sum gives a negative factor; 0.0 means that no scale could be
// found.
double FitSecstructScale(const ReferenceSet& set, const std::vector<int>& points, const std::vector<double>& measured) {
  const int C = set.ClassCount(), P = static_cast<int>(points.size());
  std::vector<double> B;
  // With fewer points than classes the weights would not be determined.
  if (C < 1 || P < C || !ClassSpectra(set, points, &B)) return 0.0;
  std::vector<double> BB(static_cast<size_t>(C) * C, 0.0), By(static_cast<size_t>(C), 0.0);
  for (int a = 0; a < C; ++a) {
    for (int b = 0; b < C; ++b) {
      double s = 0.0;
      for (int k = 0; k < P; ++k) s += B[static_cast<size_t>(a) * P + k] * B[static_cast<size_t>(b) * P + k];
      BB[static_cast<size_t>(a) * C + b] = s;
    }
    double s = 0.0;
    for (int k = 0; k < P; ++k) s += B[static_cast<size_t>(a) * P + k] * measured[static_cast<size_t>(k)];
    By[static_cast<size_t>(a)] = s;
  }
  if (!CholeskySolve(BB, C, By, 1)) return 0.0;
  double amplitude = 0.0;
  for (double f : By) amplitude += f;
  return amplitude != 0.0 && std::isfinite(amplitude) ? 1.0 / amplitude : 0.0;
}

// Returns the index of the protein with the lowest deviation and puts that value in *nrmsd; on a
// tie the earlier protein stays. For a set without proteins it returns -1 and leaves *nrmsd as it
// was.
int NearestReference(const ReferenceSet& set, const std::vector<int>& points, const std::vector<double>& measured,
                     double* nrmsd) {
  int best = -1;
  std::vector<double> reference(points.size());
  for (int i = 0; i < set.ProteinCount(); ++i) {
    for (size_t k = 0; k < points.size(); ++k) reference[k] = ReferenceValue(set, i, points[k]);
    double d = ComputeNrmsd(measured, reference);
    // The first protein is taken without a comparison, so the caller need not initialise *nrmsd.
    if (best < 0 || d < *nrmsd) {
      best = i;
      *nrmsd = d;
    }
  }
  return best;
}

// Matches names regardless of case, and a name given twice does no harm. One unknown name fails
// the whole call. *out is written only at the end, after the last read of set, so it may be the
// same object as set.
bool ExcludeReferences(const ReferenceSet& set, const std::vector<std::string>& names, ReferenceSet* out,
                       std::string* error) {
  std::vector<bool> dropped(static_cast<size_t>(set.ProteinCount()), false);
  for (const std::string& name : names) {
    bool found = false;
    for (int i = 0; i < set.ProteinCount(); ++i)
      if (strcasecmp(set.proteinNames[static_cast<size_t>(i)].c_str(), name.c_str()) == 0) dropped[static_cast<size_t>(i)] = found = true;
    if (!found) {
      *error = "The reference set " + set.name + " holds no protein named \"" + name + "\".";
      return false;
    }
  }
  ReferenceSet kept;
  kept.name = set.name;
  kept.classNames = set.classNames;
  kept.wavelengths = set.wavelengths;
  const int P = set.PointCount(), C = set.ClassCount();
  // Appending all values of one protein before the next keeps the protein-major layout, and names,
  // spectra and fractions stay in step.
  for (int i = 0; i < set.ProteinCount(); ++i) {
    if (dropped[static_cast<size_t>(i)]) continue;
    kept.proteinNames.push_back(set.proteinNames[static_cast<size_t>(i)]);
    for (int k = 0; k < P; ++k) kept.spectra.push_back(ReferenceValue(set, i, k));
    for (int c = 0; c < C; ++c) kept.fractions.push_back(set.fractions[static_cast<size_t>(i) * C + c]);
  }
  // The limit applies to what remains: of 12 proteins, 2 may be left out, but 3 would keep 9 and
  // are refused.
  if (kept.ProteinCount() < kFewestReferences) {
    *error = "Leaving out those proteins keeps " + std::to_string(kept.ProteinCount()) + " of the reference set " +
             set.name + "; at least " + std::to_string(kFewestReferences) + " are needed.";
    return false;
  }
  *out = std::move(kept);
  return true;
}

// Splits at commas, spaces and tabs, so a name can't contain any of these. Runs of separators give
// no empty names: "a, b" yields "a" and "b".
std::vector<std::string> SplitReferenceNames(const std::string& text) {
  std::vector<std::string> names;
  std::string current;
  // The added comma ends the last name, which would otherwise stay in current and be lost.
  for (char c : text + ",") {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return names;
}
