#pragma once
// Far memory: every allocation of the programs and the engine goes through these, so that a
// test can make them fail.

#include <cstddef>
#include <functional>

namespace dos {

void* farAllocate(size_t bytes);           // null when there is not enough memory
void* farReallocate(void* block, size_t bytes);  // null on failure, the old block kept
void farFree(void* block);

// Test hook: called before each allocation (and reallocation); returning false makes it fail.
void setAllocationGate(std::function<bool(size_t bytes)> gate);

}  // namespace dos
