// The packed pattern form: runs of empty entries, literal entries, and the way back.

#include "engine/song/pattern.h"
#include "engine/song/tests/song_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using songtest::Bytes;
using songtest::packed;
using songtest::samplePattern;

// Checks the packed pattern form, in which empty entries shrink to run bytes and other entries
// stay as they are. A run byte is 0xF0 plus the run length minus one, so it covers 1 to 16
// entries. Patterns are built empty or by samplePattern(), packed, and compared with bytes worked
// out by hand or unpacked again by unpack(). The unpacking tests feed hand-made data that is too
// long, too short or cut inside an entry.
Bytes emptyPattern(bool percussive) { return Bytes(patternBytes(percussive), 0); }

Bytes unpack(bool percussive, const Bytes& data, bool* complete = nullptr) {
    // The output starts as 0xCD, so an entry that unpacking fails to write cannot pass for an
    // empty one.
    Bytes out(patternBytes(percussive), 0xCD);
    const bool whole = unpackPatternBytes(percussive, data.data(), data.size(), out.data());
    if (complete) *complete = whole;
    return out;
}

TEST(PatternPacking, EmptyPatternIsRunsOfSixteen) {
    for (bool percussive : {false, true}) {
        const Bytes out = packed(percussive, emptyPattern(percussive));
        // 0xFF is a run of 16: 576 / 16 = 36 bytes for a melodic pattern and 704 / 16 = 44 for a
        // percussive one.
        EXPECT_EQ(out, Bytes(percussive ? 44 : 36, 0xFF)) << "percussive " << percussive;
    }
}

TEST(PatternPacking, SeventeenEmptyEntriesAreFullRunThenRunOfOne) {
    Bytes pattern = emptyPattern(false);
    pattern[0] = 0x41;                  // entry 0
    pattern[3 * 18] = 0x42;             // entry 18: entries 1..17 are empty
    const Bytes out = packed(false, pattern);
    // Stops the test before the iterators below could run past a shorter result.
    ASSERT_GE(out.size(), 9u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0x41, 0, 0, 0xFF, 0xF0, 0x42, 0, 0}));
}

TEST(PatternPacking, FullPatternPacksToItselfWithoutRunBytes) {
    for (bool percussive : {false, true}) {
        // Density 16 leaves no entry empty, so there is nothing to shorten and the packed bytes
        // equal the pattern.
        Bytes pattern = samplePattern(percussive, 7, 16);
        const Bytes out = packed(percussive, pattern);
        EXPECT_EQ(out, pattern) << "percussive " << percussive;
    }
}

TEST(PatternPacking, ParameterAloneOnMelodicTrack) {
    struct Case {
        bool percussive;
        bool survives;
    };
    // On a percussive pattern, an entry with neither note nor effect counts as empty and loses its
    // parameter. A melodic pattern keeps it, so there the round trip is exact.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Bytes pattern = emptyPattern(c.percussive);
        pattern[entryOffset(c.percussive, 5, 2) + 2] = 0x37;  // note 0, effect 0, param 0x37
        const Bytes back = unpack(c.percussive, packed(c.percussive, pattern));
        EXPECT_EQ(back == pattern, c.survives) << "percussive " << c.percussive;
        EXPECT_EQ(back[entryOffset(c.percussive, 5, 2) + 2], c.survives ? 0x37 : 0x00);
    }
}

TEST(PatternPacking, PercussionEntriesAreTwoBytesAtTheirOffsets) {
    Bytes pattern = emptyPattern(true);
    pattern[entryOffset(true, 1, 7)] = PercussionHit | 0x09;
    pattern[entryOffset(true, 1, 7) + 1] = 0x01;
    // A percussive line takes 6 * 3 + 5 * 2 = 28 bytes. Track 7 comes after six entries of three
    // bytes and one of two.
    EXPECT_EQ(entryOffset(true, 1, 7), 28u + 18u + 2u);
    // Line 0 (11 entries) and tracks 0..6 of line 1 (7): 18 empties; then *901; then 685 empties.
    const Bytes out = packed(true, pattern);
    // 18 empties take two run bytes (16 + 2), the hit takes two bytes, and 685 = 42 * 16 + 13
    // empties take 43.
    ASSERT_EQ(out.size(), 2u + 2u + 43u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xFF, 0xF1, 0x19, 0x01}));
    EXPECT_EQ(unpack(true, out), pattern);
}

