// The clock interrupt runs up to 291 times a second and must not allocate. Counted on a machine
// without the FM card, so that only the engine and the driver are on the interrupt's path.

#include "engine/playback/tests/playback_test_support.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
int allocations = 0;

}  // namespace

// Replaces the global allocation functions, in pairs, so that a sanitizer sees malloc and free.
void* operator new(size_t size) {
    if (counting) ++allocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // GCC takes the replaced pair for a mismatch
#endif
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace playbacktest {
namespace {

TEST(AllocationTest, TheClockInterruptAllocatesNothing) {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = false});
    pc::MachineScope scope(machine);
    FmChip chip;
    PlaybackEngine engine(chip);
    Song song;
    song.songMode = SongMode::Percussive;
    song.tempo = 0;
    song.ciSpeed = 16;
    Bytes pattern(PercussivePatternBytes, 0);
    const uint8_t effects[] = {0x1, 0x2, 0x4, 0xA, 0xC, 0xE, 0xE, 0x8};
    const uint8_t params[] = {0x04, 0x04, 0x83, 0x12, 0x20, 0x92, 0xD1, 0x30};
    for (int line = 0; line < 64; ++line)
        for (int track = 0; track < 11; ++track) {
            uint8_t* cell = pattern.data() + entryOffset(true, line, track);
            const int e = (line + track) % 8;
            if (track >= 6) {
                cell[0] = uint8_t(PercussionHit | effects[e]);
                cell[1] = params[e];
            } else {
                cell[0] = noteByte(1 + (line + track) % 12, 4);
                cell[1] = effects[e];
                cell[2] = params[e];
            }
        }
    ASSERT_NE(song.packPattern(0, pattern.data(), true), 0);
    song.patternCount = 1;
    song.orders[0] = 0;
    song.orders[1] = 0;
    engine.startPlaying(song, 0, true, false);
    engine.startMasterFade(10, 12);

    counting = true;
    for (int i = 0; i < 500; ++i) machine.advanceTo(machine.pit.nextExpiry());
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(engine.isPlaying());
}

}  // namespace
}  // namespace playbacktest
