/*
 * Holds the parameter records of the job dialogs and the job status flag. Static initialization
 * fills both records through the same reset functions that restore them later, so the defaults are
 * written in one place; neither function touches JobStatus.
 */
#include "document/job_parameters.h"

TarskParametersRecord TarskParameters;
MixfitParametersRecord MixfitParameters;
bool JobStatus = true;

void ResetTarskParameters() {
  TarskParameters.componentCount = 0;
  TarskParameters.largeCircles = 100;
  TarskParameters.outerTolerance = 1e-5;
  TarskParameters.minimalEigenvalue = 1e-20;
  TarskParameters.newtonTolerance = 1e-10;
  TarskParameters.innerCircles = 300;
  TarskParameters.calculationTolerance = 1e-8;
  TarskParameters.minimalDeviation = 1e-8;
  TarskParameters.minimalInnerProduct = 1e-6;
  TarskParameters.inputFile[0] = '\0';
  TarskParameters.outputFile[0] = '\0';
}

void ResetMixfitParameters() {
  // Zero lies outside the ranges 2..9 and 1..100 of these two fields, so real values must be set
  // before a run.
  MixfitParameters.maxSubsetSize = 0;
  MixfitParameters.keptLimit = 0;
  MixfitParameters.spectrumFile[0] = '\0';
  MixfitParameters.dataFile[0] = '\0';
  MixfitParameters.outputFile[0] = '\0';
}

// The records start with their defaults, as after a CloseDocument.
static const bool kParametersInitialised = (ResetTarskParameters(), ResetMixfitParameters(), true);
