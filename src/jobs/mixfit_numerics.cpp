// Mixfit numerics: common grid, subset enumeration, bordered normal equations
// solved by Gauss-Jordan elimination without row exchanges, and the ranked list
// of kept fits.
//
// The normal matrix of a subset is min |y - X c|^2 under sum c = 1 with a
// Lagrange multiplier, bordered by the target's cross products:
//
//   [ X'X   1   X'y ]        rows/columns 1..k: the subset's references
//   [ 1'    0   1   ]        row/column k+1: the constraint
//   [ y'X   1   y'y ]        row/column k+2: the target
//
// After elimination with pivots 1..k+1, A[i][k+2] = c_i and A[k+2][k+2] = RSS.
// Every entry of X'X, X'y and y'y is a sum over the grid in increasing t; those
// sums are computed once per run for all pairs of references, which gives the
// same bits as summing the subset's columns every time.
#include "jobs/mixfit_numerics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "document/spectrum_table.h"
#include "jobs/mixfit_chunks.h"
#include "jobs/number_text.h"
#include "platform/job_progress.h"

int MixfitThreadCount = kMixfitDefaultThreadCount;
uint64_t MixfitChunkSubsets = kMixfitDefaultChunkSubsets;

namespace {

// Above this many subsets of one size the enumeration runs as one sequential
// chunk (such a run does not finish in practice, but must not misbehave).
constexpr uint64_t kMaxChunkedSubsets = uint64_t(1) << 52;
// Outcomes kept for the trace, all sizes together (8 bytes each).
constexpr uint64_t kMaxKeptOutcomes = uint64_t(1) << 27;
// Grid points and work storage a run may ask for.
constexpr double kMaxGridPoints = 50000000.0;
constexpr uint64_t kMaxWorkspaceDoubles = uint64_t(1) << 28;

constexpr double kOutcomeNegative = -1.0;
constexpr double kOutcomeSingular = -2.0;

// d_1 < ... < d_k of rank r (0-based) among the subsets of size k of 1..M in
// lexicographic order.
void UnrankSubset(int M, int k, uint64_t r, int* d) {
  int x = 1;
  for (int pos = 1; pos <= k; ++pos) {
    for (;;) {
      uint64_t c = CountSubsets(M - x, k - pos);
      if (r < c) {
        d[pos] = x++;
        break;
      }
      r -= c;
      ++x;
    }
  }
}

bool NextSubset(int M, int k, int* d) {
  int i = k;
  while (i >= 1 && d[i] == M - k + i) --i;
  if (i == 0) return false;
  ++d[i];
  for (int j = i + 1; j <= k; ++j) d[j] = d[j - 1] + 1;
  return true;
}

double OutcomeCode(MixfitFitStatus status, double s) {
  switch (status) {
    case MixfitFitStatus::Positive:
      return s;
    case MixfitFitStatus::Negative:
      return kOutcomeNegative;
    case MixfitFitStatus::Singular:
      return kOutcomeSingular;
  }
  return kOutcomeSingular;
}

// Subsets between two looks at the cancel request inside one chunk.
constexpr uint64_t kCancelCheckMask = (uint64_t(1) << 16) - 1;

// A size too large to cut into chunks runs on the calling thread alone.
void ReportHugeSize(int k, uint64_t index, uint64_t total) {
  std::string text = "Fitting combinations of " + std::to_string(k) + " on " + CoresText(1) + ": " +
                     GroupedDigits(index) + " of " + GroupedDigits(total);
  ReportJobProgress(text.c_str(), static_cast<int64_t>(index >> 1), static_cast<int64_t>(total >> 1), true);
}

// How the enumeration of size k is cut into chunks.
struct ChunkPlan {
  uint64_t total;     // subsets of size k (saturated)
  uint64_t perChunk;  // subsets per chunk; the last one may hold fewer
  size_t chunks;
};

ChunkPlan PlanChunks(int M, int k, uint64_t perChunk = MixfitChunkSubsets) {
  ChunkPlan plan;
  plan.total = CountSubsets(M, k);
  if (plan.total > kMaxChunkedSubsets) {
    plan.perChunk = UINT64_MAX;
    plan.chunks = plan.total == 0 ? 0 : 1;
  } else {
    plan.perChunk = perChunk < 1 ? 1 : perChunk;
    plan.chunks = static_cast<size_t>((plan.total + plan.perChunk - 1) / plan.perChunk);
  }
  return plan;
}

// Calls visit(index, d) for the subsets of chunk i, in enumeration order.
template <typename Visit>
void ForEachSubsetOfChunk(int M, int k, const ChunkPlan& plan, size_t i, Visit visit) {
  int d[kMixfitMaxSubsetSize + 1];
  uint64_t first = plan.perChunk == UINT64_MAX ? 0 : plan.perChunk * i;
  uint64_t n = plan.perChunk == UINT64_MAX ? UINT64_MAX : plan.perChunk;
  if (plan.perChunk != UINT64_MAX && plan.total - first < n) n = plan.total - first;
  UnrankSubset(M, k, first, d);
  for (uint64_t index = first, end = first + n;; ++index) {
    // A chunk of a run too large to cut up never ends on its own.
    if ((index & kCancelCheckMask) == 0 && index != first) {
      if (JobCancelRequested()) break;
      // Such a chunk is the whole size, made on the calling thread: its
      // progress is told from inside.
      if (plan.perChunk == UINT64_MAX) ReportHugeSize(k, index, plan.total);
    }
    visit(index, d);
    if (index + 1 == end || !NextSubset(M, k, d)) break;
  }
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// After chunk i of a size is taken: how far the run is, over all sizes.
void ReportSubsetsDone(MixfitWorkspace& ws, const ChunkPlan& plan, size_t i, int threads) {
  uint64_t first = plan.perChunk == UINT64_MAX ? 0 : plan.perChunk * i;
  uint64_t n = plan.perChunk == UINT64_MAX ? plan.total : plan.perChunk;
  if (plan.total - first < n) n = plan.total - first;
  ws.subsetsDone = SaturatingAdd(ws.subsetsDone, n);
  std::string text = "Fitting combinations on " + CoresText(threads) + ": " + GroupedDigits(ws.subsetsDone) + " of " +
                     GroupedDigits(ws.subsetsTotal);
  ReportJobProgress(text.c_str(), static_cast<int64_t>(ws.subsetsDone >> 1), static_cast<int64_t>(ws.subsetsTotal >> 1),
                    true);
}

}  // namespace

uint64_t CountAllSubsets(int M, int K) {
  uint64_t total = 0;
  for (int k = 1; k <= K; ++k) total = SaturatingAdd(total, CountSubsets(M, k));
  return total;
}

uint64_t CountSubsets(int M, int k) {
  if (k < 0 || M < 0 || k > M) return 0;
  if (k > M - k) k = M - k;
  unsigned __int128 c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * static_cast<unsigned>(M - k + i) / static_cast<unsigned>(i);
    if (c > UINT64_MAX) return UINT64_MAX;
  }
  return static_cast<uint64_t>(c);
}

