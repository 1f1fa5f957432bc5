#include "platform/profile_write.h"

// Placeholder until the job issue that first needs it lands.
bool WriteProfileString(const char*, const char*, const char*, const char*) { return false; }
