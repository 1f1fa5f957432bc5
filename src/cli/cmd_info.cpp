#include <cstdio>

#include "cli/commands.h"

int RunInfoCommand(int, char**) {
  fprintf(stderr, "velmora-cli info: not available in this build\n");
  return 2;
}