// ---------------------------------------------------------------------------
// Ranking

void ResetRanking(MixfitRanking& ranking, int limit) {
  ranking.limit = limit;
  ranking.count = 1;
  ranking.row.assign(static_cast<size_t>(limit) + 1, 0);
  ranking.fits.assign(static_cast<size_t>(limit) + 1, MixfitFit{});
  for (int i = 1; i <= limit; ++i) {
    ranking.row[i] = i;
    ranking.fits[i].s = kMixfitInitialRmsd;
    ranking.fits[i].k = 0;
  }
}

double RankedRmsd(const MixfitRanking& ranking, int i) { return ranking.fits[ranking.row[i]].s; }
const MixfitFit& RankedFit(const MixfitRanking& ranking, int i) { return ranking.fits[ranking.row[i]]; }

void RankCombination(MixfitRanking& ranking, const MixfitFit& fit) {
  const int L = ranking.limit;
  const double s = fit.s;
  if (L < 1 || !(s < RankedRmsd(ranking, L))) return;
  int i = L;
  double v = RankedRmsd(ranking, L);
  while (s < v && i > 1) {
    v = RankedRmsd(ranking, i - 1);
    i = i - 1;
  }
  if (RankedRmsd(ranking, i) <= s) i = i + 1;
  int spare = ranking.row[L];
  for (int j = L; j > i; --j) ranking.row[j] = ranking.row[j - 1];
  ranking.row[i] = spare;
  ranking.fits[spare] = fit;
  if (ranking.count <= L) ranking.count += 1;
}

