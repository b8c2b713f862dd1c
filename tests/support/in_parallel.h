#pragma once
// Runs many game processes from one test without running them one after another.
#include <cstddef>
#include <functional>

namespace testing_support {

// Calls job(0) .. job(count - 1), each exactly once, on `workers` threads (0: up to four, as many
// as the machine has cores and at least two), and returns once all have returned. A job writes
// only its own slot of what the test collects.
void InParallel(size_t count, const std::function<void(size_t)>& job, unsigned workers = 0);

}  // namespace testing_support
