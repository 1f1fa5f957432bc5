// Ordered parallel chunks: results are consumed in chunk order whatever the
// thread count, including when a worker stalls and the consumer makes its chunk.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "jobs/mixfit_chunks.h"

namespace {

TEST(MixfitChunks, ConsumesInOrderWithAnyThreadCountAndStalledWorkers) {
  const std::thread::id consumer = std::this_thread::get_id();
  for (int threads : {1, 2, 3, 8}) {
    for (bool stall : {false, true}) {
      SCOPED_TRACE(threads);
      std::vector<long> slots(static_cast<size_t>(ChunkWindow(threads)), -1);
      std::vector<long> seen;
      RunOrderedChunks(
          40, threads,
          [&](size_t i, int slot) {
            // Workers stall on every fifth chunk; the consumer must not wait for them.
            if (stall && i % 5 == 2 && std::this_thread::get_id() != consumer)
              std::this_thread::sleep_for(std::chrono::milliseconds(30));
            slots[slot] = static_cast<long>(i * i);
          },
          [&](size_t i, int slot) {
            EXPECT_EQ(slots[slot], static_cast<long>(i * i));
            seen.push_back(static_cast<long>(i));
          });
      ASSERT_EQ(seen.size(), 40u);
      for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<long>(i));
    }
  }
}

}  // namespace