void StoreCombination(MixfitWorkspace& ws, int i) {
  const MixfitFit& fit = RankedFit(ws.ranking, i);
  const int M = ws.referenceCount, N = ws.capacity;
  ws.keptRmsd[i] = fit.s;
  double* f = &ws.keptFitted[static_cast<size_t>(i) * (N + 1)];
  for (int t = 1; t <= ws.gridCount; ++t) {
    double sum = 0.0;
    for (int p = 1; p <= fit.k; ++p) sum = sum + fit.c[p] * ReferenceAt(ws, t, fit.d[p]);
    f[t] = sum;
  }
  double* percent = &ws.keptPercentages[static_cast<size_t>(i) * (M + 1)];
  for (int p = 0; p <= M; ++p) percent[p] = 0.0;
  for (int p = 1; p <= fit.k; ++p) percent[p] = 100 * fit.c[p];
  int* subset = &ws.keptSubset[static_cast<size_t>(i) * kMixfitSubsetColumns];
  for (int p = 0; p < kMixfitSubsetColumns; ++p) subset[p] = 0;
  for (int p = 1; p <= fit.k; ++p) subset[p] = fit.d[p];
}

// ---------------------------------------------------------------------------
// Work storage and the common grid

bool AllocateMixfitWorkspace(MixfitWorkspace& ws, int N, int M, int L) {
  ReleaseMixfitWorkspace(ws);
  if (N < 1 || M < 0 || L < 1) return false;
  uint64_t doubles = (uint64_t(N) + 1) * (uint64_t(M) + 3) + (uint64_t(L) + 1) * (uint64_t(N) + uint64_t(M) + 3) +
                     (uint64_t(M) + 1) * (uint64_t(M) + 2);
  if (doubles > kMaxWorkspaceDoubles) return false;
  try {
    ws.capacity = N;
    ws.referenceCount = M;
    ws.keptLimit = L;
    ws.gridCount = 0;
    ws.gx.assign(static_cast<size_t>(N) + 1, 0.0);
    ws.y.assign(static_cast<size_t>(N) + 1, 0.0);
    ws.Y.assign((static_cast<size_t>(M) + 1) * (static_cast<size_t>(N) + 1), 0.0);
    ws.names.assign(static_cast<size_t>(M) + 1, std::string());
    ws.pairSums.assign((static_cast<size_t>(M) + 1) * (static_cast<size_t>(M) + 1), 0.0);
    ws.targetSums.assign(static_cast<size_t>(M) + 1, 0.0);
    ws.targetSquares = 0.0;
    ResetRanking(ws.ranking, L);
    ws.keptRmsd.assign(static_cast<size_t>(L) + 1, kMixfitInitialRmsd);
    ws.keptSubset.assign((static_cast<size_t>(L) + 1) * kMixfitSubsetColumns, 0);
    ws.keptPercentages.assign((static_cast<size_t>(L) + 1) * (static_cast<size_t>(M) + 1), 0.0);
    ws.keptFitted.assign((static_cast<size_t>(L) + 1) * (static_cast<size_t>(N) + 1), 0.0);
    ws.outcomes.assign(kMixfitMaxSubsetSize + 1, std::vector<double>());
  } catch (const std::bad_alloc&) {
    ReleaseMixfitWorkspace(ws);
    return false;
  }
  return true;
}

void ReleaseMixfitWorkspace(MixfitWorkspace& ws) {
  MixfitWorkspace empty{};
  std::swap(ws, empty);
}

double InterpolateSlotAt(const double* px, const double* py, int count, double x) {
  if (count < 2) return 0.0;
  const bool ascending = px[0] < px[count - 1];
  for (int i = 0; i + 1 < count; ++i) {
    int p = ascending ? i : count - 1 - i;
    int q = ascending ? i + 1 : count - 2 - i;
    if (px[p] <= x && x <= px[q]) return py[p] + (x - px[p]) / (px[q] - px[p]) * (py[q] - py[p]);
  }
  return 0.0;
}

namespace {

// Resamples one slot on the grid gx[1..T] into out[1..T]. When the points, walked
// in increasing x order, never decrease, the first enclosing pair for a growing
// x is found with a cursor; otherwise every point is searched from the start.
// Both give the pair the plain search would find.
void ResampleSlot(const SpectrumSlot& slot, const double* gx, int T, double* out) {
  const int n = slot.pointCount;
  if (n < 2 || !slot.x || !slot.y) return;
  const double* px = slot.x;
  const double* py = slot.y;
  const bool ascending = px[0] < px[n - 1];
  auto at = [&](int i) { return ascending ? i : n - 1 - i; };
  bool monotone = true;
  for (int i = 0; i + 1 < n && monotone; ++i) monotone = px[at(i)] <= px[at(i + 1)];
  if (!monotone) {
    for (int t = 1; t <= T; ++t) out[t] = InterpolateSlotAt(px, py, n, gx[t]);
    return;
  }
  int i = 0;  // first pair (i, i+1) whose upper end is not below x
  for (int t = 1; t <= T; ++t) {
    const double x = gx[t];
    while (i + 1 < n && px[at(i + 1)] < x) ++i;
    if (i + 1 >= n) break;  // beyond the last point, and so are the later grid points
    const int p = at(i), q = at(i + 1);
    if (px[p] <= x && x <= px[q]) out[t] = py[p] + (x - px[p]) / (px[q] - px[p]) * (py[q] - py[p]);
  }
}

}  // namespace

