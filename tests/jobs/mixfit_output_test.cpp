// The Mixfit output checked byte for byte against a plain sequential computation
// written straight from the algorithm (normal matrix summed afresh for every
// subset, kept rows stored on every insertion, the file printed in text mode and
// the summary keys added afterwards one key at a time), for several thread
// counts.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "jobs/mixfit_job.h"
#include "platform/profile_write.h"
#include "test_support.h"

namespace {

// ---- the plain computation -------------------------------------------------

struct PlainCurve {
  std::vector<double> x, y;
};

// Walks the intervals in ascending x whichever way the curve is stored, and returns 0 outside the
// curve or when it has fewer than two points.
double PlainInterpolate(const PlainCurve& c, double x) {
  int n = static_cast<int>(c.x.size());
  if (n < 2) return 0;
  // Only the end points are compared, so the curve must be monotonic in x.
  bool up = c.x[0] < c.x[n - 1];
  for (int i = 0; i + 1 < n; ++i) {
    // For three descending points, i = 0 gives p = 2 and q = 1, the interval with the smallest x.
    int p = up ? i : n - 1 - i, q = up ? i + 1 : n - 2 - i;
    if (c.x[p] <= x && x <= c.x[q]) return c.y[p] + (x - c.x[p]) / (c.x[q] - c.x[p]) * (c.y[q] - c.y[p]);
  }
  return 0;
}

// Collects the output in memory and turns each newline into a carriage return and newline, as a
// text mode file on Windows does.
struct TextFile {
  std::string bytes;
  // The format is argument 2 for the attribute because the implicit this pointer counts as
  // argument 1.
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[8192];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    for (const char* p = buffer; *p; ++p) {
      if (*p == '\n') bytes += '\r';
      bytes += *p;
    }
  }
};

// Run builds the grid, then Recurse lists the subsets, Fit solves each one and Rank keeps the best
// L. The arrays are used from index 1, as in the algorithm. All members are state of a single run,
// so each comparison starts with a fresh object.
struct PlainRun {
  // inputs
  std::vector<PlainCurve> refs;  // M references
  std::vector<std::string> names;
  PlainCurve target;
  int K = 2, L = 3;
  double step = 1;
  // state
  int M = 0, T = 0, N = 0;
  std::vector<double> gx, y;
  std::vector<std::vector<double>> Y, X;  // [t][j]
  // The bordered matrix of a subset of k uses indices 1 to k + 2, so 12 entries are enough for k
  // up to 9.
  double A[12][12];
  std::vector<double> keptRmsd;
  std::vector<std::vector<int>> keptSubset;
  std::vector<std::vector<double>> keptPercent, keptFitted;
  // Maps a rank to the row that stores its fit. Ranks change by moving these indices, not the
  // stored curves.
  std::vector<int> rowRef;
  // One more than the number of kept fits, so it starts at 1 and stops at L + 1.
  int keptCount = 1;
  int d[10];
  TextFile out;

  void Trace(const char* format, double s) { out.printf(format, s); }

