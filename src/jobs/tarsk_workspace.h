// Work storage of one deconvolution run and the text writer of its output file.
// All matrices and vectors are indexed from 1, as the method is written: every
// dimension carries one extra leading element (index 0) that holds no data, except
// row 0 of V, which holds the eigenvalues. The storage is two blocks obtained once
// per run (row pointers, and the doubles with the name texts); nothing inside the
// algorithms allocates.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct TarskWorkspace {
  int P = 0;  // points
  int S = 0;  // spectra
  int F = 0;  // components
  double** D = nullptr;  // P x S data (multiplied)
  double** C = nullptr;  // P x S row-centred data
  double** A = nullptr;  // P x P scatter matrix; lower triangle and diagonal valid
  double** V = nullptr;  // (P+1) x (P+1): row 0 eigenvalues, columns eigenvectors
  double** G = nullptr;  // P x F basis
  double** Z = nullptr;  // F x S scores
  double** T = nullptr;  // F x F Helmert transform
  double** K = nullptr;  // F x F its inverse
  double** E = nullptr;  // P x F component spectra
  double** H = nullptr;  // F x S fractions
  double* u = nullptr;   // F edge factors
  double* u0 = nullptr;  // F partial sums
  double* w = nullptr;   // S multipliers
  double* prefix = nullptr;  // F running sums of H[m][o] w[o] over the spectra before the current one
  double* x = nullptr;   // P abscissae
  char* names = nullptr;  // S texts of kTextSize bytes; name j at (j - 1) * kTextSize
  double startingError = 0;
  FILE* trace = nullptr;  // the open output file; the stages write their trace here
  // A run that reaches one of the loop bounds below has not converged: which
  // spectra their Newton iteration or bracket search stopped at a bound for
  // (1-based flags), and whether any bound was reached at all.
  std::vector<unsigned char> spectrumAtBound;
  std::vector<int> terms;  // S spectra whose multiplier enters the partial sums of a sweep
  std::vector<double> reciprocals;  // F reciprocals of the edge factors of the running sums
  bool boundReached = false;
  // The two blocks.
  double** rowBlock = nullptr;
  double* valueBlock = nullptr;
};

bool AllocateTarskWorkspace(TarskWorkspace& ws, int P, int S, int F);
// Notes that spectrum l (0: no single spectrum) stopped at a loop bound.
void MarkLoopBound(TarskWorkspace& ws, int l);
int SpectraAtLoopBound(const TarskWorkspace& ws);
void ReleaseTarskWorkspace(TarskWorkspace& ws);
// Spectrum j's name (1-based).
char* TarskName(TarskWorkspace& ws, int j);
// Bytes of the doubles and texts one run of these sizes needs.
size_t TarskWorkspaceBytes(int P, int S, int F);
// Tests make the allocation fail above this many bytes (0: no limit).
extern size_t TarskWorkspaceByteLimit;

// Writes one printf-style item to an output file the way a text-mode stream on
// the original platform did: every "\n" becomes CR LF, and numbers always use the
// decimal point of the C locale, whatever the process locale says.
void WriteOutput(FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A text of any length as it stands, "\n" written as CR LF.
void WriteOutputText(FILE* out, const std::string& text);

// Bounds for loops that the method itself does not bound. They lie far beyond what
// any convergent run needs; reaching one is written to the trace.
constexpr int kMaxNonNegativeShifts = 10000;
constexpr int kMaxBracketDoublings = 2200;
constexpr int kMaxNewtonPasses = 10000;
constexpr int kMaxJacobiSweepsPerThreshold = 1000;
constexpr int kMaxJacobiThresholds = 1000;
