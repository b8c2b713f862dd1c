#pragma once
// Heap allocations made by the benchmark process so far (every operator new), so a benchmark can
// report what a frame allocates.
#include <cstdint>

int64_t AllocationCount();