MixfitGridResult ResampleOnCommonGrid(MixfitWorkspace& ws, int M, int L, double step) {
  ReleaseMixfitWorkspace(ws);
  double lo = -kLargestDouble, hi = kLargestDouble;
  for (int s = 0; s <= M; ++s) {
    const SpectrumSlot& slot = SpectrumTable.slots[s];
    if (slot.minX > lo) lo = slot.minX;
    if (slot.maxX < hi) hi = slot.maxX;
  }
  const double a = std::ceil(lo), b = std::floor(hi);
  if (!(a <= b)) return MixfitGridResult::EmptyGrid;
  if (!(step > 0)) return MixfitGridResult::EmptyGrid;
  const double q = std::ceil((b - a) / step);
  if (!(q < kMaxGridPoints)) return MixfitGridResult::NoMemory;
  const int N = static_cast<int>(q) + 1;
  if (!AllocateMixfitWorkspace(ws, N, M, L)) return MixfitGridResult::NoMemory;
  for (int j = 1; j <= M; ++j) ws.names[j] = SpectrumTable.slots[j - 1].name;

  // The grid advances by repeated addition, as the values are compared with b.
  int t = 1;
  for (double x = a; x <= b && t <= N; x = x + step, ++t) ws.gx[t] = x;
  ws.gridCount = t - 1;
  for (int j = 1; j <= M; ++j) ResampleSlot(SpectrumTable.slots[j - 1], ws.gx.data(), ws.gridCount, &ReferenceAt(ws, 0, j));
  ResampleSlot(SpectrumTable.slots[M], ws.gx.data(), ws.gridCount, ws.y.data());
  return MixfitGridResult::Ok;
}

// ---------------------------------------------------------------------------
// Normal equations

void ComputeGridSums(MixfitWorkspace& ws) {
  const int M = ws.referenceCount, T = ws.gridCount;
  const double* y = ws.y.data();
  // Rows are computed into slot storage and stored by the consumer (a row may
  // be computed twice); threads pay off only for large grids and many references.
  const double work = 0.5 * M * (M + 1.0) * T;
  const int threads = work > 5e6 ? ResolveThreadCount(MixfitThreadCount) : 1;
  std::vector<std::vector<double>> rows(static_cast<size_t>(ChunkWindow(threads)));
  auto produce = [&](size_t i0, int slot) {
    const int i = static_cast<int>(i0) + 1;
    std::vector<double>& out = rows[slot];
    out.assign(static_cast<size_t>(M) + 2, 0.0);
    const double* yi = &ReferenceAt(ws, 0, i);
    for (int j = i; j <= M; ++j) {
      const double* yj = &ReferenceAt(ws, 0, j);
      double sum = 0.0;
      for (int t = 1; t <= T; ++t) sum = sum + yi[t] * yj[t];
      out[j] = sum;
    }
    double sum = 0.0;
    for (int t = 1; t <= T; ++t) sum = sum + yi[t] * y[t];
    out[M + 1] = sum;
  };
  auto consume = [&](size_t i0, int slot) {
    const int i = static_cast<int>(i0) + 1;
    const std::vector<double>& out = rows[slot];
    for (int j = i; j <= M; ++j) {
      ws.pairSums[static_cast<size_t>(i) * (M + 1) + j] = out[j];
      ws.pairSums[static_cast<size_t>(j) * (M + 1) + i] = out[j];
    }
    ws.targetSums[i] = out[M + 1];
  };
  RunOrderedChunks(static_cast<size_t>(M), threads, produce, consume);
  double sum = 0.0;
  for (int t = 1; t <= T; ++t) sum = sum + y[t] * y[t];
  ws.targetSquares = sum;
}

