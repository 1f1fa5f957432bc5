// Savitzky-Golay smoothing of equally spaced points: every value is replaced by
// the value at its own position of the least-squares polynomial of the given
// order through the window of points centred on it. Near the ends, where no
// centred window fits, the polynomial through the first (or last) window of
// points is evaluated at the edge positions instead, so no point is dropped and
// none is left unsmoothed (A. Savitzky, M. J. E. Golay, Anal. Chem. 36 (1964)
// 1627; the edge fit as in Gorry, Anal. Chem. 62 (1990) 570).
#pragma once

// Windows and orders the smoother accepts: an odd window of 3 to kMaxSgWindow
// points, an order from 0 to window - 1 and at most kMaxSgOrder.
constexpr int kMaxSgWindow = 101;
constexpr int kMaxSgOrder = 10;

// Defaults that suit data at 1 nm steps: features of CD bands span 10 nm or more.
constexpr int kDefaultSgWindow = 7;
constexpr int kDefaultSgOrder = 3;

// False when the window and order are not accepted.
bool ValidSavitzkyGolay(int window, int order);
// The window's weights (window values) for the value at offset `at` from the
// window's centre (-window/2 .. window/2): the smoothed value is the sum of
// weight[j] * y[start + j] over the window.
bool SavitzkyGolayWeights(int window, int order, int at, double* weights);
// Smooths n values (n >= window) into out, which must not overlap y.
bool SavitzkyGolaySmooth(const double* y, int n, int window, int order, double* out);
