// The last runs' numbers, for the command line's JSON.
#include "jobs/job_results.h"

TarskRunResult LastTarskRun;
MixfitRunResult LastMixfitRun;
