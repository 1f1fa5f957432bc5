// Ordered parallel chunks for the Mixfit enumeration: workers claim chunk numbers
// in increasing order but never run more than a window ahead of the consumer,
// which takes the results one by one in chunk order.
#include "jobs/mixfit_chunks.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/job_progress.h"

namespace {

// Chunks that may be claimed ahead of the consumer, per thread.
constexpr int kAheadPerThread = 4;
// How long the consumer waits for a chunk that a worker holds before it makes
// the chunk itself: a worker that the system does not run must not hold the
// ordered output back.
constexpr auto kStallWait = std::chrono::milliseconds(2);

}  // namespace

// The window of claimed chunks, plus one slot of the consumer's own.
int ChunkWindow(int threads) { return threads <= 1 ? 1 : kAheadPerThread * threads + 1; }

int ResolveThreadCount(int requested) {
  if (requested > 0) return requested;
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void RunOrderedChunks(size_t count, int threads, const std::function<void(size_t, int)>& produce,
                      const std::function<void(size_t, int)>& consume) {
  if (count == 0) return;
  if (threads <= 1 || count == 1) {
    for (size_t i = 0; i < count && !JobCancelRequested(); ++i) {
      produce(i, 0);
      consume(i, 0);
    }
    return;
  }
  const size_t window = static_cast<size_t>(ChunkWindow(threads) - 1);
  const int ownSlot = static_cast<int>(window);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0;      // next chunk to claim
  size_t consumed = 0;  // chunks consumed so far
  // Per slot: a producer is writing it; it holds the finished result of chunk
  // slotChunk.
  std::vector<char> busy(window, 0), ready(window, 0);
  std::vector<size_t> slotChunk(window, 0);

  // Claims the next chunk when it is within the window and its slot is free.
  auto claimable = [&]() { return next < count && next < consumed + window && !busy[next % window]; };
  // After producing chunk j in its slot: publish it unless it is no longer needed.
  auto finish = [&](size_t j) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      busy[j % window] = 0;
      if (j >= consumed) {
        ready[j % window] = 1;
        slotChunk[j % window] = j;
      }
    }
    changed.notify_all();
  };
  auto worker = [&]() {
    for (;;) {
      size_t j;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return next >= count || claimable(); });
        if (next >= count) return;
        j = next++;
        busy[j % window] = 1;
      }
      produce(j, static_cast<int>(j % window));
      finish(j);
    }
  };
  std::vector<std::thread> pool;
  // The calling thread works too: threads - 1 helpers.
  int workers = threads - 1 < static_cast<int>(count) ? threads - 1 : static_cast<int>(count);
  for (int w = 0; w < workers; ++w) pool.emplace_back(worker);

  for (size_t i = 0; i < count; ++i) {
    if (JobCancelRequested()) {
      // A cancelled run takes no further chunks; the workers end with the ones they hold.
      {
        std::lock_guard<std::mutex> lock(mutex);
        next = count;
      }
      changed.notify_all();
      break;
    }
    int slot = static_cast<int>(i % window);
    for (;;) {
      size_t mine = 0;
      bool produceOwn = false, duplicate = false;
      {
        std::unique_lock<std::mutex> lock(mutex);
        auto isReady = [&] { return ready[i % window] != 0 && slotChunk[i % window] == i; };
        if (isReady()) {
          ready[i % window] = 0;
          break;
        }
        if (claimable()) {
          // While chunk i is not ready, the consumer makes the next chunk itself.
          mine = next++;
          busy[mine % window] = 1;
          produceOwn = true;
        } else if (changed.wait_for(lock, kStallWait, isReady)) {
          ready[i % window] = 0;
          break;
        } else {
          // Chunk i is held by a worker that does not progress (or its slot is
          // still held by one): make it here, in the consumer's own slot.
          if (next == i) next = i + 1;
          duplicate = true;
        }
      }
      if (produceOwn) {
        produce(mine, static_cast<int>(mine % window));
        finish(mine);
      } else if (duplicate) {
        produce(i, ownSlot);
        slot = ownSlot;
        break;
      }
    }
    consume(i, slot);
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++consumed;
    }
    changed.notify_all();
  }
  for (std::thread& t : pool) t.join();
}
