#include "import/import_dispatch.h"

int ImportInstrumentFile(const char*, bool) { return -1; }
