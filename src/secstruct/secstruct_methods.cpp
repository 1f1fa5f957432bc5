// The six estimators, each as reference weights from the Gram matrix:
//
// ridge    Ridge regression of the fractions on the centred spectra (the plain
//          method). In its dual form the prediction is mean(F) + alpha' Fc with
//          alpha = (Kc + lambda I)^-1 kc, Kc the centred Gram matrix of the
//          references and kc the query's centred inner products; alpha is also the
//          ridge fit of the query's deviation from the mean spectrum by the
//          references' deviations, so the weights w_i = alpha_i + (1 - sum
//          alpha) / n give both the fractions and the fitted spectrum.
// local    The same ridge fit on the k references nearest the query (Euclidean
//          distance of the spectra): a locally linear model, since the map from
//          spectrum to structure is not linear over the whole of fold space.
// subsets  Variable selection: many random subsets of the references; in each,
//          the query is fitted by the subset's spectra through a pseudo-inverse
//          truncated to the leading basis spectra, and the solution is kept when
//          its fractions sum to 0.95..1.05 with none below -0.05. The kept
//          combinations are averaged (after Johnson, Proteins 35 (1999) 307).
// kernel   Ridge regression in the dual form with a Gaussian kernel of the
//          spectral distance (plus, optionally, the linear kernel): the same
//          weights as ridge, but the references near the query count more, so
//          the fit can bend where fold space does.
// nearest  The k references nearest the query, averaged with weights
//          1 / distance.
// consensus The mean of the ridge, kernel and nearest weights, each member with
//          the setting its own inner cross-validation chose: their errors are
//          only partly shared, so the mean is more accurate than each.
#include "secstruct/secstruct_methods.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "secstruct/secstruct_numerics.h"

namespace {

// Subsets drawn per query, and the acceptance window of their fractions.
constexpr int kSubsetDraws = 200;
constexpr double kSubsetSumLow = 0.95, kSubsetSumHigh = 1.05, kSubsetMinFraction = -0.05;

// W (count x n) for the queries: the references are factorised once for all.
void RidgeWeights(const SecstructGram& gram, const int* members, int n, const int* queries, int count, double lambda,
                  double* W) {
  std::vector<double> r(static_cast<size_t>(n), 0.0);
  double rbar = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += gram.At(members[i], members[j]);
    r[static_cast<size_t>(i)] = s / n;
    rbar += r[static_cast<size_t>(i)];
  }
  rbar /= n;
  std::vector<double> K(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      K[static_cast<size_t>(i) * n + j] = gram.At(members[i], members[j]) - r[static_cast<size_t>(i)] -
                                          r[static_cast<size_t>(j)] + rbar + (i == j ? lambda : 0.0);
  std::vector<double> alpha(static_cast<size_t>(n) * static_cast<size_t>(count));
  for (int q = 0; q < count; ++q) {
    double gbar = 0.0;
    for (int i = 0; i < n; ++i) gbar += gram.At(members[i], queries[q]);
    gbar /= n;
    for (int i = 0; i < n; ++i)
      alpha[static_cast<size_t>(i) * count + q] = gram.At(members[i], queries[q]) - r[static_cast<size_t>(i)] - gbar + rbar;
  }
  if (!CholeskySolve(K, n, alpha, count)) std::fill(alpha.begin(), alpha.end(), 0.0);
  for (int q = 0; q < count; ++q) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += alpha[static_cast<size_t>(i) * count + q];
    for (int i = 0; i < n; ++i) W[static_cast<size_t>(q) * n + i] = alpha[static_cast<size_t>(i) * count + q] + (1.0 - sum) / n;
  }
}

void LocalWeights(const SecstructGram& gram, const SecstructParams& params, double scale, const int* train, int n,
                  int query, double* w) {
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> d(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    d[static_cast<size_t>(i)] = gram.At(train[i], train[i]) - 2.0 * gram.At(train[i], query);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return d[static_cast<size_t>(a)] < d[static_cast<size_t>(b)]; });
  const int k = std::min(n, params.neighbours);
  std::vector<int> members(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) members[static_cast<size_t>(i)] = train[order[static_cast<size_t>(i)]];
  std::vector<double> local(static_cast<size_t>(k));
  RidgeWeights(gram, members.data(), k, &query, 1, params.lambda * scale, local.data());
  std::fill(w, w + n, 0.0);
  for (int i = 0; i < k; ++i) w[order[static_cast<size_t>(i)]] = local[static_cast<size_t>(i)];
}