void BuildNormalEquations(const MixfitWorkspace& ws, const int* d, int k, double A[][kMixfitMatrixStride]) {
  const int M = ws.referenceCount;
  for (int i = 1; i <= k + 2; ++i)
    for (int j = 1; j <= k + 2; ++j) A[i][j] = 0.0;
  for (int i = 1; i <= k; ++i) {
    const double* row = &ws.pairSums[static_cast<size_t>(d[i]) * (M + 1)];
    for (int j = 1; j <= k; ++j) A[i][j] = row[d[j]];
  }
  for (int i = 1; i <= k; ++i) {
    A[i][k + 1] = 1.0;
    A[k + 1][i] = 1.0;
  }
  A[k + 1][k + 1] = 0.0;
  A[k + 1][k + 2] = 1.0;
  A[k + 2][k + 1] = 1.0;
  for (int i = 1; i <= k; ++i) {
    A[i][k + 2] = ws.targetSums[d[i]];
    A[k + 2][i] = ws.targetSums[d[i]];
  }
  A[k + 2][k + 2] = ws.targetSquares;
}

MixfitFitStatus SolveNormalEquations(double A[][kMixfitMatrixStride], int k) {
  const int n = k + 2;
  for (int p = 1; p <= k + 1; ++p) {
    const double pivot = A[p][p];
    // Linearly dependent references leave a zero pivot: no fit, and no division.
    if (pivot == 0.0) return MixfitFitStatus::Singular;
    for (int j = p + 1; j <= n; ++j) A[p][j] = A[p][j] / pivot;
    for (int r = 1; r <= n; ++r) {
      if (r == p) continue;
      const double factor = A[r][p];
      for (int j = p + 1; j <= n; ++j) A[r][j] = A[r][j] - A[p][j] * factor;
    }
  }
  for (int i = 1; i <= k; ++i)
    if (!(A[i][n] > 0.0)) return MixfitFitStatus::Negative;
  return MixfitFitStatus::Positive;
}

MixfitFitStatus FitSubset(const MixfitWorkspace& ws, const int* d, int k, double* s, double* c) {
  double A[kMixfitMatrixStride][kMixfitMatrixStride];
  BuildNormalEquations(ws, d, k, A);
  MixfitFitStatus status = SolveNormalEquations(A, k);
  if (status == MixfitFitStatus::Singular) return status;
  for (int i = 1; i <= k; ++i) c[i] = A[i][k + 2];
  double rss = A[k + 2][k + 2];
  // An exact fit can leave the residual a little below zero through round-off.
  if (rss <= 0.0) rss = 0.0;
  *s = std::sqrt(rss / ws.gridCount / k);
  return status;
}

// ---------------------------------------------------------------------------
// Fits sharing the prefix d_1..d_{k-1}

namespace {

// The prefix works in a compact index space without row and column k: index
// q = 0..k-2 stands for row/column q + 1 (the prefix), k - 1 for the constraint
// (k + 1) and k for the target (k + 2), so the loops run without gaps.

// Pivots 1..k-1 of SolveNormalEquations on every row and column but k.
void EliminatePrefix(const MixfitWorkspace& ws, const int* d, int k, MixfitPrefix& pre) {
  const int M = ws.referenceCount, m = k + 1;
  const int constraint = k - 1, target = k;
  pre.k = k;
  for (int i = 1; i < k; ++i) pre.d[i] = d[i];
  pre.valid = true;
  pre.singular = false;
  double(*F)[kMixfitMatrixStride] = pre.F;
  for (int i = 0; i < k - 1; ++i) {
    const double* row = &ws.pairSums[static_cast<size_t>(d[i + 1]) * (M + 1)];
    for (int j = 0; j < k - 1; ++j) F[i][j] = row[d[j + 1]];
    F[i][constraint] = 1.0;
    F[constraint][i] = 1.0;
    F[i][target] = ws.targetSums[d[i + 1]];
    F[target][i] = ws.targetSums[d[i + 1]];
  }
  F[constraint][constraint] = 0.0;
  F[constraint][target] = 1.0;
  F[target][constraint] = 1.0;
  F[target][target] = ws.targetSquares;
  for (int q = 0; q < k - 1; ++q) {
    const double pivot = F[q][q];
    if (pivot == 0.0) {
      pre.singular = true;
      return;
    }
    pre.pivot[q] = pivot;
    for (int j = q + 1; j < m; ++j) {
      F[q][j] = F[q][j] / pivot;
      pre.U[q][j] = F[q][j];
    }
    for (int r = 0; r < m; ++r) {
      if (r == q) continue;
      const double factor = F[r][q];
      for (int j = q + 1; j < m; ++j) F[r][j] = F[r][j] - F[q][j] * factor;
    }
  }
}

bool SamePrefix(const MixfitPrefix& pre, const int* d, int k) {
  if (!pre.valid || pre.k != k) return false;
  for (int i = 1; i < k; ++i)
    if (pre.d[i] != d[i]) return false;
  return true;
}

}  // namespace

