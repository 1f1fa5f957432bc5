// The numbers of the last finished run of the Tarsk+ and Mixfit jobs, kept at
// full precision for callers that report them in another form than the output
// file (velmora-cli --json). Filled as the output's result sections are written.
#pragma once

#include <string>
#include <vector>

struct TarskRunResult {
  bool valid = false;
  std::vector<double> x;                         // the grid of the components
  std::vector<std::vector<double>> components;   // [component][point]
  std::vector<std::string> names;                // of the measured spectra
  std::vector<std::vector<double>> percentages;  // [spectrum][component]
  std::vector<double> errors;                    // [spectrum], as the [Errors] section gives them
  double totalError = 0;                         // "Total average RMSD error"
};
extern TarskRunResult LastTarskRun;

struct MixfitKeptResult {
  std::vector<int> references;       // 1-based columns of the data matrix
  std::vector<std::string> names;    // their names
  std::vector<double> percentages;   // their coefficients in percent
  double rmsd = 0;
};
struct MixfitRunResult {
  bool valid = false;
  int gridCount = 0;
  double gridFrom = 0, gridTo = 0;
  std::vector<MixfitKeptResult> kept;  // by rank
};
extern MixfitRunResult LastMixfitRun;
