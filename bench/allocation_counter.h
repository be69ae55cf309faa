#pragma once

#include <cstdint>

// The number of C++ heap allocations the process has made so far; every
// benchmark executable counts them, so a benchmark can report its own.
uint64_t HeapAllocations();
