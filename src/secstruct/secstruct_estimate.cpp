// Estimation and leave-one-out cross-validation on a reference set: the range in
// use, the Gram matrix of the references (and the query), the inner
// cross-validation that chooses each method's setting from the references it is
// given, and the accuracy figures.
#include "secstruct/secstruct_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numeric>
#include <utility>

#include "secstruct/secstruct_checks.h"
#include "secstruct/secstruct_methods.h"
#include "secstruct/secstruct_numerics.h"

// The one list of methods. The short name is what estimates carry in their method field and what
// FindSecstructMethod looks up, the title is what dialogs and outputs show, and the order is that
// of the dialog's list. A new method needs a row here, or SecstructMethodInfoOf would report it
// under the first row's name.
const SecstructMethodInfo kSecstructMethods[] = {
    {SecstructMethod::Ridge, "ridge", "Ridge regression"},
    {SecstructMethod::Local, "local", "Local ridge regression (nearest references)"},
    {SecstructMethod::Subsets, "subsets", "Variable selection (random reference subsets)"},
    {SecstructMethod::Kernel, "kernel", "Kernel ridge regression (Gaussian kernel)"},
    {SecstructMethod::Nearest, "nearest", "Nearest references (inverse-distance average)"},
    {SecstructMethod::Consensus, "consensus", "Consensus of ridge, kernel and nearest"},
};
const int kSecstructMethodCount = static_cast<int>(sizeof kSecstructMethods / sizeof kSecstructMethods[0]);
const SecstructMethod kDefaultSecstructMethod = SecstructMethod::Ridge;

// Names must match exactly, case included. A null or unknown name gives nullptr, which the caller
// has to expect.
const SecstructMethodInfo* FindSecstructMethod(const char* name) {
  for (const SecstructMethodInfo& info : kSecstructMethods)
    if (name && std::string(name) == info.name) return &info;
  return nullptr;
}

const SecstructMethodInfo& SecstructMethodInfoOf(SecstructMethod method) {
  for (const SecstructMethodInfo& info : kSecstructMethods)
    if (info.method == method) return info;
  return kSecstructMethods[0];
}

