/*
 * Wraps the C heap behind one shared gate, which is asked before memory is requested but not when
 * it is freed.
 */
#include "platform/dos/memory.h"

#include <cstdlib>

namespace dos {

namespace {
std::function<bool(size_t)> gate;

bool allowed(size_t bytes) { return !gate || gate(bytes); }
}  // namespace

void* farAllocate(size_t bytes) {
    if (!allowed(bytes)) return nullptr;
    return std::malloc(bytes ? bytes : 1);  // every successful allocation is a distinct block
}

void* farReallocate(void* block, size_t bytes) {
    if (!allowed(bytes)) return nullptr;
    // Zero is raised to 1 because realloc with size 0 may free the block.
    return std::realloc(block, bytes ? bytes : 1);
}

void farFree(void* block) { std::free(block); }

void setAllocationGate(std::function<bool(size_t bytes)> newGate) { gate = std::move(newGate); }

}  // namespace dos