  // Least squares with the coefficients forced to sum to 1, solved by elimination on a matrix
  // bordered with that condition and with the target's products. Each outcome ends the subset's
  // trace line with its own text.
  void Fit(int k) {
    for (int t = 1; t <= T; ++t)
      for (int i = 1; i <= k; ++i) X[t][i] = Y[t][d[i]];
    out.printf("Combination:\t");
    for (int i = 1; i <= k; ++i) out.printf("%d ", d[i]);
    out.printf("\t");
    for (int i = 1; i <= k + 2; ++i)
      for (int j = 1; j <= k + 2; ++j) A[i][j] = 0;
    for (int i = 1; i <= k; ++i)
      for (int j = 1; j <= k; ++j)
        for (int t = 1; t <= T; ++t) A[i][j] += X[t][i] * X[t][j];
    // The row and column of ones carry the condition that the coefficients sum to 1; the 1 in
    // column k + 2 is its right-hand side.
    for (int i = 1; i <= k; ++i) A[i][k + 1] = A[k + 1][i] = 1;
    A[k + 1][k + 1] = 0;
    A[k + 1][k + 2] = 1;
    A[k + 2][k + 1] = 1;
    for (int i = 1; i <= k; ++i) {
      double sum = 0;
      for (int t = 1; t <= T; ++t) sum += X[t][i] * y[t];
      A[i][k + 2] = A[k + 2][i] = sum;
    }
    A[k + 2][k + 2] = 0;
    // The corner starts as the target's sum of squares. The elimination reduces it to the residual
    // sum of squares, so the residual needs no second pass over the grid.
    for (int t = 1; t <= T; ++t) A[k + 2][k + 2] += y[t] * y[t];
    for (int p = 1; p <= k + 1; ++p) {
      // Only an exactly zero pivot counts as dependent. Rows are not swapped, so the result
      // depends on the order of operations down to the last bit.
      if (A[p][p] == 0) {
        out.printf("The spectra are linearly dependent.\n");
        return;
      }
      // Column p itself is left as it was, since the row updates below still read their factors
      // A[r][p] from it.
      for (int j = p + 1; j <= k + 2; ++j) A[p][j] /= A[p][p];
      // Rows above the pivot are cleared too, so column k + 2 holds the coefficients at the end
      // without back substitution. Row k + 2 takes part to form the residual.
      for (int r = 1; r <= k + 2; ++r)
        if (r != p)
          for (int j = p + 1; j <= k + 2; ++j) A[r][j] = A[r][j] - A[p][j] * A[r][p];
    }
    bool positive = true;
    // A coefficient of exactly zero is refused as well, because the same fit exists in a smaller
    // subset.
    for (int i = 1; i <= k; ++i) positive = positive && A[i][k + 2] > 0;
    if (!positive) {
      out.printf("Some of the coefficients are negative.\n");
      return;
    }
    // Round-off can push the residual of an exact fit slightly below zero, and the square root
    // would then be NaN.
    double rss = A[k + 2][k + 2] <= 0 ? 0.0 : A[k + 2][k + 2];
    // The residual is divided by k as well as T, so at equal residual a larger subset gets a
    // smaller deviation.
    double s = sqrt(rss / T / k);
    Rank(k, s);
    out.printf("Standard deviation:\t%.3lf\n", s);
  }

  // Inserts the fit into the list ordered by ascending deviation. It must run straight after the
  // elimination, while A, X and d still describe this subset.
  void Rank(int k, double s) {
    // A fit equal to the worst of a full list is dropped. Unused rows hold 1000000, so the same
    // test lets fits in while there is room.
    if (!(s < keptRmsd[rowRef[L]])) return;
    int i = L;
    double v = keptRmsd[rowRef[L]];
    // Climbs from the worst rank until a deviation not above s is met or rank 1 is reached. With 1
    // and 2 kept, L = 2 and s = 1.5, it stops at rank 1.
    while (s < v && i > 1) {
      v = keptRmsd[rowRef[i - 1]];
      i--;
    }
    // An equal or better fit keeps its place and the new one goes below it; in the example above i
    // moves back to 2.
    if (keptRmsd[rowRef[i]] <= s) i++;
    // The row of the fit that drops out is reused for the new one, so rowRef stays a permutation
    // and no two ranks share a row.
    int spare = rowRef[L];
    for (int j = L; j > i; --j) rowRef[j] = rowRef[j - 1];
    rowRef[i] = spare;
    keptRmsd[spare] = s;
    for (int t = 1; t <= T; ++t) {
      double f = 0;
      for (int p = 1; p <= k; ++p) f += A[p][k + 2] * X[t][p];
      keptFitted[spare][t] = f;
    }
    // The row may still hold the percentages of its former fit, and the output lists each nonzero
    // entry.
    for (int p = 0; p <= M; ++p) keptPercent[spare][p] = 0;
    for (int p = 1; p <= k; ++p) keptPercent[spare][p] = 100 * A[p][k + 2];
    // The rest of the row is not cleared. Subset sizes only grow during a run, so a former fit in
    // this row had no more members than the new one.
    for (int p = 1; p <= k; ++p) keptSubset[spare][p] = d[p];
    if (keptCount <= L) keptCount++;
  }

  // Lists the subsets of size k in lexicographic order; for M = 4 and k = 2 these are 12, 13, 14,
  // 23, 24, 34. The order fixes both the trace and which of several equal fits ranks first.
  void Recurse(int pos, int from, int k) {
    for (int v = from; v <= M; ++v) {
      d[pos] = v;
      if (pos == k)
        Fit(k);
      else
        Recurse(pos + 1, v + 1, k);
    }
  }