void SubsetWeights(const SecstructGram& gram, const SecstructParams& params, const std::vector<double>& fractions,
                   int classes, const int* train, int n, int query, double* w) {
  const int m = std::min(n, params.neighbours);
  const int r = std::min(m, params.basis);
  std::fill(w, w + n, 0.0);
  std::vector<double> all(static_cast<size_t>(n), 0.0);
  int kept = 0;
  SecstructRandom random{0x9E3779B97F4A7C15ULL};
  std::vector<int> pool(static_cast<size_t>(n));
  std::vector<double> S(static_cast<size_t>(m) * m), values, V, c(static_cast<size_t>(m)), f(static_cast<size_t>(classes));
  for (int draw = 0; draw < kSubsetDraws; ++draw) {
    std::iota(pool.begin(), pool.end(), 0);
    for (int i = 0; i < m; ++i) std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(i + random.Below(n - i))]);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        S[static_cast<size_t>(i) * m + j] = gram.At(train[pool[static_cast<size_t>(i)]], train[pool[static_cast<size_t>(j)]]);
    SymmetricEigen(S, m, &values, &V);
    std::fill(c.begin(), c.end(), 0.0);
    for (int e = 0; e < r; ++e) {
      if (!(values[static_cast<size_t>(e)] > 1e-12 * values[0])) break;
      double proj = 0.0;
      for (int i = 0; i < m; ++i) proj += V[static_cast<size_t>(i) * m + e] * gram.At(train[pool[static_cast<size_t>(i)]], query);
      proj /= values[static_cast<size_t>(e)];
      for (int i = 0; i < m; ++i) c[static_cast<size_t>(i)] += V[static_cast<size_t>(i) * m + e] * proj;
    }
    double sum = 0.0, lowest = 1.0;
    for (int k = 0; k < classes; ++k) {
      double s = 0.0;
      for (int i = 0; i < m; ++i)
        s += c[static_cast<size_t>(i)] * fractions[static_cast<size_t>(train[pool[static_cast<size_t>(i)]]) * classes + k];
      f[static_cast<size_t>(k)] = s;
      sum += s;
      lowest = std::min(lowest, s);
    }
    for (int i = 0; i < m; ++i) all[static_cast<size_t>(pool[static_cast<size_t>(i)])] += c[static_cast<size_t>(i)];
    if (sum >= kSubsetSumLow && sum <= kSubsetSumHigh && lowest >= kSubsetMinFraction) {
      for (int i = 0; i < m; ++i) w[pool[static_cast<size_t>(i)]] += c[static_cast<size_t>(i)];
      ++kept;
    }
  }
  if (kept == 0) {
    for (int i = 0; i < n; ++i) w[i] = all[static_cast<size_t>(i)] / kSubsetDraws;
  } else {
    for (int i = 0; i < n; ++i) w[i] /= kept;
  }
}

// Squared distance of two entries of the Gram matrix.
double Distance2(const SecstructGram& gram, int a, int b) {
  double d = gram.At(a, a) + gram.At(b, b) - 2.0 * gram.At(a, b);
  return d > 0.0 ? d : 0.0;
}

void KernelWeights(const SecstructGram& gram, const SecstructParams& params, double scale, const int* train, int n,
                   const int* queries, int count, double* W) {
  // The kernel matrix over the training proteins and then the queries, as a
  // Gram matrix of its own, so the centred dual ridge serves unchanged.
  const int size = n + count;
  SecstructGram kernel{size, std::vector<double>(static_cast<size_t>(size) * static_cast<size_t>(size))};
  auto entry = [&](int i) { return i < n ? train[i] : queries[i - n]; };
  for (int i = 0; i < size; ++i)
    for (int j = i; j < size; ++j) {
      int a = entry(i), b = entry(j);
      double k = std::exp(-params.gamma * Distance2(gram, a, b) / scale) + params.linear * gram.At(a, b) / scale;
      kernel.G[static_cast<size_t>(i) * size + j] = k;
      kernel.G[static_cast<size_t>(j) * size + i] = k;
    }
  std::vector<int> members(static_cast<size_t>(size));
  std::iota(members.begin(), members.end(), 0);
  RidgeWeights(kernel, members.data(), n, members.data() + n, count, params.kernelLambda, W);
}

void NearestWeights(const SecstructGram& gram, const SecstructParams& params, const int* train, int n, int query,
                    double* w) {
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> d(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) d[static_cast<size_t>(i)] = std::sqrt(Distance2(gram, train[i], query));
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return d[static_cast<size_t>(a)] < d[static_cast<size_t>(b)]; });
  const int k = std::min(n, params.neighbours);
  std::fill(w, w + n, 0.0);
  double sum = 0.0;
  for (int i = 0; i < k; ++i) {
    int at = order[static_cast<size_t>(i)];
    // A reference equal to the query takes all the weight rather than dividing by zero.
    w[at] = 1.0 / (d[static_cast<size_t>(at)] + 1e-9);
    sum += w[at];
  }
  for (int i = 0; i < k; ++i) w[order[static_cast<size_t>(i)]] /= sum;
}

}  // namespace

std::vector<SecstructMethod> SecstructConsensusMembers() {
  return {SecstructMethod::Ridge, SecstructMethod::Kernel, SecstructMethod::Nearest};
}

