// The test data generator: a synthetic data matrix whose columns are random
// percentage mixtures of every spectrum of the open data matrix, with the
// percentages used kept in a text block of the same file.
#pragma once

#include <cstdint>

#include "platform/limits.h"

// Kept until the program ends and reused the next time the dialog opens.
extern char TestgenOutputPath[kPathSize];
extern int TestgenSpectrumCount;  // N, 1..200
extern bool TestgenLoadAfter;      // "Load it after creation"

// Back to the start-up values (empty path, N 0, load after creation).
void ResetTestgenSettings();

// The generator's linear congruential random numbers, 0..32767.
void SeedTestgenRandom(uint32_t seed);
int NextTestgenRandom();

// Checks N with the dialog's message; true when it is in 1..200.
bool CheckVirtualSpectrumCount(int n);

// Fills column j of the L x N coefficients (coefficients[i * N + j], percent with
// one decimal, each column summing to 100) for the distribution text.
void FillMixtureColumn(const char* distribution, int L, int N, int j, double* coefficients);

// Writes the file at TestgenOutputPath for TestgenSpectrumCount mixtures of the
// open data matrix, reloaded from its file first; loads the result when
// TestgenLoadAfter is set. The GUI seeds with the time in seconds. Returns true
// when the file was written.
bool GenerateTestData(const char* distribution, uint32_t seed);