  std::string Run(const std::string& path, const char* dataFile, const char* spectrumFile, const DocumentHeader& h) {
    M = static_cast<int>(refs.size());
    double lo = -1.7976931348623157e308, hi = 1.7976931348623157e308;
    std::vector<const PlainCurve*> all;
    for (const PlainCurve& c : refs) all.push_back(&c);
    all.push_back(&target);
    for (const PlainCurve* c : all) {
      double mn = 1.7976931348623157e308, mx = -1.7976931348623157e308;
      for (double v : c->x) {
        mn = v < mn ? v : mn;
        mx = v > mx ? v : mx;
      }
      // The common range goes from the largest of the minima to the smallest of the maxima.
      lo = mn > lo ? mn : lo;
      hi = mx < hi ? mx : hi;
    }
    double a = ceil(lo), b = floor(hi);
    // N is an upper estimate that sizes the arrays, and T below is the true number of points. From
    // 188 to 259 in steps of 2, N is ceil(35.5) + 1 = 37, while the grid ends at 258 with T = 36.
    N = static_cast<int>(ceil((b - a) / step)) + 1;
    gx.assign(N + 2, 0);
    y.assign(N + 2, 0);
    Y.assign(N + 2, std::vector<double>(M + 1, 0));
    X.assign(N + 2, std::vector<double>(10, 0));
    int t = 1;
    for (double x = a; x <= b; x += step, ++t) {
      for (int j = 1; j <= M; ++j) Y[t][j] = PlainInterpolate(refs[j - 1], x);
      gx[t] = x;
      y[t] = PlainInterpolate(target, x);
    }
    T = t - 1;
    // The starting deviation doubles as a ceiling: a fit at or above it is never kept.
    keptRmsd.assign(L + 1, 1000000);
    keptSubset.assign(L + 1, std::vector<int>(21, 0));
    keptPercent.assign(L + 1, std::vector<double>(M + 1, 0));
    keptFitted.assign(L + 1, std::vector<double>(N + 1, 0));
    rowRef.resize(L + 1);
    for (int i = 0; i <= L; ++i) rowRef[i] = i;

    out.printf("[Parameters]\nIdentifier=Output\n\n[Components]\nText1=Iteration trace\nTextlink1=Trace\n");
    out.printf("Text2=Original spectrum\nTextdata2=Original %d\n", T);
    // This line prints N, not T, so it can show more than the number of rows listed below it.
    out.printf("\n[Trace]\nMIXFIT for Windows V1.1b\n\nRead Data Coloumns:\t%d\n", N);
    out.printf("Reference data file:\t%s\nSpectrum file:\t%s\n", dataFile, spectrumFile);
    out.printf("\nWavelength\tSpectrum\t-\tData matrix columns\n");
    for (int t = 1; t <= T; ++t) {
      out.printf("%.2lf\t%.4lf\t-\t", gx[t], y[t]);
      for (int j = 1; j <= M; ++j) out.printf(j > 1 ? "\t%8.4lf" : "%8.4lf", Y[t][j]);
      out.printf("\n");
    }
    out.printf("\nListing of the applied combinations:\n");
    // Sizes must go upwards: the trace follows this order and Rank relies on it when it reuses
    // rows.
    for (int k = 1; k <= K; ++k) Recurse(1, 1, k);
    out.printf("\n[Original]\n");
    for (int t = 1; t <= T; ++t) out.printf("%.2lf\t%lf\n", gx[t], y[t]);
    out.printf("\n");
    for (int r = 1; r < keptCount; ++r) {
      int row = rowRef[r];
      out.printf("[Coefficients%d]\nApplied combination:\t", r);
      for (int p = 1; p <= K; ++p)
        if (keptSubset[row][p]) out.printf("%d ", keptSubset[row][p]);
      out.printf("\n\nRMSD error:\t%.3lf\n\n", keptRmsd[row]);
      // p is a position within the subset, not a reference number. Positions past the subset's
      // size hold 0 and are skipped.
      for (int p = 1; p <= M; ++p)
        if (keptPercent[row][p] != 0)
          out.printf("%d. component\t%s\t=>\t%.2lf\t%%\n", keptSubset[row][p], names[keptSubset[row][p] - 1].c_str(),
                     keptPercent[row][p]);
      out.printf("\n\n[Spectrum%d]\n", r);
      for (int t = 1; t <= T; ++t) out.printf("%.2lf\t%lf\n", gx[t], keptFitted[row][t]);
      out.printf("\n");
    }
    // Binary mode, because the carriage returns are already in the bytes. The file is closed
    // before WriteProfileString edits it by path.
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(out.bytes.data(), 1, out.bytes.size(), f);
    fclose(f);
    char key[64], value[4096];
    for (int r = 1; r < keptCount; ++r) {
      int row = rowRef[r];
      std::string v = "Combination: ";
      // Each number is followed by a space, so the text reads "Combination: 2 , RMSD Error" with a
      // space before the comma.
      for (int p = 1; p <= K; ++p)
        if (keptSubset[row][p]) v += std::to_string(keptSubset[row][p]) + " ";
      snprintf(value, sizeof value, "%s, RMSD Error: %.3lf", v.c_str(), keptRmsd[row]);
      // Text1 and Text2 belong to the trace and the original spectrum, so rank 1 becomes Text3.
      snprintf(key, sizeof key, "Text%d", r + 2);
      WriteProfileString(path.c_str(), "Components", key, value);
      snprintf(key, sizeof key, "Textlink%d", r + 2);
      snprintf(value, sizeof value, "Coefficients%d", r);
      WriteProfileString(path.c_str(), "Components", key, value);
      snprintf(key, sizeof key, "Textdata%d", r + 2);
      snprintf(value, sizeof value, "Spectrum%d %d", r, T);
      WriteProfileString(path.c_str(), "Components", key, value);
    }
    // These keys go in after the fits' keys, and the order of the calls decides the order of the
    // lines compared later.
    WriteProfileString(path.c_str(), "Error", "Status", "Iteration has finished.");
    WriteProfileString(path.c_str(), "Parameters", "Owner", h.owner);
    WriteProfileString(path.c_str(), "Parameters", "Data notation", h.dataNotation);
    WriteProfileString(path.c_str(), "Parameters", "Solvent", h.solvent);
    WriteProfileString(path.c_str(), "Parameters", "Annotation", h.annotation);
    return ReadWholeFile(path);
  }
};

