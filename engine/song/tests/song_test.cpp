// The Song object: its empty state, storage, names, field copies, and packing into its slots.

#include "engine/song/song.h"
#include "engine/song/tests/song_test_support.h"
#include "platform/dos/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using songtest::AllocationGate;
using songtest::Bytes;

// The state that both a new Song and clear() must leave. lastOrder, version and slideEveryTick are
// left out on purpose, because clear() keeps them.
void expectEmpty(const Song& song) {
    for (int k = 0; k < InstrumentKindCount; ++k) {
        EXPECT_EQ(song.instrumentCounts[static_cast<size_t>(k)], 0);
        EXPECT_EQ(song.instruments[static_cast<size_t>(k)], nullptr);
    }
    EXPECT_EQ(song.patternCount, 0);
    for (uint8_t order : song.orders) EXPECT_EQ(order, 0xFF);
    for (uint8_t instrument : song.trackInstruments) EXPECT_EQ(instrument, 0);
    for (const PatternSlot& slot : song.patterns) {
        EXPECT_EQ(slot.packedSize, 0);
        EXPECT_EQ(slot.data, nullptr);
    }
    EXPECT_EQ(song.songMode, SongMode::Melodic);
    EXPECT_EQ(song.tempo, 1);
    EXPECT_EQ(song.useTrackInstruments, 0);
    EXPECT_EQ(song.ciSpeed, 1);
    EXPECT_STREQ(song.name(), "");
    EXPECT_EQ(song.songText(), nullptr);
    EXPECT_EQ(song.lastError(), ErrorCode::None);
}

// Records are copied to and from song files as raw bytes, so a changed size or offset here would
// shift every field after it.
TEST(SongRecords, LayoutsAreByteExact) {
    EXPECT_EQ(sizeof(Instrument), 12u);
    EXPECT_EQ(sizeof(BassDrumInstrument), 10u);
    EXPECT_EQ(sizeof(PercussionInstrument), 5u);
    EXPECT_EQ(offsetof(Instrument, feedbackAlg), 8u);
    EXPECT_EQ(offsetof(Instrument, waveform), 9u);
    EXPECT_EQ(offsetof(Instrument, finetune), 11u);
    EXPECT_EQ(offsetof(BassDrumInstrument, waveform), 8u);
    EXPECT_EQ(offsetof(PercussionInstrument, waveform), 4u);
    EXPECT_EQ(sizeof(TrackEntry), 3u);
    EXPECT_EQ(sizeof(Pattern), 1792u);
    EXPECT_EQ(static_cast<uint16_t>(ErrorCode::NewerVersion), 1024);
    EXPECT_EQ(static_cast<uint16_t>(ErrorCode::OutOfMemory), 11);
    EXPECT_STREQ(instrumentKindName(InstrumentKind::HiHat), " - Hi Hat");
    EXPECT_STREQ(instrumentKindName(InstrumentKind::TomTom), " - Tom-Tom");
    EXPECT_EQ(trackInstrumentKind(true, 6), InstrumentKind::BassDrum);
    EXPECT_EQ(trackInstrumentKind(true, 10), InstrumentKind::HiHat);
    EXPECT_EQ(trackInstrumentKind(false, 8), InstrumentKind::Melodic);
}

TEST(SongState, StartsEmptyAndClearKeepsOrderVersionAndSlide) {
    Song song;
    expectEmpty(song);
    // tempo, songMode and orders[0] must go back to their empty values, while lastOrder, version
    // and slideEveryTick must survive. clear() does not recompute lastOrder, so it stays 3
    // although every order is 0xFF again.
    song.tempo = 9;
    song.songMode = SongMode::Percussive;
    song.lastOrder = 3;
    song.version = 5;
    song.slideEveryTick = 1;
    song.orders[0] = 2;
    song.clear();
    expectEmpty(song);
    EXPECT_EQ(song.lastOrder, 3);
    EXPECT_EQ(song.version, 5);
    EXPECT_EQ(song.slideEveryTick, 1);
}

// At namespace scope, so that the hook lambdas reach the counters without capturing anything.
int clearedCount = 0;
int destroyedCount = 0;

