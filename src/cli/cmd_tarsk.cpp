#include <cstdio>

#include "cli/commands.h"

int RunTarskCommand(int, char**) {
  fprintf(stderr, "velmora-cli tarsk: not available in this build\n");
  return 2;
}
