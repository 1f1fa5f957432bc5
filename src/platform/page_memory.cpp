/*
 * Takes zero-filled blocks from mmap on Unix-like systems and from calloc elsewhere; a request for
 * zero bytes counts as one byte when allocating and when freeing.
 */
#include "platform/page_memory.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>

void* AllocatePages(size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

void FreePages(void* block, size_t bytes) {
  if (block) munmap(block, bytes == 0 ? 1 : bytes);
}

#else
#include <cstdlib>

void* AllocatePages(size_t bytes) { return calloc(bytes == 0 ? 1 : bytes, 1); }

void FreePages(void* block, size_t) { free(block); }

#endif
