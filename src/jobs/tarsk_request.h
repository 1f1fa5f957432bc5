// What one deconvolution run reads besides its data file: the two paths, the
// component count, the large circles and the seven control constants. The
// dialogs build it from the values they keep for their next opening, velmora-cli
// from its options; both check it with the same rules and messages.
#pragma once

#include <vector>

#include "platform/limits.h"

struct TarskRequest {
  char inputFile[kPathSize] = "";
  char outputFile[kPathSize] = "";
  int componentCount = 0;               // F
  int largeCircles = 100;               // outer iterations of the search
  double outerTolerance = 1e-5;         // drift of the fit allowed before it is traced
  double minimalEigenvalue = 1e-20;     // floor of the residual eigenvalue sum
  double newtonTolerance = 1e-10;
  int innerCircles = 300;
  double calculationTolerance = 1e-8;
  double minimalDeviation = 1e-8;
  double minimalInnerProduct = 1e-6;
};

// Messages of the deconvolution's settings are error boxes under this caption.
extern const char kTarskCaption[];

// One message for every bad control constant, in the control dialog's order.
std::vector<const char*> TarskConstantErrors(const TarskRequest& request);
// The messages for a request: every bad control constant; when there is none,
// the large circles or else the component count, whichever is bad first (the
// input dialog stops at the first). Empty when the request may run.
std::vector<const char*> TarskRequestErrors(const TarskRequest& request);
// Shows each message as an error box; true when there were none.
bool ShowTarskErrors(const std::vector<const char*>& messages);
