// Ordered parallel chunks for the Mixfit enumeration: workers claim chunk numbers
// in increasing order but never run more than a window ahead of the consumer,
// which takes the results one by one in chunk order.
#include "jobs/mixfit_chunks.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

int ChunkWindow(int threads) { return threads <= 1 ? 1 : 4 * threads; }

int ResolveThreadCount(int requested) {
  if (requested > 0) return requested;
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void RunOrderedChunks(size_t count, int threads, const std::function<void(size_t, int)>& produce,
                      const std::function<void(size_t, int)>& consume) {
  if (count == 0) return;
  if (threads <= 1 || count == 1) {
    for (size_t i = 0; i < count; ++i) {
      produce(i, 0);
      consume(i, 0);
    }
    return;
  }
  const size_t window = static_cast<size_t>(ChunkWindow(threads));
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0;      // next chunk to claim
  size_t consumed = 0;  // chunks consumed so far
  std::vector<char> ready(window, 0);

  auto worker = [&]() {
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return next >= count || next < consumed + window; });
        if (next >= count) return;
        i = next++;
      }
      produce(i, static_cast<int>(i % window));
      {
        std::lock_guard<std::mutex> lock(mutex);
        ready[i % window] = 1;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  // The calling thread works too: threads - 1 helpers.
  int workers = threads - 1 < static_cast<int>(count) ? threads - 1 : static_cast<int>(count);
  for (int w = 0; w < workers; ++w) pool.emplace_back(worker);
  for (size_t i = 0; i < count; ++i) {
    // While chunk i is not ready, the consumer produces the next unclaimed chunk
    // itself, so a busy machine that runs few of the workers still progresses.
    for (;;) {
      size_t mine;
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (ready[i % window] != 0) {
          ready[i % window] = 0;
          break;
        }
        if (next < count && next < consumed + window) {
          mine = next++;
        } else {
          changed.wait(lock, [&] { return ready[i % window] != 0; });
          ready[i % window] = 0;
          break;
        }
      }
      produce(mine, static_cast<int>(mine % window));
      {
        std::lock_guard<std::mutex> lock(mutex);
        ready[mine % window] = 1;
      }
      changed.notify_all();
    }
    consume(i, static_cast<int>(i % window));
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++consumed;
    }
    changed.notify_all();
  }
  for (std::thread& t : pool) t.join();
}
