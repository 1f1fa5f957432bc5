// Ordered parallel chunks: work split into numbered chunks, produced on several
// threads, consumed on the calling thread strictly in chunk order. The Mixfit
// enumeration uses it so that its trace and ranking come out the same for any
// thread count.
#pragma once

#include <cstddef>
#include <functional>

// Calls produce(i, slot) for i = 0..count-1 on up to `threads` threads and
// consume(i, slot) on the calling thread in increasing i. slot is in
// 0..ChunkWindow(threads)-1: the caller's result storage for chunk i, reused
// once chunk i is consumed, so at most that many results exist at a time. A
// chunk may be produced twice (the consumer does not wait long for a worker
// that the system does not run); produce must give the same result each time.
// A cancelled job (JobCancelRequested) stops the run after the chunks in hand.
void RunOrderedChunks(size_t count, int threads, const std::function<void(size_t, int)>& produce,
                      const std::function<void(size_t, int)>& consume);
int ChunkWindow(int threads);
// The thread count to use for `requested` (0 = every core).
int ResolveThreadCount(int requested);
