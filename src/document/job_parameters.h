// What the job dialogs show when they open next, kept with the document and
// reset by every CloseDocument, and the program-wide job status flag. Only the
// dialogs read and write the records; a run reads the request a dialog (or
// velmora-cli) builds from them.
#pragma once

#include "platform/limits.h"

struct TarskParametersRecord {
  int componentCount;           // "Number of selected pure components"
  int largeCircles;             // "Number of large circles"
  double outerTolerance;        // "Permitted error term in outer calculations"
  double minimalEigenvalue;     // "Minimal eigenvalue"
  double newtonTolerance;       // "Permitted error term in Newton iteration"
  int innerCircles;             // "Maximal number of the inner circles"
  double calculationTolerance;  // "Permitted error term in calculations"
  double minimalDeviation;      // "Minimal deviation in one Bregman step"
  double minimalInnerProduct;   // "Minimal inner product in one Bregman step"
  char inputFile[kPathSize];
  char outputFile[kPathSize];
};

struct MixfitParametersRecord {
  int maxSubsetSize;  // K, 2..9
  int keptLimit;      // L, 1..100
  char spectrumFile[kPathSize];
  char dataFile[kPathSize];
  char outputFile[kPathSize];
};

extern TarskParametersRecord TarskParameters;
extern MixfitParametersRecord MixfitParameters;
// Good (true) when the program starts; the job stages run only while it is good.
extern bool JobStatus;

void ResetTarskParameters();
void ResetMixfitParameters();
