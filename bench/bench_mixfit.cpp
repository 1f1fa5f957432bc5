// Mixfit speed: the whole run from the loaded spectra to the closed output file
// (grid, fits of every subset, trace, kept fits, summary keys), against writing
// the same number of bytes to a file in the same folder in large blocks. The
// goal is a ratio close to 1: the run costs what writing its output costs.
//
// Cases: M = 30 references with K = 5 (174,436 subsets) and M = 40 with K = 6
// (4,598,126 subsets), 71 grid points (190..260 nm), L = 100. Files go to
// $VELMORA_BENCH_DIR, or the current folder, and are removed afterwards. The run
// is measured with every core and with one thread.
// Run: build/bench/bench_mixfit --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "jobs/mixfit_job.h"
#include "jobs/mixfit_numerics.h"

namespace {

std::string BenchFile(const char* name) {
  const char* dir = getenv("VELMORA_BENCH_DIR");
  return std::string(dir && *dir ? dir : ".") + "/" + name;
}

// M references (broad bands with a wiggle each) and a target mixed from three.
void FillTable(int M) {
  ResetProgramState();
  auto put = [](int slot, auto value) {
    AllocateSlot(slot);
    SpectrumSlot& s = SpectrumTable.slots[slot];
    s.kind = SlotKind::Spectrum;
    s.multiplier = 1;
    s.pointCount = 141;
    for (int i = 0; i < 141; ++i) {
      s.x[i] = 190 + 0.5 * i;
      s.y[i] = value(s.x[i]);
    }
    snprintf(s.name, sizeof s.name, "Reference %d", slot + 1);
  };
  for (int j = 0; j < M; ++j)
    put(j, [j](double x) {
      return std::exp(-0.5 * std::pow((x - 190 - 2.1 * j) / (6 + j % 5), 2)) - 0.4 * std::sin(x / (3 + j % 7));
    });
  put(M, [](double x) {
    return 0.5 * std::exp(-0.5 * std::pow((x - 192.1) / 7, 2)) + 0.3 * std::exp(-0.5 * std::pow((x - 200.5) / 7, 2)) +
           0.2 * std::exp(-0.5 * std::pow((x - 216.8) / 9, 2)) + 0.01 * std::sin(x);
  });
  SpectrumTable.slotCount = M + 1;
  SpectrumTable.documentKind = DocumentKind::Data;
  UpdateExtremes();
}

// Flushes a written file to the disk itself (not only to the page cache).
void SyncFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Output bytes of the run for (M, K), measured by the run benchmark.
std::map<std::pair<int, int>, long> outputBytes;

long RunOnce(int M, int K, const std::string& path, bool sync) {
  MixfitWorkspace ws{};
  if (ResampleOnCommonGrid(ws, M, 100, 1.0) != MixfitGridResult::Ok) return -1;
  RunMixfitEnumeration(ws, K);
  DocumentHeader header{};
  MixfitOutputInputs in{"/data/references.dat", "/data/target.spf", K, &header};
  FILE* file = fopen(path.c_str(), "wb");
  if (!file || !WriteMixfitOutput(file, ws, in)) return -1;
  if (sync) SyncFile(path);
  FILE* check = fopen(path.c_str(), "rb");
  if (!check) return -1;
  fseek(check, 0, SEEK_END);
  long size = ftell(check);
  fclose(check);
  return size;
}

void BM_MixfitRun(benchmark::State& state) {
  const int M = static_cast<int>(state.range(0)), K = static_cast<int>(state.range(1));
  MixfitThreadCount = static_cast<int>(state.range(2));
  const bool sync = state.range(3) != 0;
  FillTable(M);
  const std::string path = BenchFile("bench_mixfit_run.out");
  long bytes = 0;
  for (auto _ : state) {
    bytes = RunOnce(M, K, path, sync);
    if (bytes < 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  remove(path.c_str());
  MixfitThreadCount = 0;
  outputBytes[{M, K}] = bytes;
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void BM_WriteSameBytes(benchmark::State& state) {
  const int M = static_cast<int>(state.range(0)), K = static_cast<int>(state.range(1));
  const bool sync = state.range(2) != 0;
  long bytes = outputBytes[{M, K}];
  if (bytes <= 0) {
    FillTable(M);
    bytes = RunOnce(M, K, BenchFile("bench_mixfit_size.out"), false);
    remove(BenchFile("bench_mixfit_size.out").c_str());
  }
  const std::string path = BenchFile("bench_mixfit_plain.out");
  // Text of the same kind, in the blocks the run writes.
  std::string block(size_t(1) << 20, 'x');
  for (size_t i = 60; i < block.size(); i += 61) block[i] = '\n';
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "wb");
    long left = bytes;
    while (left > 0) {
      size_t n = left < static_cast<long>(block.size()) ? static_cast<size_t>(left) : block.size();
      fwrite(block.data(), 1, n, file);
      left -= static_cast<long>(n);
    }
    fclose(file);
    if (sync) SyncFile(path);
  }
  remove(path.c_str());
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// Arguments: M, K, threads (0: every core), then 1 to flush the file to the disk
// (fsync) before the clock stops, 0 to stop when it is in the page cache.
BENCHMARK(BM_MixfitRun)
    ->Args({30, 5, 0, 0})
    ->Args({30, 5, 1, 0})
    ->Args({30, 5, 0, 1})
    ->Args({40, 6, 0, 0})
    ->Args({40, 6, 1, 0})
    ->Args({40, 6, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments: M, K, flush.
BENCHMARK(BM_WriteSameBytes)
    ->Args({30, 5, 0})
    ->Args({30, 5, 1})
    ->Args({40, 6, 0})
    ->Args({40, 6, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
