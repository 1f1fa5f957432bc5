#include <cstdio>

#include "cli/commands.h"

int RunMixfitCommand(int, char**) {
  fprintf(stderr, "velmora-cli mixfit: not available in this build\n");
  return 2;
}
