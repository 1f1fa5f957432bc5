// Small dense linear algebra for the secondary-structure estimator: matrices of
// at most a few hundred rows (the proteins of a reference set), row-major in
// std::vector<double>, 0-based. Every routine is deterministic: the same input
// gives the same bits on every machine (no threads, sums in index order).
#pragma once

#include <cstdint>
#include <vector>

// Solves (M) X = B for a symmetric positive definite n x n M (row-major) and an
// n x m right-hand side B, in place in B. M is overwritten by its Cholesky
// factor. False when M is not positive definite.
bool CholeskySolve(std::vector<double>& M, int n, std::vector<double>& B, int m);

// Eigen-decomposition of a symmetric n x n matrix by cyclic Jacobi rotations:
// values descending, vectors as columns of V (row-major n x n). A is destroyed.
void SymmetricEigen(std::vector<double>& A, int n, std::vector<double>* values, std::vector<double>* V);

// Euclidean projection of v (length n) onto the simplex {x >= 0, sum x = 1}.
void ProjectOntoSimplex(double* v, int n);

// A small reproducible random stream (xorshift64*), the same on every platform.
struct SecstructRandom {
  uint64_t state;
  uint64_t Next();
  // Uniform integer in [0, n).
  int Below(int n);
};
