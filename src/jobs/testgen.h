// The test data generator: a synthetic data matrix whose columns are random
// percentage mixtures of every spectrum of the open data matrix, with the
// percentages used kept in a text block of the same file.
#pragma once

#include <cstdint>

#include "platform/limits.h"

// The dialog's values, kept until the program ends and shown the next time it
// opens; a run reads only its request.
extern char TestgenOutputPath[kPathSize];
extern int TestgenSpectrumCount;  // N, 1..200
extern bool TestgenLoadAfter;      // "Load it after creation"

// Back to the start-up values (empty path, N 0, load after creation).
void ResetTestgenSettings();

// The generator's linear congruential random numbers, 0..32767.
void SeedTestgenRandom(uint32_t seed);
int NextTestgenRandom();

// What one generation reads besides the open data matrix and its file.
struct TestDataRequest {
  char outputPath[kPathSize] = "";
  int spectrumCount = 0;  // N, 1..200
  bool loadAfter = true;  // "Load it after creation"
  char distribution[kTextSize] = "Evenly distributed";
  uint32_t seed = 0;      // the program seeds with the time in seconds
  // The open matrix was loaded from its file just before and not changed since
  // (velmora-cli): it is not read a second time.
  bool sourceJustLoaded = false;
};

// The message for a bad value of request (N out of 1..200); nullptr when it may run.
const char* TestDataRequestError(const TestDataRequest& request);
// The same check with its message shown as the dialog shows it; true when good.
bool CheckTestDataRequest(const TestDataRequest& request);

// Fills column j of the L x N coefficients (coefficients[i * N + j], percent with
// one decimal, each column summing to 100) for the distribution text.
void FillMixtureColumn(const char* distribution, int L, int N, int j, double* coefficients);

// Writes the file at request.outputPath for request.spectrumCount mixtures of the
// open data matrix, reloaded from its file first; loads the result when
// request.loadAfter is set. Returns true when the file was written.
bool GenerateTestData(const TestDataRequest& request);
