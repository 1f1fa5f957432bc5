// Speed of the deconvolution: the Jacobi eigen-decomposition beside LAPACK's dsyevd
// on the same scatter matrix (OpenBLAS on one thread when the build found it), the
// constrained search, and a whole job from the data matrix file to the output
// document. The data are mixtures of CD-like curves with a little deterministic
// noise, as measured spectra look; with at least as many spectra as points the
// scatter matrix has full rank.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "document/job_parameters.h"
#include "jobs/tarsk_factor.h"
#include "jobs/tarsk_job.h"
#include "jobs/tarsk_search.h"
#include "jobs/tarsk_simplex.h"
#include "jobs/tarsk_workspace.h"
#include "platform/text_util.h"

#ifdef VELMORA_BENCH_OPENBLAS
extern "C" void openblas_set_num_threads(int threads);
#endif
// LAPACK routines follow the Fortran convention: each argument is passed by address and matrices
// are stored column by column.
extern "C" void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                        double* work, const int* lwork, int* iwork, const int* liwork, int* info);

namespace {

// A Gaussian whose standard deviation is width: it gives height at centre and about 0.61 of height
// one width away. A negative height makes a trough.
double Band(double nm, double centre, double width, double height) {
  double t = (nm - centre) / width;
  return height * exp(-0.5 * t * t);
}

double Pure(int k, double nm) {
  switch (k % 4) {
    case 0:
      return Band(nm, 192, 6, 7) + Band(nm, 208, 5, -3.5) + Band(nm, 222, 6, -3.4);
    case 1:
      return Band(nm, 197, 6, 4) + Band(nm, 217, 7, -2.2);
    case 2:
      return Band(nm, 198, 5, -4) + Band(nm, 220, 8, 0.4);
    default:
      return Band(nm, 186, 5, 2) + Band(nm, 203, 6, -1.5) + Band(nm, 228, 9, 0.3);
  }
}

// Deterministic noise in [-0.5, 0.5).
struct Noise {
  // The shifts and exclusive-ors below map zero to zero, so the seed must not be zero. Each
  // FillData call starts again from this seed, so equal P and S give equal data in every
  // benchmark.
  unsigned long long state = 88172645463325252ull;
  double Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly. Dividing by 2 to
    // the power 53 then gives a value from 0 up to but not including 1.
    return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
  }
};

// P points from 240 nm down to 175 nm, S mixtures of four curves.
void FillData(TarskWorkspace& ws) {
  Noise noise;
  // With 71 points the step is 65 / 70, about 0.93 nm. A single point has no step, and the test
  // avoids dividing by zero.
  double step = ws.P > 1 ? 65.0 / (ws.P - 1) : 0;
  for (int j = 1; j <= ws.S; ++j) {
    double f[4], sum = 0;
    // Adding 0.5 moves the noise to 0 and above, so no weight is negative. Dividing by sum below
    // makes the four weights of a mixture add up to 1.
    for (double& v : f) sum += (v = noise.Next() + 0.5);
    for (int i = 1; i <= ws.P; ++i) {
      double nm = 240 - (i - 1) * step;
      ws.x[i] = nm;
      double y = 0;
      for (int k = 0; k < 4; ++k) y += f[k] / sum * Pure(k, nm);
      ws.D[i][j] = y + 0.01 * noise.Next();
    }
  }
}

// Owns the workspace and its trace file. Pass it by reference, since a copy's destructor would
// close and release the same resources a second time.
struct Prepared {
  TarskWorkspace ws;
  std::vector<double> scatter;  // the lower triangle and diagonal of A, row by row

  // FillData takes its sizes from ws and writes into x and D, so the allocation has to come first.
  // Trace output goes to the null device, which keeps disk writes out of the timings.
  Prepared(int P, int S, int F) {
    AllocateTarskWorkspace(ws, P, S, F);
    ws.trace = fopen("/dev/null", "wb");
    FillData(ws);
  }
  ~Prepared() {
    fclose(ws.trace);
    ws.trace = nullptr;
    ReleaseTarskWorkspace(ws);
  }
};

// The centred scatter matrix of the points, as RunFactorAnalysis forms it.
void FormScatter(Prepared& p) {
  TarskWorkspace& ws = p.ws;
  // Subtracting each point's mean over the spectra limits the rank to S - 1. With 71 points and 50
  // spectra, at least 22 eigenvalues are therefore zero apart from rounding.
  for (int i = 1; i <= ws.P; ++i) {
    double sum = 0;
    for (int j = 1; j <= ws.S; ++j) sum += ws.D[i][j];
    for (int j = 1; j <= ws.S; ++j) ws.C[i][j] = ws.D[i][j] - sum / ws.S;
  }
  p.scatter.clear();
  for (int i = 1; i <= ws.P; ++i) {
    for (int k = 1; k <= i; ++k) {
      double s = 0;
      for (int j = 1; j <= ws.S; ++j) s += ws.C[i][j] * ws.C[k][j];
      p.scatter.push_back(s);
    }
  }
}

// Fills both halves of A from the packed triangle, reading it in the order FormScatter wrote it:
// 71 points take 71 * 72 / 2 = 2556 values.
void LoadScatter(Prepared& p) {
  size_t n = 0;
  for (int i = 1; i <= p.ws.P; ++i) {
    for (int k = 1; k <= i; ++k) p.ws.A[i][k] = p.ws.A[k][i] = p.scatter[n++];
  }
}

// Arguments: points P, spectra S.
void BM_JacobiEigen(benchmark::State& state) {
  int P = static_cast<int>(state.range(0));
  Prepared p(P, static_cast<int>(state.range(1)), 4);
  FormScatter(p);
  for (auto _ : state) {
    // Reloading A outside the clock gives every iteration the same matrix, not what the previous
    // decomposition left there.
    state.PauseTiming();
    LoadScatter(p);
    state.ResumeTiming();
    JacobiEigen(p.ws, P);
    benchmark::DoNotOptimize(p.ws.V[0][1]);
  }
}

