// First stage of the deconvolution: centring, the scatter matrix of the points, its
// eigen-decomposition by a cyclic threshold Jacobi method, and the eigenvalue and
// theoretical-error lines of the trace.
#pragma once

#include "jobs/tarsk_workspace.h"

// Needs D; fills C, A, V and G (columns 1..F-1 the leading eigenvectors, column F
// the mean spectrum); writes the eigenvalues and the theoretical error.
void RunFactorAnalysis(TarskWorkspace& ws, double minimalEigenvalue);
// A[i][k] = A[k][i] = sum over j of C[i][j] C[k][j] for k <= i. Every element is its
// own sum in its own order, so rows are shared out over threads with the same bits;
// threads 0 chooses (one thread unless the matrix is large).
void FormScatterMatrix(TarskWorkspace& ws, unsigned threads);
// "Eigenvalues:" and one line per eigenvalue in V row 0, fixed-point above 1e-6 in
// magnitude, exponent form otherwise.
void TraceEigenvalues(TarskWorkspace& ws, int n);
// Eigen-decomposition of the n x n matrix in A (lower triangle and diagonal) into V:
// eigenvalues in row 0, descending; eigenvectors as columns. Destroys A.
void JacobiEigen(TarskWorkspace& ws, int n);
// The rotation sweeps from threshold t down to tEnd. V is held transposed here
// (row c of the storage is eigenvector column c), so that every rotation updates
// two contiguous rows; JacobiEigen transposes it back.
void JacobiSweeps(TarskWorkspace& ws, int n, double t, double tEnd);
// Stable insertion sort of the eigenvalues in V row 0 into descending order,
// carrying their columns along; equal eigenvalues keep their order.
void SortEigenpairs(TarskWorkspace& ws, int n);