// ---- the job's own path, on the same curves in the spectrum table -----------

void PutSlot(int index, const PlainCurve& c, const std::string& name) {
  ASSERT_EQ(AllocateSlot(index), 1);
  SpectrumSlot& s = SpectrumTable.slots[index];
  s.kind = SlotKind::Spectrum;
  s.multiplier = 1;
  s.pointCount = static_cast<int>(c.x.size());
  for (size_t i = 0; i < c.x.size(); ++i) {
    s.x[i] = c.x[i];
    s.y[i] = c.y[i];
  }
  snprintf(s.name, sizeof s.name, "%s", name.c_str());
}

// Loads the curves into the global spectrum table and runs the job's steps in order: resample,
// enumerate, write. The result should match the bytes from PlainRun::Run for the same inputs.
std::string JobOutput(const PlainRun& plain, const std::string& path, int threads, const DocumentHeader& h) {
  // The table is shared between calls, so the slots of the previous run are dropped first.
  CloseDocument(false);
  int M = static_cast<int>(plain.refs.size());
  for (int j = 0; j < M; ++j) PutSlot(j, plain.refs[j], plain.names[j]);
  // The references take slots 0 to M - 1 and the target comes right after them.
  PutSlot(M, plain.target, "target");
  SpectrumTable.slotCount = M + 1;
  SpectrumTable.documentKind = DocumentKind::Data;
  UpdateExtremes();
  MixfitThreadCount = threads;
  MixfitWorkspace ws{};
  EXPECT_EQ(ResampleOnCommonGrid(ws, M, plain.L, plain.step), MixfitGridResult::Ok);
  RunMixfitEnumeration(ws, plain.K);
  // The two paths are only printed, and must be the same strings that are given to PlainRun::Run.
  MixfitOutputInputs in{"/data/refs.dat", "/data/target.spf", plain.K, &h};
  FILE* f = fopen(path.c_str(), "wb");
  EXPECT_TRUE(WriteMixfitOutput(f, ws, in));
  MixfitThreadCount = kMixfitDefaultThreadCount;
  return ReadWholeFile(path);
}

// A small deterministic generator for the curves.
struct Lcg {
  uint32_t state;
  double Next() {
    // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on each platform.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1.
    return (state >> 8) / 16777216.0;
  }
};

// A Gaussian band with noise of at most 0.025 either way. The generator is taken by reference, so
// each curve continues its sequence and the order of the calls matters.
PlainCurve Band(double from, double to, double step, double centre, double width, double height, Lcg& noise) {
  PlainCurve c;
  // The small allowance keeps the last point when the repeated additions end slightly above the
  // limit.
  for (double x = from; x <= to + 1e-9; x += step) {
    c.x.push_back(x);
    c.y.push_back(height * exp(-0.5 * (x - centre) * (x - centre) / (width * width)) + 0.05 * (noise.Next() - 0.5));
  }
  return c;
}

