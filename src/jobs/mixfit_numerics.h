// The numerical side of the Mixfit fit: the common grid every spectrum is
// compared on, the enumeration of reference subsets, the least-squares fit of the
// target under the condition that the coefficients sum to 1, and the ranked list
// of the best fits with all coefficients positive.
//
// Arrays are 1-based as in the algorithm. Every result is reproducible to the
// bit whatever the thread count: each subset's fit is computed on its own, every
// sum keeps its order over the grid, and chunks of the enumeration are merged in
// enumeration order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMixfitMaxSubsetSize = 9;
// Columns of a kept subset row (the spectrum numbers of one kept fit).
constexpr int kMixfitSubsetColumns = 21;
// Every kept deviation starts here; a fit must be strictly below it to be kept.
constexpr double kMixfitInitialRmsd = 1000000.0;

// Threads used by the enumeration; 0 uses every core of the machine.
extern int MixfitThreadCount;
constexpr int kMixfitDefaultThreadCount = 0;
// Subsets fitted per chunk of the parallel enumeration (a tuning value; the
// results do not depend on it).
extern uint64_t MixfitChunkSubsets;
constexpr uint64_t kMixfitDefaultChunkSubsets = 16384;

enum class MixfitFitStatus { Positive, Negative, Singular };

// One fit of the ranking: its deviation, subset and coefficients (1-based).
struct MixfitFit {
  double s;
  int k;
  int d[kMixfitMaxSubsetSize + 1];
  double c[kMixfitMaxSubsetSize + 1];
};

// The kept list: rows 1..limit hold fits by reference (row[i] names the storage
// of rank i), ascending deviation; count is the number of filled rows plus 1.
struct MixfitRanking {
  int limit;
  int count;
  std::vector<int> row;          // 1..limit -> storage index
  std::vector<MixfitFit> fits;   // storage 1..limit
};

void ResetRanking(MixfitRanking& ranking, int limit);
double RankedRmsd(const MixfitRanking& ranking, int i);
const MixfitFit& RankedFit(const MixfitRanking& ranking, int i);

struct MixfitWorkspace {
  int capacity;        // N, grid points the storage holds
  int referenceCount;  // M
  int keptLimit;       // L
  int gridCount;       // T, grid points produced
  std::vector<double> gx;        // 1..N
  std::vector<double> y;         // 1..N, the target on the grid
  std::vector<double> Y;         // reference j at grid point t: Y[j * (N + 1) + t]
  std::vector<std::string> names;  // 1..M
  // Sums over the grid, in increasing t, computed once per run: pairSums[i][j] =
  // sum Y_i Y_j, targetSums[j] = sum Y_j y, targetSquares = sum y y.
  std::vector<double> pairSums;  // (M + 1) x (M + 1)
  std::vector<double> targetSums;
  double targetSquares;
  MixfitRanking ranking;
  // Kept rows 1..L after StoreCombination, by rank.
  std::vector<double> keptRmsd;         // 1..L
  std::vector<int> keptSubset;          // (L + 1) x kMixfitSubsetColumns
  std::vector<double> keptPercentages;  // (L + 1) x (M + 1)
  std::vector<double> keptFitted;       // (L + 1) x (N + 1)
  // Outcome of every subset of each size, in enumeration order, kept for the
  // trace: the deviation, or -1 (negative coefficients) or -2 (singular). Empty
  // when the enumeration is too large to keep; the trace then fits again.
  std::vector<std::vector<double>> outcomes;  // [k]
  // Text blocks of the trace being written, kept from one subset size to the next
  // so that their memory is touched once.
  mutable std::vector<std::string> traceBlocks;
  // Subsets fitted so far over all sizes, of the run's total (saturated), for
  // the progress shown while the enumeration runs.
  uint64_t subsetsDone = 0;
  uint64_t subsetsTotal = 0;
};

inline double& ReferenceAt(MixfitWorkspace& ws, int t, int j) {
  return ws.Y[static_cast<size_t>(j) * (ws.capacity + 1) + t];
}
inline double ReferenceAt(const MixfitWorkspace& ws, int t, int j) {
  return ws.Y[static_cast<size_t>(j) * (ws.capacity + 1) + t];
}

enum class MixfitGridResult { Ok, EmptyGrid, NoMemory };