std::vector<SecstructParams> SecstructCandidates(SecstructMethod method) {
  std::vector<SecstructParams> list;
  switch (method) {
    case SecstructMethod::Ridge:
      for (double lambda : {1e-4, 3e-4, 1e-3, 3e-3, 1e-2, 3e-2, 1e-1, 3e-1, 1.0}) list.push_back({lambda, 0, 0});
      break;
    case SecstructMethod::Local:
      for (int k : {10, 15, 20, 30, 45})
        for (double lambda : {1e-3, 3e-3, 1e-2, 3e-2, 1e-1}) list.push_back({lambda, k, 0});
      break;
    case SecstructMethod::Subsets:
      // One fixed setting: drawing the subsets again for every inner fold would
      // cost more than the rest of the estimator together.
      list.push_back({0.0, 10, 6});
      break;
    case SecstructMethod::Kernel:
      for (double gamma : {0.03, 0.1, 0.3})
        for (double lambda : {0.003, 0.01, 0.03, 0.1})
          for (double linear : {0.0, 1.0}) {
            SecstructParams p{0.0, 0, 0};
            p.gamma = gamma;
            p.kernelLambda = lambda;
            p.linear = linear;
            list.push_back(p);
          }
      break;
    case SecstructMethod::Nearest:
      for (int k : {3, 5, 8, 12}) list.push_back({0.0, k, 0});
      break;
    case SecstructMethod::Consensus:
      // Each member's setting is chosen on its own, never as a joint grid.
      break;
  }
  return list;
}

std::string DescribeSecstructParams(SecstructMethod method, const SecstructParams& params) {
  char text[200];
  switch (method) {
    case SecstructMethod::Ridge:
      snprintf(text, sizeof text, "lambda %g", params.lambda);
      break;
    case SecstructMethod::Local:
      snprintf(text, sizeof text, "%d nearest references, lambda %g", params.neighbours, params.lambda);
      break;
    case SecstructMethod::Subsets:
      snprintf(text, sizeof text, "subsets of %d references, %d basis spectra", params.neighbours, params.basis);
      break;
    case SecstructMethod::Kernel:
      snprintf(text, sizeof text, "gamma %g, lambda %g, linear %g", params.gamma, params.kernelLambda, params.linear);
      break;
    case SecstructMethod::Nearest:
      snprintf(text, sizeof text, "%d nearest references", params.neighbours);
      break;
    case SecstructMethod::Consensus: {
      std::string all;
      std::vector<SecstructMethod> members = SecstructConsensusMembers();
      for (size_t i = 0; i < members.size() && i < params.members.size(); ++i)
        all += std::string(i ? "; " : "") + SecstructMethodInfoOf(members[i]).name + " " +
               DescribeSecstructParams(members[i], params.members[i]);
      return all;
    }
  }
  return text;
}

double SecstructVarianceScale(const SecstructGram& gram, const int* train, int n) {
  double diag = 0.0, all = 0.0;
  for (int i = 0; i < n; ++i) {
    diag += gram.At(train[i], train[i]);
    for (int j = 0; j < n; ++j) all += gram.At(train[i], train[j]);
  }
  double scale = diag / n - all / (static_cast<double>(n) * n);
  return scale > 0.0 ? scale : 1.0;
}

void ComputeSecstructWeights(SecstructMethod method, const SecstructParams& params, double scale,
                             const SecstructGram& gram, const std::vector<double>& fractions, int classes,
                             const int* train, int n, const int* queries, int count, double* W) {
  switch (method) {
    case SecstructMethod::Ridge:
      RidgeWeights(gram, train, n, queries, count, params.lambda * scale, W);
      return;
    case SecstructMethod::Kernel:
      KernelWeights(gram, params, scale, train, n, queries, count, W);
      return;
    case SecstructMethod::Consensus: {
      std::fill(W, W + static_cast<size_t>(count) * n, 0.0);
      std::vector<double> member(static_cast<size_t>(count) * n);
      std::vector<SecstructMethod> members = SecstructConsensusMembers();
      const size_t used = std::min(members.size(), params.members.size());
      for (size_t m = 0; m < used; ++m) {
        ComputeSecstructWeights(members[m], params.members[m], scale, gram, fractions, classes, train, n, queries,
                                count, member.data());
        for (size_t i = 0; i < member.size(); ++i) W[i] += member[i] / static_cast<double>(used);
      }
      return;
    }
    case SecstructMethod::Local:
    case SecstructMethod::Subsets:
    case SecstructMethod::Nearest:
      break;
  }
  // These choose their references for each query.
  for (int q = 0; q < count; ++q) {
    double* w = W + static_cast<size_t>(q) * n;
    if (method == SecstructMethod::Local)
      LocalWeights(gram, params, scale, train, n, queries[q], w);
    else if (method == SecstructMethod::Subsets)
      SubsetWeights(gram, params, fractions, classes, train, n, queries[q], w);
    else
      NearestWeights(gram, params, train, n, queries[q], w);
  }
}

void ComputeSecstructWeights(SecstructMethod method, const SecstructParams& params, double scale,
                             const SecstructGram& gram, const std::vector<double>& fractions, int classes,
                             const int* train, int n, int query, double* w) {
  ComputeSecstructWeights(method, params, scale, gram, fractions, classes, train, n, &query, 1, w);
}