void FitLastElements(const MixfitWorkspace& ws, const int* d, int k, MixfitPrefix& pre, const int* last, int count,
                     MixfitFitStatus* status, double* s, double (*c)[kMixfitMaxSubsetSize + 1]) {
  if (!SamePrefix(pre, d, k)) EliminatePrefix(ws, d, k, pre);
  if (pre.singular) {
    for (int l = 0; l < count; ++l) status[l] = MixfitFitStatus::Singular;
    return;
  }
  constexpr int W = kMixfitBatch;
  const int M = ws.referenceCount, m = k + 1;
  const int constraint = k - 1, target = k;
  const double(*F)[kMixfitMatrixStride] = pre.F;
  // Lanes beyond count repeat the first element; their results are dropped.
  const double* rowE[W];
  int e[W];
  for (int l = 0; l < W; ++l) {
    e[l] = last[l < count ? l : 0];
    rowE[l] = &ws.pairSums[static_cast<size_t>(e[l]) * (M + 1)];
  }
  // Column k and row k of the bordered matrix for each last element (compact
  // index space), lanes innermost.
  double col[kMixfitMatrixStride][W], row[kMixfitMatrixStride][W], diagonal[W];
  for (int i = 0; i < k - 1; ++i)
    for (int l = 0; l < W; ++l) col[i][l] = row[i][l] = rowE[l][d[i + 1]];
  for (int l = 0; l < W; ++l) {
    col[constraint][l] = row[constraint][l] = 1.0;
    col[target][l] = row[target][l] = ws.targetSums[e[l]];
    diagonal[l] = rowE[l][e[l]];
  }
  // Pivots 1..k-1 on column k and row k.
  for (int q = 0; q < k - 1; ++q) {
    double divided[W], factor[W];
    for (int l = 0; l < W; ++l) divided[l] = col[q][l] / pre.pivot[q];
    for (int r = 0; r < m; ++r)
      for (int l = 0; l < W; ++l) col[r][l] = col[r][l] - divided[l] * F[r][q];
    for (int l = 0; l < W; ++l) {
      col[q][l] = divided[l];  // row q itself is divided, not reduced
      diagonal[l] = diagonal[l] - divided[l] * row[q][l];
      factor[l] = row[q][l];
    }
    for (int j = q + 1; j < m; ++j)
      for (int l = 0; l < W; ++l) row[j][l] = row[j][l] - pre.U[q][j] * factor[l];
  }
  // Pivot k, on the two columns that the results come from, then pivot k + 1.
  double a1[W], a2[W], pivot[W], divided[W];
  double b1[kMixfitMatrixStride][W], b2[kMixfitMatrixStride][W];
  for (int l = 0; l < W; ++l) {
    a1[l] = row[constraint][l] / diagonal[l];
    a2[l] = row[target][l] / diagonal[l];
  }
  for (int r = 0; r < m; ++r)
    for (int l = 0; l < W; ++l) {
      b1[r][l] = F[r][constraint] - a1[l] * col[r][l];
      b2[r][l] = F[r][target] - a2[l] * col[r][l];
    }
  for (int l = 0; l < W; ++l) {
    pivot[l] = b1[constraint][l];
    divided[l] = b2[constraint][l] / pivot[l];
  }
  for (int r = 0; r < m; ++r) {
    if (r == constraint) continue;
    for (int l = 0; l < W; ++l) b2[r][l] = b2[r][l] - divided[l] * b1[r][l];
  }
  for (int l = 0; l < count; ++l) {
    if (diagonal[l] == 0.0 || pivot[l] == 0.0) {
      status[l] = MixfitFitStatus::Singular;
      continue;
    }
    MixfitFitStatus st = MixfitFitStatus::Positive;
    for (int i = 1; i < k; ++i) c[l][i] = b2[i - 1][l];
    c[l][k] = a2[l] - divided[l] * a1[l];  // row k's entry in the target column
    for (int i = 1; i <= k; ++i)
      if (!(c[l][i] > 0.0)) st = MixfitFitStatus::Negative;
    double rss = b2[target][l];
    if (rss <= 0.0) rss = 0.0;
    s[l] = std::sqrt(rss / ws.gridCount / k);
    status[l] = st;
  }
}

