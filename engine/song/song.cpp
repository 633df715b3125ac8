// The Song's storage, its empty state, and packing patterns into its slots.

#include "engine/song/song.h"

#include "platform/dos/memory.h"

#include <cstring>

namespace {

// Starts with both callbacks null, so clear() and the destructor skip them until
// setSongEngineHooks() has stored a set.
SongEngineHooks engineHooks;

}  // namespace

void setSongEngineHooks(const SongEngineHooks& hooks) { engineHooks = hooks; }

uint8_t computeLastOrder(const OrderList& orders) {
    // Counts the entries before the end marker: orders 5, 3, 0xFF give 2, so the result is 1. With
    // no marker the scan stops at 128 and the result is 127.
    size_t end = 0;
    while (end < orders.size() && orders[end] < 0x80) ++end;
    return static_cast<uint8_t>(end - 1);  // 8-bit: 0xFF for an empty list
}

Song::Song() { clear(); }

// link_ is set before clear() runs, so an Unlinked song never calls the engine hooks, not even
// while being constructed.
Song::Song(EngineLink link) : link_(link) { clear(); }

Song::~Song() {
    // Goes through clear(), so a Linked song reports songCleared first and songDestroyed after it.
    releaseStorage();
    if (link_ == EngineLink::Linked && engineHooks.songDestroyed) engineHooks.songDestroyed();
}

void Song::clear() {
    instrumentCounts.fill(0);
    instruments.fill(nullptr);
    patternCount = 0;
    orders.fill(OrderEnd);
    trackInstruments.fill(0);
    patterns.fill(PatternSlot{});
    songMode = SongMode::Melodic;
    tempo = 1;
    useTrackInstruments = 0;
    ciSpeed = 1;
    std::memset(SongFields::name, 0, sizeof(SongFields::name));
    SongFields::songText = nullptr;
    lastError_ = ErrorCode::None;
    if (link_ == EngineLink::Linked && engineHooks.songCleared) engineHooks.songCleared();
}

void Song::releaseStorage() {
    for (PatternSlot& slot : patterns) dos::farFree(slot.data);
    for (void* bank : instruments) dos::farFree(bank);
    dos::farFree(SongFields::songText);
    // Nulls the pointers just freed, so a second release, or the destructor, does not free the
    // same blocks again.
    clear();
}

void Song::freeSongText() {
    dos::farFree(SongFields::songText);
    SongFields::songText = nullptr;
}

// Reads songMode for the entry layout, so the mode must be set first. patternCount is left alone,
// and a slot out of range returns 0 without touching lastError_.
uint16_t Song::packPattern(int slot, const uint8_t* source, bool allocate) {
    if (slot < 0 || slot >= MaxPatterns) return 0;
    PatternSlot& target = patterns[static_cast<size_t>(slot)];
    const bool percussive = isPercussive(songMode);
    if (allocate) {
        // The old pattern is gone from here on, even if the allocation below fails.
        dos::farFree(target.data);
        target.data = static_cast<uint8_t*>(dos::farAllocate(patternBytes(percussive)));
        target.packedSize = 0;
        if (!target.data) {
            lastError_ = ErrorCode::OutOfMemory;
            return 0;
        }
    } else if (!target.data) {
        // Attached storage without a block for this slot: there is nowhere to pack into.
        target.packedSize = 0;
        lastError_ = ErrorCode::OutOfMemory;
        return 0;
    }
    // Never 0: an entirely empty melodic pattern has 576 entries, packed as 36 run bytes. A return
    // of 0 therefore always means failure.
    const size_t size = packPatternBytes(percussive, source, target.data);
    target.packedSize = static_cast<uint16_t>(size);
    if (allocate) {
        // The block was allocated for the worst case; this cuts it to the packed size.
        void* shrunk = dos::farReallocate(target.data, size);
        if (!shrunk) {
            dos::farFree(target.data);
            target.data = nullptr;
            target.packedSize = 0;
            lastError_ = ErrorCode::OutOfMemory;
            return 0;
        }
        target.data = static_cast<uint8_t*>(shrunk);
    }
    return target.packedSize;
}

bool Song::unpackPattern(int slot, uint8_t* destination) const {
    if (slot < 0 || slot >= patternCount) return false;
    const PatternSlot& source = patterns[static_cast<size_t>(slot)];
    // A slot whose data ends early (or that has none) gives empty entries for the rest.
    unpackPatternBytes(isPercussive(songMode), source.data, source.data ? source.packedSize : 0,
                       destination);
    // True means only that the index was valid; short data is not reported.
    return true;
}

void Song::setName(const char* text) {
    std::memcpy(SongFields::name, text, SongNameLength);
    SongFields::name[SongNameLength] = 0;
}

void Song::copyFieldsTo(SongFields& fields) const { fields = static_cast<const SongFields&>(*this); }

// Overwrites the storage pointers without freeing what they held. Afterwards both records point to
// the same blocks, so only one side may release them.
void Song::copyFieldsFrom(const SongFields& fields) { static_cast<SongFields&>(*this) = fields; }