TEST(PatternPacking, RoundTripsAndNeverGrows) {
    for (bool percussive : {false, true}) {
        for (uint32_t seed = 0; seed < 40; ++seed) {
            // The density runs from 0, all empty, to 16, all filled, as the seed changes.
            const Bytes pattern = samplePattern(percussive, seed, static_cast<int>(seed % 17));
            const Bytes out = packed(percussive, pattern);
            EXPECT_LE(out.size(), patternBytes(percussive));
            bool complete = false;
            EXPECT_EQ(unpack(percussive, out, &complete), pattern) << "seed " << seed;
            EXPECT_TRUE(complete);
            // The extent found by walking the packed data must match the size the packer reported.
            EXPECT_EQ(packedPatternExtent(percussive, out.data(), out.size()), out.size());
        }
    }
}

TEST(PatternPacking, PacksABlockOntoItself) {
    for (bool percussive : {false, true}) {
        Bytes block = samplePattern(percussive, 9, 10);
        // The expected bytes are made first, because packing in place overwrites its source. It
        // works because the output never gets ahead of the input: a literal entry keeps its size
        // and a run byte replaces at least one whole entry.
        const Bytes expected = packed(percussive, block);
        const size_t size = packPatternBytes(percussive, block.data(), block.data());
        EXPECT_EQ(Bytes(block.begin(), block.begin() + static_cast<long>(size)), expected);
    }
}

TEST(PatternUnpacking, RunPastTheEndStopsAtTheLastEntry) {
    // 575 empty entries, then one literal entry, then a run announcing 16 more.
    Bytes data(35, 0xFF);
    data.push_back(0xFE);               // 15: 560 + 15 = 575
    data.insert(data.end(), {0x11, 0x02, 0x03});
    data.push_back(0xFF);
    Bytes expected = emptyPattern(false);
    // Entry 575 is the last one and starts at 575 * 3 = 1725. The run byte after it finds the
    // pattern full and adds nothing.
    expected[1725] = 0x11;
    expected[1726] = 0x02;
    expected[1727] = 0x03;
    bool complete = false;
    EXPECT_EQ(unpack(false, data, &complete), expected);
    EXPECT_TRUE(complete);
    // A run of 16 where 12 entries remain; the pattern's output stays in its bounds.
    Bytes longRun(35, 0xFF);
    // 35 runs of 16 and one of 4 fill 564 entries, so 12 are left when the last byte announces 16.
    longRun.insert(longRun.end(), {0xF3, 0xFF});
    // The eight extra bytes act as a fence: they must still be 0xCD afterwards.
    Bytes out(patternBytes(false) + 8, 0xCD);
    EXPECT_TRUE(unpackPatternBytes(false, longRun.data(), longRun.size(), out.data()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 1728), emptyPattern(false));
    EXPECT_EQ(Bytes(out.begin() + 1728, out.end()), Bytes(8, 0xCD));
}

TEST(PatternUnpacking, DataEndingEarlyLeavesTheRestEmpty) {
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"runs for half the pattern", Bytes(18, 0xFF)},
        {"an entry cut after its first byte", {0x11}},
        {"an entry cut after two bytes", {0xF0, 0x11, 0x22}},
    };
    for (const Case& c : cases) {
        bool complete = true;
        const Bytes out = unpack(false, c.data, &complete);
        // An entry cut short is not written in part; it reads as empty like all that follows. An
        // extent of 0 is how incomplete data is reported.
        EXPECT_FALSE(complete) << c.what;
        EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size())) << c.what;
        EXPECT_EQ(packedPatternExtent(false, c.data.data(), c.data.size()), 0u) << c.what;
    }
}

TEST(PatternUnpacking, BytesAfterTheLastEntryAreIgnored) {
    // 36 runs of 16 already make up all 576 entries.
    Bytes data(36, 0xFF);
    const size_t whole = data.size();
    data.insert(data.end(), {0x11, 0x22, 0x33, 0xF5});
    bool complete = false;
    EXPECT_EQ(unpack(false, data, &complete), emptyPattern(false));
    EXPECT_TRUE(complete);
    EXPECT_EQ(packedPatternExtent(false, data.data(), data.size()), whole);
}

TEST(PatternLayout, OffsetsAndSizes) {
    EXPECT_EQ(patternBytes(false), 1728u);
    EXPECT_EQ(patternBytes(true), 1792u);
    EXPECT_EQ(patternEntries(false), 576);
    EXPECT_EQ(patternEntries(true), 704);
    EXPECT_EQ(entryOffset(false, 2, 8), 2u * 27u + 24u);
    EXPECT_EQ(entryOffset(true, 2, 5), 2u * 28u + 15u);
    // The last percussion entry starts at 1790 and fills the final two of the 1792 bytes.
    EXPECT_EQ(entryOffset(true, 63, 10), 63u * 28u + 26u);
}

}  // namespace
