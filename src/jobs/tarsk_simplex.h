// The starting simplex of the deconvolution: scores on the leading eigenvectors,
// the Helmert transform to fractions that sum to 1, the component spectra, the fit
// check and the shifts that make every fraction non-negative.
#pragma once

#include "jobs/tarsk_workspace.h"

// Needs G and C; fills Z, T, K, H, E and the starting error, traces the starting
// error, then checks the fit and removes negative fractions.
void BuildStartingSimplex(TarskWorkspace& ws, double outerTolerance);
// K = T^-1 in closed form.
void InvertHelmertTransform(TarskWorkspace& ws);
// Traces the fit of E H to D when it drifts from the starting error by more than
// the outer tolerance; changes nothing.
void CheckFit(TarskWorkspace& ws, double outerTolerance);
// Moves every component m other than k to E_k + u[m] (E_m - E_k), then CheckFit.
void MoveVertices(TarskWorkspace& ws, int k, double outerTolerance);
// Enlarges the simplex until no fraction is negative.
void MakeFractionsNonNegative(TarskWorkspace& ws, double outerTolerance);
