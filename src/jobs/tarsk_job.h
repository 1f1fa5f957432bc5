// One deconvolution run from the data matrix file to the output document: reload
// and checks, work storage, the output file's sections around the two numerical
// stages, and the reload of the output. Also the completion of the output path.
#pragma once

#include <cstddef>

#include "jobs/tarsk_request.h"
#include "jobs/tarsk_workspace.h"

// Runs the job on request.inputFile, writing request.outputFile; the request's
// component count and constants reach the two stages as given.
// Returns 1 when the results were written, kTarskNotConverged when they were
// written although the search stopped at a loop bound (the user was warned), and
// 0 when the run was refused or failed (the user has been told why, by a message
// or in the output's trace).
constexpr int kTarskNotConverged = 2;
int RunTarskJob(const TarskRequest& request);

// Sizes of the run being prepared; P and S as the reloaded table gives them.
struct TarskRunSizes {
  int P = 0;
  int S = 0;
  bool allocated = false;
};
// Reload, limit checks, work storage and the copy of the data.
TarskRunSizes PrepareTarskData(const TarskRequest& request, TarskWorkspace& ws);
// The result sections, written to ws.trace.
void WriteTarskResults(TarskWorkspace& ws);

// Completes an output file name in place (size bytes): a name that is not an
// absolute path becomes directory "/" base name "." extension, its own directory
// part dropped; an absolute path stays as typed.
void ComposeOutputPath(const char* directory, char* name, size_t size);