void BM_LapackDsyevd(benchmark::State& state) {
#ifdef VELMORA_BENCH_OPENBLAS
  openblas_set_num_threads(1);
  state.SetLabel("OpenBLAS 1 thread");
#else
  state.SetLabel("reference LAPACK");
#endif
  int P = static_cast<int>(state.range(0));
  Prepared p(P, static_cast<int>(state.range(1)), 4);
  FormScatter(p);
  std::vector<double> a(static_cast<size_t>(P) * P), w(P);
  int lwork = -1, liwork = -1, info = 0, iworkSize = 0;
  double workSize = 0;
  // A size of -1 for both work arrays makes this call a query: it only reports the sizes wanted,
  // in workSize and iworkSize.
  dsyevd_("V", "U", &P, a.data(), &P, w.data(), &workSize, &lwork, &iworkSize, &liwork, &info);
  lwork = static_cast<int>(workSize);
  liwork = iworkSize;
  std::vector<double> work(lwork);
  std::vector<int> iwork(liwork);
  for (auto _ : state) {
    // With "V" the routine overwrites a with the eigenvectors, so the matrix is copied in again
    // each time, off the clock.
    state.PauseTiming();
    // Column-major upper triangle = row-major lower triangle.
    size_t n = 0;
    for (int i = 0; i < P; ++i) {
      // For P = 71, row 3 and column 1 of the packed triangle go to index 3 * 71 + 1 = 214, which
      // LAPACK reads as row 1 and column 3.
      for (int k = 0; k <= i; ++k) a[static_cast<size_t>(i) * P + k] = p.scatter[n++];
    }
    state.ResumeTiming();
    dsyevd_("V", "U", &P, a.data(), &P, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
    benchmark::DoNotOptimize(w[0]);
  }
  if (info != 0) state.SkipWithError("dsyevd failed");
}

void BM_BregmanSearch(benchmark::State& state) {
  int S = static_cast<int>(state.range(0));
  const int P = 71, F = 4;
  ResetProgramState();
  Prepared p(P, S, F);
  TarskRequest params;
  params.componentCount = F;
  // The factor analysis and the starting simplex run once, untimed, and in this order. Only the
  // search is measured.
  RunFactorAnalysis(p.ws, params.minimalEigenvalue);
  BuildStartingSimplex(p.ws, params.outerTolerance);
  std::vector<double> E, H;
  // Workspace rows and columns count from 1, the saved copies from 0. With F = 4, row 2 of E is
  // saved from index 4 on.
  for (int i = 1; i <= P; ++i) E.insert(E.end(), p.ws.E[i] + 1, p.ws.E[i] + F + 1);
  for (int f = 1; f <= F; ++f) H.insert(H.end(), p.ws.H[f] + 1, p.ws.H[f] + S + 1);
  for (auto _ : state) {
    state.PauseTiming();
    // E and H are put back before each search, so that no iteration starts from the result of the
    // one before.
    for (int i = 1; i <= P; ++i) memcpy(p.ws.E[i] + 1, &E[static_cast<size_t>(i - 1) * F], F * sizeof(double));
    for (int f = 1; f <= F; ++f) memcpy(p.ws.H[f] + 1, &H[static_cast<size_t>(f - 1) * S], S * sizeof(double));
    state.ResumeTiming();
    RunBregmanSearch(p.ws, params);
    benchmark::DoNotOptimize(p.ws.H[1][1]);
  }
}

void BM_WholeJob(benchmark::State& state) {
  const int P = 71, S = 50, F = 4;
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/velmora-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string input = std::string(dir) + "/bench.dat", output = std::string(dir) + "/bench.out";
  {
    // The inner block releases this workspace before the job is timed; the job gets the data only
    // through the file.
    Prepared p(P, S, F);
    FILE* f = fopen(input.c_str(), "wb");
    // The spectrum count comes before the point count, here "50 71". The ten blanks stand above
    // the wavelength column, which is ten characters wide.
    fprintf(f, "[Parameters]\r\nIdentifier=Data\r\n\r\n[Components]\r\nData=%d %d\r\n\r\n[Data]\r\n          ", S, P);
    for (int j = 1; j <= S; ++j) fprintf(f, "\t\"mix %d\"", j);
    fprintf(f, "\r\n");
    for (int i = 1; i <= P; ++i) {
      fprintf(f, "%10.3f", p.ws.x[i]);
      for (int j = 1; j <= S; ++j) fprintf(f, "\t%.4f", p.ws.D[i][j]);
      fprintf(f, "\r\n");
    }
    fclose(f);
  }
  ResetProgramState();
  TarskRequest request;
  request.componentCount = F;
  CopyText(request.inputFile, kPathSize, input.c_str());
  CopyText(request.outputFile, kPathSize, output.c_str());
  for (auto _ : state) {
    if (RunTarskJob(request) != 1) state.SkipWithError("job failed");
  }
  remove(input.c_str());
  remove(output.c_str());
  // rmdir removes only an empty folder, so both files have to go first.
  rmdir(dir);
}

}  // namespace

BENCHMARK(BM_JacobiEigen)->Args({71, 50})->Args({401, 450})->Unit(benchmark::kMillisecond);
// One fixed iteration keeps the largest case from being repeated to fill the library's minimum
// measuring time.
BENCHMARK(BM_JacobiEigen)->Args({2000, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LapackDsyevd)->Args({71, 50})->Args({401, 450})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LapackDsyevd)->Args({2000, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BregmanSearch)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BregmanSearch)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeJob)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
