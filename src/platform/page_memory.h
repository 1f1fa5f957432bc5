// Zero-filled blocks straight from the system's page allocator. The pages are
// committed only when first touched, so a block sized for the largest case costs
// memory and time in proportion to the part that is used, and giving it back
// costs in proportion to that part too.
#pragma once

#include <cstddef>

// A zero-filled block of bytes, or null when the system refuses it.
void* AllocatePages(size_t bytes);
// Returns a block from AllocatePages; bytes is the size it was asked for. Null is ignored.
void FreePages(void* block, size_t bytes);