namespace {

// Folds of the inner cross-validation.
constexpr int kInnerFolds = 10;
// Fewest grid points a range must hold.
constexpr int kMinPoints = 5;

// Declared apart from its definition because GCC takes the format attribute on a declaration only.
// With it the compiler checks the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[1000];
  va_list args;
  va_start(args, format);
  // Text beyond the buffer is cut off by vsnprintf, and the terminating zero is always written.
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Grid indices of the set inside [lo, hi].
std::vector<int> PointsWithin(const ReferenceSet& set, double lo, double hi) {
  std::vector<int> points;
  for (int k = 0; k < set.PointCount(); ++k) {
    double x = set.wavelengths[static_cast<size_t>(k)];
    // The small margin keeps a grid point that equals a limit except for rounding, so a range of
    // 190-240 holds both of its ends.
    if (x >= lo - 1e-9 && x <= hi + 1e-9) points.push_back(k);
  }
  return points;
}

bool RangeLongEnough(const ReferenceSet& set, const std::vector<int>& points) {
  // The count is tested first: with no points at all, back() and front() below would be undefined.
  // Both tests are needed, since a coarse grid can span enough with few points and a fine one can
  // have many points in a narrow band.
  if (static_cast<int>(points.size()) < kMinPoints) return false;
  double span = set.wavelengths[static_cast<size_t>(points.back())] - set.wavelengths[static_cast<size_t>(points.front())];
  return span >= kSecstructMinRange - 1e-9;
}

// Inner products over the points in use of every reference and, when query is
// given, of the query as the last entry.
SecstructGram BuildGram(const ReferenceSet& set, const std::vector<int>& points, const std::vector<double>* query) {
  const int N = set.ProteinCount();
  const int P = set.PointCount();
  SecstructGram gram;
  gram.count = N + (query ? 1 : 0);
  gram.G.assign(static_cast<size_t>(gram.count) * static_cast<size_t>(gram.count), 0.0);
  auto value = [&](int i, size_t j) {
    // The two kinds of row are indexed differently. A reference holds the whole grid and is read
    // through points[j], while the query was already interpolated onto the points in use and is
    // read at j itself.
    return i < N ? set.spectra[static_cast<size_t>(i) * P + static_cast<size_t>(points[j])] : (*query)[j];
  };
  for (int i = 0; i < gram.count; ++i) {
    // Inner products are symmetric, so only j >= i is computed and each value is stored in both
    // places.
    for (int j = i; j < gram.count; ++j) {
      double s = 0.0;
      for (size_t k = 0; k < points.size(); ++k) s += value(i, k) * value(j, k);
      gram.G[static_cast<size_t>(i) * gram.count + j] = s;
      gram.G[static_cast<size_t>(j) * gram.count + i] = s;
    }
  }
  return gram;
}

// gram covers all references, and the query if there is one. Train and query lists are indices
// into it, so cross-validation can leave proteins out without building it again. set is only
// pointed to and must outlive the problem.
struct Problem {
  const ReferenceSet* set;
  SecstructMethod method;
  SecstructGram gram;
};

// Estimated fractions (count x classes, projected onto the simplex) of the
// queries, and the weights behind them (count x n).
void Predict(const Problem& pb, const SecstructParams& params, const int* train, int n, const int* queries, int count,
             double* fractions, std::vector<double>* weights) {
  const int C = pb.set->ClassCount();
  // Taken from the training references alone, so a held-out protein has no influence on the
  // setting it is tested with.
  double scale = SecstructVarianceScale(pb.gram, train, n);
  std::vector<double> W(static_cast<size_t>(count) * static_cast<size_t>(n));
  ComputeSecstructWeights(pb.method, params, scale, pb.gram, pb.set->fractions, C, train, n, queries, count, W.data());
  for (int q = 0; q < count; ++q) {
    double* f = fractions + static_cast<size_t>(q) * C;
    const double* w = W.data() + static_cast<size_t>(q) * n;
    for (int c = 0; c < C; ++c) {
      double s = 0.0;
      // Each fraction is the weighted sum of the training proteins' known fractions: weights 0.75
      // and 0.25 on fractions 0.4 and 0.8 give 0.5. Such sums may be negative or miss a total of
      // 1, which the projection after the loop puts right. The weights handed back are those
      // before the projection.
      for (int i = 0; i < n; ++i) s += w[i] * pb.set->fractions[static_cast<size_t>(train[i]) * C + c];
      f[c] = s;
    }
    ProjectOntoSimplex(f, C);
  }
  if (weights) *weights = std::move(W);
}

// The setting with the least squared error of the projected fractions over an
// inner k-fold cross-validation of train. A method with one setting needs none.
SecstructParams ChooseParams(const Problem& pb, const int* train, int n) {
  // The consensus has no setting of its own. Each member is tuned separately on the same training
  // list, and its choice is stored in the order of SecstructConsensusMembers.
  if (pb.method == SecstructMethod::Consensus) {
    SecstructParams params{0.0, 0, 0};
    for (SecstructMethod member : SecstructConsensusMembers()) {
      Problem one{pb.set, member, pb.gram};
      params.members.push_back(ChooseParams(one, train, n));
    }
    return params;
  }
  std::vector<SecstructParams> candidates = SecstructCandidates(pb.method);
  if (candidates.size() == 1) return candidates[0];
  const int C = pb.set->ClassCount();
  // With fewer than ten references each one becomes its own fold: n = 4 gives four folds of one
  // protein.
  const int folds = std::min(kInnerFolds, n);
  std::vector<double> error(candidates.size(), 0.0);
  std::vector<int> inner, held;
  std::vector<double> f;
  for (int fold = 0; fold < folds; ++fold) {
    inner.clear();
    held.clear();
    // Folds go by position in train, not at random, so a repeated run chooses the same setting.
    // With 23 references, fold 0 holds positions 0, 10 and 20, and fold 3 holds 3 and 13.
    for (int i = 0; i < n; ++i) (i % folds != fold ? inner : held).push_back(train[i]);
    f.assign(held.size() * static_cast<size_t>(C), 0.0);
    for (size_t c = 0; c < candidates.size(); ++c) {
      Predict(pb, candidates[c], inner.data(), static_cast<int>(inner.size()), held.data(), static_cast<int>(held.size()),
              f.data(), nullptr);
      for (size_t h = 0; h < held.size(); ++h)
        for (int k = 0; k < C; ++k) {
          double e = f[h * static_cast<size_t>(C) + static_cast<size_t>(k)] - pb.set->fractions[static_cast<size_t>(held[h]) * C + k];
          error[c] += e * e;
        }
    }
  }
  size_t best = 0;
  for (size_t c = 1; c < candidates.size(); ++c)
    if (error[c] < error[best]) best = c;
  return candidates[best];
}

double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = a.size();
  double ma = 0.0, mb = 0.0;
  for (size_t i = 0; i < n; ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double sab = 0.0, saa = 0.0, sbb = 0.0;
  for (size_t i = 0; i < n; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  // A class whose values are all equal has no spread to correlate, and 0 is returned instead of
  // dividing by zero.
  return saa > 0.0 && sbb > 0.0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// False means that the caller asked to stop. Without a progress object or a report function the
// work simply goes on.
bool Report(const SecstructProgress* progress, int done, int total) {
  return !progress || !progress->report || progress->report(progress->context, done, total);
}

}  // namespace

double ComputeNrmsd(const std::vector<double>& measured, const std::vector<double>& fitted) {
  double num = 0.0, den = 0.0;
  for (size_t k = 0; k < measured.size() && k < fitted.size(); ++k) {
    double d = measured[k] - fitted[k];
    num += d * d;
    den += measured[k] * measured[k];
  }
  // The root of the squared misfit over the squared signal: measured 3, 4 and fitted 3, 3 give
  // sqrt(1/25) = 0.2. A measured spectrum of zeros gives 0, the same as a perfect fit, so callers
  // must rule that case out first.
  return den > 0.0 ? std::sqrt(num / den) : 0.0;
}

bool EstimateSecondaryStructure(const ReferenceSet& set, const std::vector<double>& x, const std::vector<double>& y,
                                SecstructMethod method, double from, double to, SecstructEstimate* estimate,
                                std::string* error, const SecstructProgress* progress) {
  // The message is cleared first because a stop through progress also returns false; an empty
  // error is what tells it from a failure.
  error->clear();
  std::vector<std::pair<double, double>> points;
  // Points with a NaN or an infinite value are dropped here, since one of them would spread
  // through every inner product.
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (std::isfinite(x[i]) && std::isfinite(y[i])) points.push_back({x[i], y[i]});
  // Interpolation needs ascending wavelengths, and a spectrum may be stored from high to low.
  // Points at equal wavelengths keep their order.
  std::stable_sort(points.begin(), points.end(),
                   [](const std::pair<double, double>& a, const std::pair<double, double>& b) { return a.first < b.first; });
  const double setLo = set.wavelengths.front(), setHi = set.wavelengths.back();
  if (points.size() < 2) {
    *error = "The spectrum has fewer than two points.";
    return false;
  }
  const double specLo = points.front().first, specHi = points.back().first;
  double lo = std::max(setLo, specLo), hi = std::min(setHi, specHi);
  // Both limits at 0 mean no limit. Their order does not matter, and they can only narrow the
  // range that set and spectrum share: a set of 175-240 nm and a spectrum of 185-260 nm with
  // limits 180 and 230 give 185-230 nm.
  if (from != 0.0 || to != 0.0) {
    lo = std::max(lo, std::min(from, to));
    hi = std::min(hi, std::max(from, to));
  }
  std::vector<int> used = PointsWithin(set, lo, hi);
  if (!RangeLongEnough(set, used)) {
    *error = Format(
        "The spectrum (%.1f-%.1f nm) shares too little range with the reference set %s (%.1f-%.1f nm)%s: "
        "at least %.0f nm are needed.",
        specLo, specHi, set.name.c_str(), setLo, setHi,
        (from != 0.0 || to != 0.0) ? Format(" within %.1f-%.1f nm", std::min(from, to), std::max(from, to)).c_str() : "",
        kSecstructMinRange);
    return false;
  }
  // Everything is collected in a local result and moved out at the end, so *estimate is unchanged
  // when the call fails or is stopped.
  SecstructEstimate result;
  result.method = SecstructMethodInfoOf(method).name;
  result.from = set.wavelengths[static_cast<size_t>(used.front())];
  result.to = set.wavelengths[static_cast<size_t>(used.back())];
  // at only moves forward, which works because both the grid points and the spectrum's points
  // ascend. The loop stops one short of the last point, so at + 1 is always valid.
  size_t at = 0;
  for (int k : used) {
    double wl = set.wavelengths[static_cast<size_t>(k)];
    while (at + 2 < points.size() && points[at + 1].first < wl) ++at;
    const std::pair<double, double>& a = points[at];
    const std::pair<double, double>& b = points[at + 1];
    // Linear interpolation between the neighbours: values 2 at 190 nm and 6 at 192 nm give 4 at
    // 191 nm. Two points at the same wavelength would divide by zero, and the first one's value is
    // taken instead.
    double v = b.first > a.first ? a.second + (b.second - a.second) * (wl - a.first) / (b.first - a.first) : a.second;
    result.wavelengths.push_back(wl);
    result.measured.push_back(v);
  }
  double largest = 0.0;
  for (double v : result.measured) largest = std::max(largest, std::fabs(v));
  // An empty spectrum would otherwise fit perfectly (NRMSD 0) with any fractions.
  if (!(largest >= kSecstructSignalFloor)) {
    *error = Format("The spectrum holds no signal on %.1f-%.1f nm: its largest value there is %.3g, below %.2f "
                    "(delta epsilon per residue).",
                    result.from, result.to, largest, kSecstructSignalFloor);
    return false;
  }
  if (!Report(progress, 0, 2)) return false;
  Problem pb{&set, method, BuildGram(set, used, &result.measured)};
  const int N = set.ProteinCount();
  std::vector<int> train(static_cast<size_t>(N));
  std::iota(train.begin(), train.end(), 0);
  // The setting is chosen from the references alone. The query has its row in the Gram matrix, but
  // train does not list it.
  SecstructParams params = ChooseParams(pb, train.data(), N);
  if (!Report(progress, 1, 2)) return false;
  result.parameters = DescribeSecstructParams(method, params);
  result.fractions.assign(static_cast<size_t>(set.ClassCount()), 0.0);
  std::vector<double> w;
  // BuildGram puts the query behind the N references, so its index is N.
  const int query = N;
  Predict(pb, params, train.data(), N, &query, 1, result.fractions.data(), &w);
  const int P = set.PointCount();
  for (int k : used) {
    double s = 0.0;
    // The fitted curve applies the weights to the reference spectra as they are, while the
    // fractions were projected afterwards. It therefore shows how well the spectra combine, not
    // the curve of the fractions reported.
    for (int i = 0; i < N; ++i) s += w[static_cast<size_t>(i)] * set.spectra[static_cast<size_t>(i) * P + k];
    result.fitted.push_back(s);
  }
  result.nrmsd = ComputeNrmsd(result.measured, result.fitted);
  if (result.nrmsd > kSecstructNrmsdWarning)
    result.warnings.push_back(Format("NRMSD %.3f is above %.1f: the spectrum lies outside what the reference set "
                                     "spans, and the fractions are not reliable.",
                                     result.nrmsd, kSecstructNrmsdWarning));
  result.scale = FitSecstructScale(set, used, result.measured);
  // A scale of 0, given when it cannot be told, lies outside the band and warns too. In this
  // negated form the test would also catch a NaN.
  if (!(result.scale >= kSecstructScaleLow && result.scale <= kSecstructScaleHigh))
    result.warnings.push_back(Format("The best scale factor of the spectrum against the reference set is %.2f, outside "
                                     "%.2f-%.2f: check the concentration, path length and mean residue weight (or "
                                     "the unit); NRMSD does not see a wrong scale.",
                                     result.scale, kSecstructScaleLow, kSecstructScaleHigh));
  double nearest = 0.0;
  int same = NearestReference(set, used, result.measured, &nearest);
  // An index of -1 must be ruled out first, as nearest need not mean anything then and the index
  // is used to read the protein's name.
  if (same >= 0 && nearest < kSecstructSameProtein)
    result.warnings.push_back(Format("The spectrum is nearly the reference set's own protein %s (NRMSD %.4f): the "
                                     "estimate leans on its known fractions and its accuracy is not that of an "
                                     "unknown protein; leave it out (Leave out references: %s; on the command line "
                                     "--exclude %s) to estimate it as one.",
                                     set.proteinNames[static_cast<size_t>(same)].c_str(), nearest,
                                     set.proteinNames[static_cast<size_t>(same)].c_str(),
                                     set.proteinNames[static_cast<size_t>(same)].c_str()));
  if (result.from > setLo + 1e-9 || result.to < setHi - 1e-9)
    result.warnings.push_back(Format("Only %.1f-%.1f nm of the reference set's %.1f-%.1f nm were used: the accuracy "
                                     "measured on the full range does not apply.",
                                     result.from, result.to, setLo, setHi));
  // The answer is ignored because the estimate is complete by now.
  Report(progress, 2, 2);
  *estimate = std::move(result);
  return true;
}

bool CrossValidateSecondaryStructure(const ReferenceSet& set, SecstructMethod method, double from, double to,
                                     SecstructCrossValidation* result, std::string* error,
                                     const SecstructProgress* progress) {
  error->clear();
  double lo = set.wavelengths.front(), hi = set.wavelengths.back();
  // The limits follow the same rule as in the estimate: both 0 for the full grid, otherwise either
  // order.
  if (from != 0.0 || to != 0.0) {
    lo = std::max(lo, std::min(from, to));
    hi = std::min(hi, std::max(from, to));
  }
  std::vector<int> used = PointsWithin(set, lo, hi);
  if (!RangeLongEnough(set, used)) {
    *error = Format("The range %.1f-%.1f nm holds too little of the reference set %s (%.1f-%.1f nm): at least %.0f nm "
                    "are needed.",
                    std::min(from, to), std::max(from, to), set.name.c_str(), set.wavelengths.front(),
                    set.wavelengths.back(), kSecstructMinRange);
    return false;
  }
  const int N = set.ProteinCount();
  const int C = set.ClassCount();
  // Built once without a query. Every round uses the same matrix and only changes which rows count
  // as training and which one as the query.
  Problem pb{&set, method, BuildGram(set, used, nullptr)};
  SecstructCrossValidation out;
  out.method = SecstructMethodInfoOf(method).name;
  out.from = set.wavelengths[static_cast<size_t>(used.front())];
  out.to = set.wavelengths[static_cast<size_t>(used.back())];
  out.estimates.assign(static_cast<size_t>(N) * C, 0.0);
  std::vector<int> train;
  for (int q = 0; q < N; ++q) {
    // A stop returns false with an empty error and leaves *result untouched.
    if (!Report(progress, q, N)) return false;
    train.clear();
    for (int i = 0; i < N; ++i)
      if (i != q) train.push_back(i);
    // The setting is chosen anew in each round from the other N - 1 proteins. Choosing it once
    // from all of them would let the protein under test influence its own estimate and make the
    // accuracy look better than it is.
    SecstructParams params = ChooseParams(pb, train.data(), N - 1);
    // Round q writes row q of the N x C table, which the loop over the classes then reads by
    // column.
    Predict(pb, params, train.data(), N - 1, &q, 1, &out.estimates[static_cast<size_t>(q) * C], nullptr);
  }
  Report(progress, N, N);
  for (int c = 0; c < C; ++c) {
    std::vector<double> est(static_cast<size_t>(N)), known(static_cast<size_t>(N));
    double squares = 0.0;
    int within = 0;
    for (int q = 0; q < N; ++q) {
      est[static_cast<size_t>(q)] = out.estimates[static_cast<size_t>(q) * C + c];
      known[static_cast<size_t>(q)] = set.fractions[static_cast<size_t>(q) * C + c];
      double e = est[static_cast<size_t>(q)] - known[static_cast<size_t>(q)];
      squares += e * e;
      // The margin counts an error of exactly 0.10 as within, whatever its rounding.
      if (std::fabs(e) <= 0.10 + 1e-9) ++within;
    }
    // Per class: the root mean square error, the correlation with the known fractions, and the
    // share of proteins within 0.10. Errors of 0.05, -0.10, 0.20 and 0 give about 0.115 for the
    // first and 3 of 4, or 0.75, for the last.
    out.classes.push_back({std::sqrt(squares / N), Pearson(est, known), static_cast<double>(within) / N});
  }
  *result = std::move(out);
  return true;
}
