/* Preloaded into velmora-cli by the interrupt tests: holds the program at one
 * point of its run until the test has sent its signal, so that the signal
 * arrives at a known place. VELMORA_PAUSE_AT names the place:
 *   "open:NAME"  before a file whose name ends in NAME is opened;
 *   "fsync"      before the first fsync (the output is written, not in place);
 *   "placed"     after the output took the target's place (a rename, or a link
 *                under a name that is not a hidden temporary one).
 * There the shim creates the file VELMORA_PAUSE_MARKER and waits (at most 20 s)
 * until the test removes it. Each place pauses once.
 * VELMORA_OPEN_LOG, when set, names a file to which the path of every file
 * opened for reading only is appended, a line each. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>

static int paused;

static void PauseIf(const char* place, const char* name) {
  const char* want = getenv("VELMORA_PAUSE_AT");
  const char* marker = getenv("VELMORA_PAUSE_MARKER");
  if (paused || !want || !marker) return;
  if (strncmp(want, "open:", 5) == 0) {
    size_t n = strlen(want + 5), m = name ? strlen(name) : 0;
    if (strcmp(place, "open") != 0 || m < n || strcmp(name + m - n, want + 5) != 0) return;
  } else if (strcmp(want, place) != 0) {
    return;
  }
  paused = 1;
  int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  int fd = real_open(marker, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  for (int i = 0; i < 2000 && access(marker, F_OK) == 0; ++i) usleep(10000);
}

static void LogOpen(const char* path, int flags) {
  const char* log = getenv("VELMORA_OPEN_LOG");
  if (!log || !path || (flags & O_ACCMODE) != O_RDONLY) return;
  int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  int fd = real_open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, path, strlen(path)) < 0 || write(fd, "\n", 1) < 0) {
    /* the count comes out short and the test fails */
  }
  close(fd);
}

static int OpenVia(const char* symbol, const char* path, int flags, mode_t mode) {
  LogOpen(path, flags);
  PauseIf("open", path);
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
  return real(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenVia("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return OpenVia("open64", path, flags, mode);
}

int fsync(int fd) {
  PauseIf("fsync", NULL);
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real(fd);
}

int rename(const char* from, const char* to) {
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  int result = real(from, to);
  if (result == 0) PauseIf("placed", to);
  return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  int (*real)(int, const char*, int, const char*, int) =
      (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
  int result = real(fromDir, from, toDir, to, flags);
  if (result == 0 && !strstr(to, ".saving-")) PauseIf("placed", to);
  return result;
}