MixfitFitStatus FitSubsetWithPrefix(const MixfitWorkspace& ws, const int* d, int k, MixfitPrefix& pre, double* s,
                                    double* c) {
  MixfitFitStatus status;
  double lanes[1][kMixfitMaxSubsetSize + 1];
  FitLastElements(ws, d, k, pre, &d[k], 1, &status, s, lanes);
  if (status != MixfitFitStatus::Singular)
    for (int i = 1; i <= k; ++i) c[i] = lanes[0][i];
  return status;
}

// ---------------------------------------------------------------------------
// Enumeration and trace

namespace {

// Calls visit(index, d, status, s, c) for the subsets of chunk i in enumeration
// order, fitting runs of subsets that share d_1..d_{k-1} side by side.
template <typename Visit>
void ForEachFitOfChunk(const MixfitWorkspace& ws, int k, const ChunkPlan& plan, size_t i, Visit visit) {
  MixfitPrefix prefix;
  prefix.valid = false;
  int current[kMixfitMaxSubsetSize + 1];  // the run's prefix, and its last element per lane
  int last[kMixfitBatch];
  uint64_t first = 0;
  int count = 0;
  MixfitFitStatus status[kMixfitBatch];
  double s[kMixfitBatch];
  double c[kMixfitBatch][kMixfitMaxSubsetSize + 1];
  auto flush = [&]() {
    if (count == 0) return;
    FitLastElements(ws, current, k, prefix, last, count, status, s, c);
    for (int l = 0; l < count; ++l) {
      current[k] = last[l];
      visit(first + l, current, status[l], s[l], c[l]);
    }
    count = 0;
  };
  ForEachSubsetOfChunk(ws.referenceCount, k, plan, i, [&](uint64_t index, const int* d) {
    bool same = count > 0 && count < kMixfitBatch;
    for (int p = 1; p < k && same; ++p) same = current[p] == d[p];
    if (!same) {
      flush();
      for (int p = 1; p < k; ++p) current[p] = d[p];
      first = index;
    }
    last[count++] = d[k];
  });
  flush();
}

}  // namespace

void EnumerateCombinations(MixfitWorkspace& ws, int k) {
  const int M = ws.referenceCount, L = ws.keptLimit;
  const ChunkPlan plan = PlanChunks(M, k);
  if (plan.chunks == 0) return;
  std::vector<double>* outcomes = nullptr;
  if (plan.perChunk != UINT64_MAX) {
    uint64_t kept = 0;
    for (const std::vector<double>& v : ws.outcomes) kept += v.size();
    if (kept + plan.total <= kMaxKeptOutcomes) {
      try {
        ws.outcomes[k].assign(static_cast<size_t>(plan.total), 0.0);
        outcomes = &ws.outcomes[k];
      } catch (const std::bad_alloc&) {
        ws.outcomes[k].clear();
      }
    }
  }
  // A few chunks are not worth the hand-over between threads.
  const int threads = plan.chunks <= 2 ? 1 : ResolveThreadCount(MixfitThreadCount);
  const size_t slots = static_cast<size_t>(ChunkWindow(threads));
  std::vector<MixfitRanking> local(slots);
  // Outcomes of a chunk, copied in order by the consumer (a chunk may be made
  // twice, and only the consumer writes the shared array).
  std::vector<std::vector<double>> localOutcomes(outcomes ? slots : 0);
  auto produce = [&](size_t i, int slot) {
    MixfitRanking& ranking = local[slot];
    ResetRanking(ranking, L);
    // A cancelled run throws its results away: the remaining chunks stay empty.
    if (JobCancelRequested()) return;
    std::vector<double>* chunkOutcomes = outcomes ? &localOutcomes[slot] : nullptr;
    if (chunkOutcomes) chunkOutcomes->clear();
    MixfitFit fit;
    fit.k = k;
    ForEachFitOfChunk(ws, k, plan, i,
                      [&](uint64_t, const int* d, MixfitFitStatus status, double s, const double* c) {
                        if (chunkOutcomes) chunkOutcomes->push_back(OutcomeCode(status, s));
                        if (status == MixfitFitStatus::Positive) {
                          fit.s = s;
                          for (int p = 1; p <= k; ++p) {
                            fit.d[p] = d[p];
                            fit.c[p] = c[p];
                          }
                          RankCombination(ranking, fit);
                        }
                      });
  };
  auto consume = [&](size_t i, int slot) {
    ReportSubsetsDone(ws, plan, i, threads);
    if (outcomes) {
      const std::vector<double>& chunkOutcomes = localOutcomes[slot];
      std::copy(chunkOutcomes.begin(), chunkOutcomes.end(), outcomes->begin() + static_cast<ptrdiff_t>(plan.perChunk * i));
    }
    const MixfitRanking& ranking = local[slot];
    for (int r = 1; r < ranking.count; ++r) RankCombination(ws.ranking, RankedFit(ranking, r));
  };
  RunOrderedChunks(plan.chunks, threads, produce, consume);
}