class MixfitOutputTest : public VelmoraTest {};

TEST_F(MixfitOutputTest, MatchesThePlainComputationForAnyThreadCount) {
  // With M = 12 and K = 4 there are 12 + 66 + 220 + 495 = 793 subsets, so chunks of 7 make over a
  // hundred of them, while 16384 holds each of the other cases in one. M = K = 4 gives only 15
  // subsets for 100 rows.
  struct Case {
    const char* what;
    int M, K, L;
    double step;
    uint64_t chunk;
  } cases[] = {
      {"small, K = 3, L = 5", 7, 3, 5, 1.0, 16384},
      {"single best fit, L = 1, fine step", 6, 4, 1, 0.5, 16384},
      {"more kept rows than fits, K = M", 4, 4, 100, 2.0, 16384},
      {"many small chunks of uneven size", 12, 4, 12, 5.0, 7},
  };
  DocumentHeader header{};
  snprintf(header.owner, sizeof header.owner, "Lab 3");
  snprintf(header.dataNotation, sizeof header.dataNotation, "mdeg");
  snprintf(header.annotation, sizeof header.annotation, "-");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lcg noise{12345u + static_cast<uint32_t>(c.M)};
    PlainRun plain;
    plain.K = c.K;
    plain.L = c.L;
    plain.step = c.step;
    for (int j = 0; j < c.M; ++j) {
      // Starts, ends and steps differ between the references, so the common range has to be worked
      // out and most values interpolated. It comes to 188 to 259 in all four cases.
      PlainCurve r = Band(185.3 + (j % 3), 260.0 - (j % 2) * 0.5, 0.5 + 0.5 * (j % 2), 200 + 7 * j, 8 + j, 1 + j % 4,
                          noise);
      if (j % 3 == 1) {  // instrument order: long to short wavelength
        std::reverse(r.x.begin(), r.x.end());
        std::reverse(r.y.begin(), r.y.end());
      }
      plain.refs.push_back(r);
      plain.names.push_back("REF_" + std::to_string(j + 1));
    }
    // Two identical references make singular subsets and equal deviations.
    plain.refs[c.M - 1] = plain.refs[1];
    PlainCurve target = Band(184.0, 261.0, 1.0, 215, 12, 2, noise);
    for (size_t i = 0; i < target.x.size(); ++i)
      target.y[i] = 0.3 * PlainInterpolate(plain.refs[0], target.x[i]) +
                    0.7 * PlainInterpolate(plain.refs[2], target.x[i]) + 0.01 * (noise.Next() - 0.5);
    plain.target = target;
    // One expected file serves all the thread counts, since the output must not depend on them.
    std::string expected = plain.Run(TempDir() + "/plain.out", "/data/refs.dat", "/data/target.spf", header);
    ASSERT_NE(expected.find("Status=Iteration has finished."), std::string::npos);
    for (int threads : {1, 2, 5}) {
      SCOPED_TRACE(threads);
      MixfitChunkSubsets = c.chunk;
      std::string actual = JobOutput(plain, TempDir() + "/job.out", threads, header);
      ASSERT_EQ(actual.size(), expected.size());
      // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
      EXPECT_TRUE(actual == expected);
      MixfitChunkSubsets = kMixfitDefaultChunkSubsets;
    }
  }
}

TEST_F(MixfitOutputTest, AnExactFitIsRankedFirstWithZeroDeviation) {
  // The target is reference 2 itself: round-off may leave the residual just
  // below zero, which must not make the deviation NaN and drop the fit.
  Lcg noise{7};
  PlainRun plain;
  plain.K = 2;
  plain.L = 3;
  for (int j = 0; j < 3; ++j) {
    plain.refs.push_back(Band(190, 250, 1, 205 + 9 * j, 10, 1.3, noise));
    plain.names.push_back("C" + std::to_string(j + 1));
  }
  // Index 1 here is reference 2 in the output, which counts from 1.
  plain.target = plain.refs[1];
  DocumentHeader header{};
  std::string expected = plain.Run(TempDir() + "/plain.out", "/data/refs.dat", "/data/target.spf", header);
  std::string actual = JobOutput(plain, TempDir() + "/job.out", 2, header);
  EXPECT_EQ(actual, expected);
  // Text3 is rank 1, so this checks that reference 2 alone comes first with a deviation that
  // prints as 0.000.
  EXPECT_NE(actual.find("Text3=Combination: 2 , RMSD Error: 0.000\r\n"), std::string::npos);
}

}  // namespace