TEST(SongState, ClearAndDestructionReachTheEngine) {
    // The hooks go in before the Song is built, because construction itself already counts as one
    // clear.
    setSongEngineHooks({[] { ++clearedCount; }, [] { ++destroyedCount; }});
    clearedCount = destroyedCount = 0;
    {
        Song song;
        EXPECT_EQ(clearedCount, 1);
        song.releaseStorage();
        // releaseStorage() ends in the cleared state too, so it reports a second clear but no
        // destruction.
        EXPECT_EQ(clearedCount, 2);
        EXPECT_EQ(destroyedCount, 0);
    }
    EXPECT_EQ(destroyedCount, 1);
    // Taken after the first song is gone, so the check below measures the unlinked song alone,
    // whatever the destructor added.
    const int cleared = clearedCount;
    {
        // A song of its own, read aside, never reaches the engine.
        Song aside(EngineLink::Unlinked);
        aside.releaseStorage();
    }
    EXPECT_EQ(clearedCount, cleared);
    EXPECT_EQ(destroyedCount, 1);
    // The hooks are shared by all songs; left in place, they would go on counting for songs in
    // later tests.
    setSongEngineHooks({});
}

TEST(SongState, ReleaseStorageFreesEverything) {
    Song song;
    songtest::attachStorage(song);
    // The qualified name is needed because the method songText() hides the field. The text is
    // allocated far, as releaseStorage() frees it, with 4 bytes for three letters and the
    // terminator.
    song.SongFields::songText = static_cast<char*>(dos::farAllocate(4));
    std::memcpy(song.SongFields::songText, "abc", 4);
    song.patternCount = 3;
    song.releaseStorage();  // the address sanitizer's leak check sees anything left behind
    expectEmpty(song);
}

TEST(SongName, SetNameTakesThirtyTwoBytes) {
    Song song;
    const char longName[] = "0123456789abcdefghijABCDEFGHIJ!?<>()";  // 36 characters
    song.setName(longName);
    // A 32-byte name must still end in a zero, so the field needs room for a 33rd byte.
    EXPECT_EQ(std::strlen(song.name()), 32u);
    EXPECT_EQ(std::memcmp(song.name(), longName, 32), 0);
    // The array has the full 32 bytes, so a read of that length stays inside it; the bytes after
    // "Tune" are zero and end the name.
    char shortName[32] = "Tune";
    song.setName(shortName);
    EXPECT_STREQ(song.name(), "Tune");
}

