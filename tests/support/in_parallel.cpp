/*
 * Hands the indices out through one shared atomic counter that the threads draw from until it
 * reaches count, so uneven jobs balance themselves, and joins the threads before returning.
 */
#include "support/in_parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace testing_support {

void InParallel(size_t count, const std::function<void(size_t)>& job, unsigned workers) {
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < workers; ++t)
    threads.emplace_back([&] {
      for (size_t i = next++; i < count; i = next++) job(i);
    });
  for (std::thread& thread : threads) thread.join();
}

}  // namespace testing_support
