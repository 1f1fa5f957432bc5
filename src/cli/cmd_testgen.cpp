#include <cstdio>

#include "cli/commands.h"

int RunTestgenCommand(int, char**) {
  fprintf(stderr, "velmora-cli testgen: not available in this build\n");
  return 2;
}
