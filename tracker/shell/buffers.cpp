/*
 * Allocates the buffers one after another, stopping at the first failure, and enters the pattern
 * blocks and instrument banks in headerCopy as well. The clipboards are zeroed once every
 * allocation has succeeded.
 */
#include "tracker/shell/buffers.h"

#include "platform/dos/memory.h"
#include "tracker/shell/tracker_state.h"

#include <cstring>

namespace tracker {

namespace {

template <typename T>
bool allocate(T*& block, size_t bytes) {
    // The pointer is stored even on failure, so a block that could not be had is null in
    // `buffers`.
    block = static_cast<T*>(dos::farAllocate(bytes));
    return block != nullptr;
}

void zero(void* block, size_t bytes) {
    if (block) std::memset(block, 0, bytes);
}

}  // namespace

bool allocateBuffers() {
    if (!allocate(buffers.windowSave, WindowSaveBytes)) return false;
    for (int pattern = 0; pattern < MaxPatterns; ++pattern) {
        // A reference, so that allocate fills the entry in `buffers` itself; headerCopy gets the
        // same address, not a block of its own.
        uint8_t*& block = buffers.patternBlocks[size_t(pattern)];
        if (!allocate(block, PatternBlockBytes)) return false;
        headerCopy.patterns[size_t(pattern)].data = block;
    }
    if (!allocate(buffers.patternClipboard, PatternBlockBytes)) return false;
    if (!allocate(buffers.trackClipboard, TrackClipboardBytes)) return false;
    for (int kind = 0; kind < InstrumentKindCount; ++kind) {
        // The record size depends on the kind, so the banks can differ in size.
        const size_t bytes = AttachedInstruments * instrumentRecordSize(InstrumentKind(kind));
        void*& bank = buffers.instrumentBanks[size_t(kind)];
        if (!allocate(bank, bytes)) return false;
        headerCopy.instruments[size_t(kind)] = bank;
    }
    if (!allocate(buffers.instrumentClipboard, InstrumentClipboardBytes)) return false;
    if (!allocate(buffers.fileWork, FileWorkBytes)) return false;
    clearClipboards();
    return true;
}

void clearClipboards() {
    zero(buffers.patternClipboard, PatternBlockBytes);
    zero(buffers.trackClipboard, TrackClipboardBytes);
    zero(buffers.instrumentClipboard, InstrumentClipboardBytes);
}

}  // namespace tracker