// Resamples the reference slots 0..M-1 and the target slot M of the spectrum
// table on the grid ceil(lo), ceil(lo) + step, ... <= floor(hi) and allocates the
// workspace for it.
MixfitGridResult ResampleOnCommonGrid(MixfitWorkspace& ws, int M, int L, double step);
bool AllocateMixfitWorkspace(MixfitWorkspace& ws, int N, int M, int L);
void ReleaseMixfitWorkspace(MixfitWorkspace& ws);
// Value of a slot's points at x by linear interpolation, walking the points in
// increasing x order; 0 when no pair of neighbours encloses x.
double InterpolateSlotAt(const double* px, const double* py, int count, double x);

// The grid sums that every normal matrix is built from.
void ComputeGridSums(MixfitWorkspace& ws);
// A is (k + 2) x (k + 2), 1-based, of row length kMixfitMatrixStride.
constexpr int kMixfitMatrixStride = kMixfitMaxSubsetSize + 3;
void BuildNormalEquations(const MixfitWorkspace& ws, const int* d, int k, double A[][kMixfitMatrixStride]);
MixfitFitStatus SolveNormalEquations(double A[][kMixfitMatrixStride], int k);
// Fits subset d_1 < ... < d_k: status, deviation s = sqrt(RSS / T / k) (a residual
// at or below zero counts as +0) and coefficients c_1..c_k.
MixfitFitStatus FitSubset(const MixfitWorkspace& ws, const int* d, int k, double* s, double* c);

// The same fits, sharing the work of a common prefix: consecutive subsets of the
// enumeration differ mostly in their last element, and the elimination steps of
// pivots 1..k-1 on every row and column but k depend only on d_1..d_{k-1}. Each
// entry still goes through the same operations in the same order as in
// SolveNormalEquations, so the results are the same bits.
struct MixfitPrefix {
  int k;
  int d[kMixfitMaxSubsetSize + 1];
  bool valid;
  bool singular;                                          // a zero pivot among 1..k-1
  double F[kMixfitMatrixStride][kMixfitMatrixStride];     // rows/columns but k after pivots 1..k-1
  double U[kMixfitMatrixStride][kMixfitMatrixStride];     // row p right after its division
  double pivot[kMixfitMatrixStride];
};
// Fits d_1..d_{k-1} followed by each of last[0..count-1] (count <= kMixfitBatch)
// side by side: independent chains keep the processor busy, and each lane
// computes exactly what a fit of its own would.
constexpr int kMixfitBatch = 4;
void FitLastElements(const MixfitWorkspace& ws, const int* d, int k, MixfitPrefix& prefix, const int* last, int count,
                     MixfitFitStatus* status, double* s, double (*c)[kMixfitMaxSubsetSize + 1]);
// Fits d_1..d_k, reusing prefix when its first k-1 elements match (refilled
// otherwise).
MixfitFitStatus FitSubsetWithPrefix(const MixfitWorkspace& ws, const int* d, int k, MixfitPrefix& prefix, double* s,
                                    double* c);

// Inserts a fit after every kept fit of equal or smaller deviation, when it is
// strictly below the worst kept one.
void RankCombination(MixfitRanking& ranking, const MixfitFit& fit);
// Fills kept row i (deviation, percentages, fitted spectrum, subset) from the
// ranking's fit of rank i.
void StoreCombination(MixfitWorkspace& ws, int i);

// Fits all subsets of size k in enumeration order (position 1 slowest), keeps
// their outcomes for the trace and ranks the positive ones.
void EnumerateCombinations(MixfitWorkspace& ws, int k);

// Appends the trace of all subsets of size k in enumeration order, CR LF line
// ends, handing each filled block to write (in order).
using MixfitBlockWriter = bool (*)(void* context, const std::string& block);
bool WriteCombinationTrace(const MixfitWorkspace& ws, int k, MixfitBlockWriter write, void* context);
// One trace line for one subset, as text mode writes it.
void AppendTraceLine(std::string& out, const int* d, int k, MixfitFitStatus status, double s);

// Number of subsets of size k of M, saturated at UINT64_MAX.
uint64_t CountSubsets(int M, int k);
// Subsets of sizes 1..K of M, saturated at UINT64_MAX.
uint64_t CountAllSubsets(int M, int K);
