#include <cstdio>

#include "cli/commands.h"

int RunAssembleCommand(int, char**) {
  fprintf(stderr, "velmora-cli assemble: not available in this build\n");
  return 2;
}
