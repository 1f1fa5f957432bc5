// Second stage of the deconvolution: shrinks the starting simplex component by
// component, one edge factor per other component, by Bregman's successive
// projections (one constraint per spectrum), each solved by a safeguarded Newton
// iteration.
#pragma once

#include "jobs/tarsk_request.h"
#include "jobs/tarsk_workspace.h"

// The whole search; leaves the pure components in E and the fractions in H.
void RunBregmanSearch(TarskWorkspace& ws, const TarskRequest& p);
// Newton solution of the multiplier of spectrum l for component k, started from x;
// u holds the edge factors of the last Newton point afterwards.
double SolveMultiplier(TarskWorkspace& ws, int l, int k, double x, double newtonTolerance);
// Reciprocals of the edge factors in u (other than k's) for ConstraintBelowOne;
// false when they are too far out for its estimate.
bool PrepareReciprocals(const TarskWorkspace& ws, int k, double* reciprocal);
// Whether the constraint of spectrum l, the sum over m other than k of
// EdgeQuotient(H[m][l], u[m]) in increasing m, is below 1: always the answer of
// that sum, found from products with the reciprocals where they leave no doubt
// (estimate: they were prepared for the edge factors in u, all at least 1e-6).
bool ConstraintBelowOne(const TarskWorkspace& ws, int l, int k, const double* reciprocal, bool estimate);
// Scales the edge factors so that no constraint exceeds 1.
void ScaleToFeasible(TarskWorkspace& ws, int k);
// H[m][l] / u[m], except that 0 / 0 (a component with no fraction anywhere) is 0.
inline double EdgeQuotient(double h, double u) { return (h == 0 && u == 0) ? 0 : h / u; }