TEST(SongOrders, LastOrder) {
    struct Case {
        std::initializer_list<uint8_t> first;
        uint8_t lastOrder;
    };
    // An entry with its high bit set ends the list, and the result is the index before it. In {5,
    // 0x81, 3} the marker is at index 1, so the result is 0 and the 3 is ignored. An empty list
    // has its marker at index 0, and the index before that wraps to 0xFF.
    const Case cases[] = {
        {{}, 0xFF},
        {{0}, 0},
        {{0, 1, 2, 0x80}, 2},
        {{5, 0x81, 3}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(computeLastOrder(songtest::SongFileImage::filledOrders(c.first)), c.lastOrder);
    }
    OrderList full;
    full.fill(1);
    EXPECT_EQ(computeLastOrder(full), 127);  // no end marker: the list ends after its last entry
}

TEST(SongFields, CopiesAreShallow) {
    Song song;
    song.tempo = 7;
    song.ciSpeed = 3;
    // Exactly 32 characters, the length setName() takes.
    song.setName("A song name that is long enough.");
    uint8_t block[40] = {};
    song.patterns[2] = {40, block};
    SongFields copy;
    song.copyFieldsTo(copy);
    // The copy holds the same address, not a second block, so only one of the two may ever free
    // it.
    EXPECT_EQ(copy.patterns[2].data, block);
    EXPECT_EQ(copy.tempo, 7);
    copy.tempo = 12;
    copy.orders[0] = 4;
    song.copyFieldsFrom(copy);
    EXPECT_EQ(song.tempo, 12);
    EXPECT_EQ(song.orders[0], 4);
    EXPECT_EQ(song.ciSpeed, 3);
    EXPECT_STREQ(song.name(), copy.name);
    // The block is on the stack, so it is detached before the song is destroyed.
    song.patterns[2] = {};
}

TEST(SongPacking, OwnStoragePacksToTheExactSize) {
    Song song;
    const Bytes pattern = songtest::samplePattern(false, 3);
    // The expected bytes come from the library's own packer, so this test covers how Song stores
    // the result, not the packed format.
    const Bytes expected = songtest::packed(false, pattern);
    EXPECT_EQ(song.packPattern(5, pattern.data(), true), expected.size());
    ASSERT_NE(song.patterns[5].data, nullptr);
    EXPECT_EQ(Bytes(song.patterns[5].data, song.patterns[5].data + song.patterns[5].packedSize), expected);
    // Packing again replaces the block.
    const Bytes empty(1728, 0);
    // One packed byte covers up to 16 empty entries. 1728 bytes are 576 entries of 3 bytes, and
    // 576 / 16 = 36.
    EXPECT_EQ(song.packPattern(5, empty.data(), true), 36);
    song.releaseStorage();
}

TEST(SongPacking, AttachedStoragePacksIntoTheBlock) {
    Song song;
    songtest::attachStorage(song);
    // The mode decides how much packPattern() reads: 1792 bytes for a percussive pattern instead
    // of 1728.
    song.songMode = SongMode::Percussive;
    uint8_t* block = song.patterns[0].data;
    const Bytes empty(1792, 0);
    // The percussive layout has 704 entries, 64 for each of 11 tracks, and 704 / 16 = 44. Passing
    // false packs into the attached block, so its address must not change.
    EXPECT_EQ(song.packPattern(0, empty.data(), false), 44);
    EXPECT_EQ(song.patterns[0].data, block);
    EXPECT_EQ(block[43], 0xFF);
    EXPECT_EQ(block[44], 0xEE);  // nothing written past the packed bytes
    song.releaseStorage();
}

TEST(SongPacking, FailuresGiveZeroAndOutOfMemory) {
    const Bytes pattern = songtest::samplePattern(false, 11);
    struct Case {
        const char* what;
        int failAt;  // 0: the block; 1: shrinking it
    };
    for (const Case c : {Case{"allocation", 0}, Case{"shrinking", 1}}) {
        Song song;
        // Created after the song, so that number 0 is the first allocation packPattern() makes.
        AllocationGate gate(c.failAt);
        EXPECT_EQ(song.packPattern(1, pattern.data(), true), 0) << c.what;
        EXPECT_EQ(song.lastError(), ErrorCode::OutOfMemory) << c.what;
        // A failure at either step must leave the slot empty, with no address or size from the
        // half-finished packing.
        EXPECT_EQ(song.patterns[1].data, nullptr) << c.what;
        EXPECT_EQ(song.patterns[1].packedSize, 0) << c.what;
    }
    Song song;
    EXPECT_EQ(song.packPattern(0, pattern.data(), false), 0);  // attached, but no block attached
    EXPECT_EQ(song.lastError(), ErrorCode::OutOfMemory);
    // The nearest invalid index on each side of the slots.
    EXPECT_EQ(song.packPattern(-1, pattern.data(), true), 0);
    EXPECT_EQ(song.packPattern(MaxPatterns, pattern.data(), true), 0);
}

TEST(SongUnpacking, RejectsIndicesOutsideTheStoredPatterns) {
    Song song;
    const Bytes pattern = songtest::samplePattern(false, 5);
    song.packPattern(0, pattern.data(), true);
    song.packPattern(1, pattern.data(), true);
    song.patternCount = 2;
    // With two patterns stored, 2 is the first index refused; the check is against patternCount,
    // not only the number of slots.
    for (int index : {-1, -128, 2, 63, 200}) {
        // The fill value shows that a refused call leaves the caller's buffer untouched.
        Bytes out(1728, 0xAB);
        EXPECT_FALSE(song.unpackPattern(index, out.data())) << index;
        EXPECT_EQ(out, Bytes(1728, 0xAB)) << index;
    }
    Bytes out(1728);
    EXPECT_TRUE(song.unpackPattern(1, out.data()));
    EXPECT_EQ(out, pattern);
    song.releaseStorage();
}

TEST(SongUnpacking, ShortSlotDataReadsNoFurtherThanItsSize) {
    Song song;
    song.patternCount = 1;
    // The first three bytes are one filled entry. 0xF0 is a run of one empty entry, as its low
    // four bits hold the run length less one (0xFF gives 16).
    Bytes data = {0x11, 0x22, 0x33, 0xF0};  // two entries, then nothing
    song.patterns[0] = {static_cast<uint16_t>(data.size()), data.data()};
    // Filled with 0xAB, so the zeros expected below prove that unpacking clears the rest of the
    // pattern when the data runs out.
    Bytes out(1728, 0xAB);
    EXPECT_TRUE(song.unpackPattern(0, out.data()));
    Bytes expected(1728, 0);
    expected[0] = 0x11;
    expected[1] = 0x22;
    expected[2] = 0x33;
    EXPECT_EQ(out, expected);
    // The vector owns these bytes, so the slot lets go of them before the song is destroyed.
    song.patterns[0] = {};
}

}  // namespace
