#include <cstdio>

#include "cli/commands.h"

int RunConvertCommand(int, char**) {
  fprintf(stderr, "velmora-cli convert: not available in this build\n");
  return 2;
}
