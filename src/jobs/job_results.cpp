#include "jobs/job_results.h"

TarskRunResult LastTarskRun;
MixfitRunResult LastMixfitRun;