namespace {

char* CopyLiteral(char* p, const char* text, size_t n) {
  memcpy(p, text, n);
  return p + n;
}

}  // namespace

// Built in a local buffer and appended once: the trace has a line per subset,
// millions of them in a large run.
void AppendTraceLine(std::string& out, const int* d, int k, MixfitFitStatus status, double s) {
  static const char kHead[] = "Combination:\t";
  static const char kPositive[] = "Standard deviation:\t";
  static const char kNegative[] = "Some of the coefficients are negative.\r\n";
  static const char kSingular[] = "The spectra are linearly dependent.\r\n";
  char line[640];
  char* p = CopyLiteral(line, kHead, sizeof kHead - 1);
  for (int i = 1; i <= k; ++i) {
    p = std::to_chars(p, p + 12, d[i]).ptr;
    *p++ = ' ';
  }
  *p++ = '\t';
  switch (status) {
    case MixfitFitStatus::Positive: {
      p = CopyLiteral(p, kPositive, sizeof kPositive - 1);
      auto result = std::isfinite(s) ? std::to_chars(p, line + sizeof line - 2, s, std::chars_format::fixed, 3)
                                     : std::to_chars_result{p, std::errc::value_too_large};
      if (result.ec == std::errc()) {
        p = result.ptr;
      } else {
        int n = snprintf(p, static_cast<size_t>(line + sizeof line - 2 - p), "%.3f", s);
        p += n > 0 ? n : 0;
      }
      *p++ = '\r';
      *p++ = '\n';
      break;
    }
    case MixfitFitStatus::Negative:
      p = CopyLiteral(p, kNegative, sizeof kNegative - 1);
      break;
    case MixfitFitStatus::Singular:
      p = CopyLiteral(p, kSingular, sizeof kSingular - 1);
      break;
  }
  out.append(line, static_cast<size_t>(p - line));
}

// Subsets per block of trace text: blocks this small stay in the cache between
// being formatted and written, and the few that exist at a time are reused
// rather than grown from fresh memory.
constexpr uint64_t kTraceChunkSubsets = 2048;
constexpr size_t kTraceLineReserve = 64;

bool WriteCombinationTrace(const MixfitWorkspace& ws, int k, MixfitBlockWriter write, void* context) {
  const int M = ws.referenceCount;
  const ChunkPlan plan = PlanChunks(M, k, kTraceChunkSubsets);
  const std::vector<double>* outcomes =
      ws.outcomes.size() > static_cast<size_t>(k) && ws.outcomes[k].size() == plan.total ? &ws.outcomes[k] : nullptr;
  const int threads = plan.chunks <= 2 ? 1 : ResolveThreadCount(MixfitThreadCount);
  std::vector<std::string>& blocks = ws.traceBlocks;
  if (blocks.size() < static_cast<size_t>(ChunkWindow(threads))) blocks.resize(static_cast<size_t>(ChunkWindow(threads)));
  bool ok = true;
  auto produce = [&](size_t i, int slot) {
    std::string& out = blocks[slot];
    out.clear();
    if (plan.perChunk != UINT64_MAX) out.reserve(static_cast<size_t>(plan.perChunk) * kTraceLineReserve);
    if (JobCancelRequested()) return;
    if (outcomes) {
      ForEachSubsetOfChunk(M, k, plan, i, [&](uint64_t index, const int* d) {
        double s = (*outcomes)[index];
        MixfitFitStatus status = s == kOutcomeNegative   ? MixfitFitStatus::Negative
                                 : s == kOutcomeSingular ? MixfitFitStatus::Singular
                                                         : MixfitFitStatus::Positive;
        AppendTraceLine(out, d, k, status, s);
      });
    } else {
      ForEachFitOfChunk(ws, k, plan, i, [&](uint64_t, const int* d, MixfitFitStatus status, double s, const double*) {
        AppendTraceLine(out, d, k, status, s);
      });
    }
  };
  auto consume = [&](size_t, int slot) {
    if (ok) ok = write(context, blocks[slot]);
  };
  RunOrderedChunks(plan.chunks, threads, produce, consume);
  return ok;
}
