// The Mixfit job: loads the data matrix (the references) and the spectrum file
// (the target), drives the numerics, writes the output file and opens it as the
// document. Also the path splitting that the job dialogs share.
#pragma once

#include <cstdio>
#include <string>

#include "document/spectrum_table.h"
#include "jobs/mixfit_numerics.h"

// Splits path into its directory (with its trailing separator) and its file name
// (base name plus extension). A path without a directory part gets defaultDir.
// Both "/" and "\" separate.
void SplitFilePath(const char* path, const char* defaultDir, std::string* directory, std::string* fileName);
// The base name of a path or name: after the last separator, before the last dot.

// What one fit reads besides its two input files.
struct MixfitRequest {
  char spectrumFile[kPathSize] = "";
  char dataFile[kPathSize] = "";
  char outputFile[kPathSize] = "";
  int maxSubsetSize = 0;   // K, 2..9
  int keptLimit = 0;       // L, 1..100
  double gridStep = 1.0;   // of the common wavelength grid: the data file threshold
  bool openOutput = true;  // velmora-cli shows no document: nothing is open after
  // Told the number of reference spectra once they are loaded (velmora-cli
  // states the size of a huge run from it without reading the data twice).
  void (*referencesLoaded)(int references, int maxSubsetSize) = nullptr;
  std::string spectrumColumn;  // of a spectrum file that is a data matrix: the title or number (from 1) to fit
  // Told when the spectrum file is a data matrix of several spectra and no
  // spectrumColumn names one: false stops the run (velmora-cli asks for the
  // column); without it the last spectrum is fitted, as in the window.
  bool (*severalTargets)(const char* spectrumFile, int spectra) = nullptr;
  bool withTrace = true;   // the line of every combination tried (velmora-cli --no-trace leaves them out)
};

// Messages of the fit's parameters are error boxes under this caption.
extern const char kMixfitInputCaption[];
extern const char kMixfitSubsetSizeMessage[];
extern const char kMixfitKeptLimitMessage[];
// The message for the first bad limit of request (K, then L); nullptr when it may run.
const char* MixfitRequestError(const MixfitRequest& request);

// The run. Returns true when the output file was written; the output (or
// nothing, without openOutput) is the open document after.
bool RunMixfitJob(const MixfitRequest& request);

// Writes the whole output file for a finished enumeration (kept rows stored),
// summary keys included, and closes it. Returns false when writing failed.
struct MixfitOutputInputs {
  const char* dataFile;
  const char* spectrumFile;
  int maxSubsetSize;  // K
  const DocumentHeader* header;
  bool withTrace = true;
};
bool WriteMixfitOutput(FILE* file, const MixfitWorkspace& ws, const MixfitOutputInputs& in);
// Enumerates k = 1..K on a resampled workspace and stores the kept rows.
void RunMixfitEnumeration(MixfitWorkspace& ws, int K);
