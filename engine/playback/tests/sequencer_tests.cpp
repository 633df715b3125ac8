// The sequencer: the packed stream with its run bytes, line and order advance, breaks and
// jumps, the end of the song and the automatic stop, pattern mode, positioning, tempo, disabled
// tracks, and songs that a damaged file can produce.

#include "engine/playback/tests/playback_test_support.h"

#include <random>

namespace playbacktest {
namespace {

class SequencerTest : public PlaybackTest {
protected:
    SequencerTest() { song.tempo = 0; }  // every interrupt a line

    // The notes keyed on by the next line step.
    std::vector<KeyOn> nextLine() {
        // Leaves just this line's writes in the log, so keyOns() cannot return notes of earlier
        // lines or of the start.
        clearLog();
        playLines(1);
        return keyOns();
    }

    // What a line of an unpacked melodic pattern keys on (entries with notes 1..12).
    static std::vector<KeyOn> expectedKeyOns(const Bytes& pattern, int line) {
        std::vector<KeyOn> result;
        for (int track = 0; track < 9; ++track) {
            const uint8_t* cell = pattern.data() + entryOffset(false, line, track);
            const int note = cell[0] >> 4;
            // Leaves out 0, an entry without a note, and 13, the high digit of the release entry
            // 0xD0. The low three bits of the note byte are the octave, which the chip takes as
            // its block.
            if (note >= 1 && note <= 12) result.push_back({track, cell[0] & 7, FmChip::noteFrequency(note, 0)});
        }
        return result;
    }

    // A melodic pattern with a note on some entries, decided by `seed`; every entry with a
    // note is distinct by its note and octave.
    static Bytes randomPattern(uint32_t seed) {
        std::mt19937 random(seed);
        Bytes pattern(MelodicPatternBytes, 0);
        // About one entry in five gets a note. Effect and parameter bytes stay 0, so no tempo
        // change, break or jump disturbs the count of one line per interrupt.
        for (int line = 0; line < 64; ++line)
            for (int track = 0; track < 9; ++track)
                if (random() % 5 == 0) pattern[entryOffset(false, line, track)] = noteByte(int(random() % 12) + 1, int(random() % 8));
        return pattern;
    }
};

// --- Reading the packed stream ---

TEST_F(SequencerTest, RunBytesStandForTheEntryInTheirPlaceAndMoreAcrossLines) {
    // The low digit of a run byte is one less than the number of entries it covers: 0xF7 covers 8,
    // and 0xFF covers 16, here 6 + 9 + 1 over three lines.
    const Bytes packed = {
        noteByte(C, 4), 0, 0,  // line 0 track 0
        0xF7,                  // tracks 1-8 of line 0
        0xF1,                  // tracks 0-1 of line 1
        noteByte(E, 3), 0, 0,  // line 1 track 2
        0xFF,                  // line 1 tracks 3-8, line 2 tracks 0-8, line 3 track 0
        noteByte(G, 5), 0, 0,  // line 3 track 1
        noteByte(A, 2), 0, 0,  // line 3 track 2
    };
    setPackedPattern(0, packed);
    start();
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{0, 4, 343}}));
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{2, 3, 432}}));
    EXPECT_EQ(nextLine(), std::vector<KeyOn>{});
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{1, 5, 514}, {2, 2, 577}}));
    // The data ends here: the rest of the pattern plays as empty entries.
    EXPECT_EQ(nextLine(), std::vector<KeyOn>{});
    EXPECT_EQ(engine.getLine(), 4);
}

TEST_F(SequencerTest, PackedAndUnpackedPatternsPlayTheSameNotesLineByLine) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Bytes pattern = randomPattern(seed);
        for (bool packedForm : {true, false}) {
            if (packedForm) {
                Bytes packed(MelodicPatternBytes);
                packed.resize(packPatternBytes(false, pattern.data(), packed.data()));
                setPackedPattern(0, packed);
            } else {
                // The plain pattern is a valid stream too: its highest possible note byte is 0xC7,
                // so no entry can be taken for a run byte of 0xF0 or more.
                setPackedPattern(0, pattern);
            }
            engine.startPlaying(song, 0, true, false);
            for (int line = 0; line < 64; ++line) ASSERT_EQ(nextLine(), expectedKeyOns(pattern, line)) << line;
        }
    }
}

TEST_F(SequencerTest, ARunAtTrackSevenEmptiesTheRestOfAPercussiveLine) {
    makePercussive();
    // Lines 0-4 empty; line 5: a hit on track 6, then the run 0xF3 over tracks 7-10; line 6: a
    // note on track 0 and a hit on track 6. Read as three entries, the run would leave line 6's
    // note to track 10 of line 5.
    Bytes packed = {0xFF, 0xFF, 0xFF, 0xF6};
    // Six empty entries for tracks 0 to 5, a two-byte hit on track 6 and a run of four for tracks
    // 7 to 10. The next line then starts with a three-byte melodic entry.
    packed.insert(packed.end(), {0xF5, PercussionHit, 0x00, 0xF3});
    packed.insert(packed.end(), {noteByte(D, 4), 0x00, 0x00, 0xF4, PercussionHit, 0x00});
    setPackedPattern(0, packed);
    start();
    playLines(5);
    clearLog();
    playLines(1);
    EXPECT_EQ(percussionHits(), std::vector<int>{6});
    EXPECT_TRUE(keyOns().empty());
    clearLog();
    playLines(1);
    EXPECT_EQ(keyOns(), (std::vector<KeyOn>{{0, 4, 385}}));
    EXPECT_EQ(percussionHits(), std::vector<int>{6});
}

// --- Lines, orders, breaks and jumps ---

TEST_F(SequencerTest, ABreakContinuesTheNextOrdersPatternAtItsLine) {
    entry(0, 2, 0, 0, 0xD, 0x10);
    for (int line = 0; line < 64; ++line) entry(1, line, 1, noteByte(1 + line % 12, line / 12));
    setOrders({0, 1, 0});
    start();
    playLines(3);
    EXPECT_EQ(engine.getOrder(), 0);
    std::vector<KeyOn> notes = nextLine();
    EXPECT_EQ(engine.getOrder(), 1);
    EXPECT_EQ(engine.getLine(), 0x10);
    EXPECT_EQ(notes, (std::vector<KeyOn>{{1, 0x10 / 12, FmChip::noteFrequency(1 + 0x10 % 12, 0)}}));
    for (int line = 0x11; line < 64; ++line) {
        notes = nextLine();
        ASSERT_EQ(engine.getLine(), line);
        ASSERT_EQ(notes, (std::vector<KeyOn>{{1, line / 12, FmChip::noteFrequency(1 + line % 12, 0)}}));
    }
    playLines(1);
    EXPECT_EQ(engine.getOrder(), 2);
    EXPECT_EQ(engine.getLine(), 0);
    EXPECT_FALSE(engine.hasSongEnded());
}

TEST_F(SequencerTest, BreakLinesOfEightyOrMoreGoToLineZero) {
    entry(0, 0, 0, 0, 0xD, 0x80);
    setOrders({0, 1});
    start();
    playLines(2);
    EXPECT_EQ(engine.getOrder(), 1);
    EXPECT_EQ(engine.getLine(), 0);
}

TEST_F(SequencerTest, AJumpWithoutBreakWaitsForTheEndOfThePattern) {
    entry(0, 5, 3, 0, 0xB, 0x02);
    setOrders({0, 1, 1, 0});
    start();
    playLines(63);
    EXPECT_EQ(engine.getOrder(), 0);
    EXPECT_EQ(engine.getLine(), 62);
    EXPECT_FALSE(engine.hasSongEnded());
    playLines(2);
    EXPECT_EQ(engine.getOrder(), 2);
    EXPECT_EQ(engine.getLine(), 0);
    EXPECT_TRUE(engine.hasSongEnded());  // every jump by effect B counts as the end
}

TEST_F(SequencerTest, AJumpAndABreakOnOneLineJumpAtTheEndOfThatLine) {
    entry(0, 5, 0, 0, 0xB, 0x02);
    entry(0, 5, 1, 0, 0xD, 0x00);
    entry(0, 6, 0, noteByte(C, 1));
    entry(1, 0, 0, noteByte(D, 1));
    setOrders({0, 0, 1});
    start();
    playLines(6);
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{0, 1, 385}}));
    EXPECT_EQ(engine.getOrder(), 2);
    EXPECT_EQ(engine.getPattern(), 1);
}

TEST_F(SequencerTest, JumpTargetsOfEightyOrMoreAreIgnored) {
    entry(0, 0, 0, 0, 0xB, 0x80);
    setOrders({0, 1});
    start();
    // 64 lines and one more, so order 1 is reached by the normal advance. An accepted jump would
    // also have set the end flag.
    playLines(65);
    EXPECT_EQ(engine.getOrder(), 1);
    EXPECT_FALSE(engine.hasSongEnded());
}

// --- The end of the song ---

TEST_F(SequencerTest, TheSongEndsOnTheLastLineOfTheLastOrderAndWrapsAround) {
    setOrders({0, 1});
    start();
    playLines(64 + 63);
    EXPECT_EQ(engine.getOrder(), 1);
    EXPECT_EQ(engine.getLine(), 62);
    EXPECT_FALSE(engine.hasSongEnded());
    playLines(1);
    EXPECT_TRUE(engine.hasSongEnded());
    playLines(1);
    EXPECT_EQ(engine.getOrder(), 0);
    EXPECT_EQ(engine.getLine(), 0);
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(SequencerTest, WithStopAtEndTheFirstInterruptAfterTheEndStops) {
    entry(0, 63, 0, noteByte(C, 4));
    start();
    engine.setStopAtEnd(true);
    playLines(64);
    EXPECT_TRUE(engine.hasSongEnded());
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(keyedOn(0));
    interrupt();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.hasSongEnded());
    EXPECT_FALSE(keyedOn(0));  // the chip is reset
    // The timer takes a new count when its current period is over, so the divisor is read after
    // one more interrupt. 65536 is the BIOS clock's own divisor.
    interrupt();
    EXPECT_EQ(machine.pit.divisor(), 65536u);
}

TEST_F(SequencerTest, PatternModeRepeatsItsPatternAndCountsAsTheEnd) {
    entry(1, 0, 0, noteByte(E, 4));
    entry(0, 0, 0, noteByte(C, 4));
    setOrders({0, 0, 0});
    // In pattern mode the first argument names a pattern: pattern 1 plays although order 1 holds
    // pattern 0.
    start(1, true);
    EXPECT_EQ(engine.getPattern(), 1);
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{0, 4, 432}}));
    playLines(63);
    EXPECT_TRUE(engine.hasSongEnded());  // order 1 holds the end marker
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{0, 4, 432}}));
    EXPECT_EQ(engine.getOrder(), 0);
    EXPECT_EQ(engine.getPattern(), 1);
}

TEST_F(SequencerTest, AJumpInPatternModeMeetsTheEndMarkerAndRepeatsThePattern) {
    entry(1, 3, 0, noteByte(E, 4), 0xB, 0x05);
    entry(1, 3, 1, 0, 0xD, 0x00);
    // Order 5 holds pattern 1 as well, so the pattern number alone would not show whether the jump
    // was followed; order 0 does.
    setOrders({0, 1, 0, 1, 0, 1});
    start(1, true);
    playLines(4);
    playLines(1);
    EXPECT_EQ(engine.getOrder(), 0);
    EXPECT_EQ(engine.getPattern(), 1);
    EXPECT_EQ(engine.getLine(), 0);
}

TEST_F(SequencerTest, AStartOrderHoldingTheEndMarkerStartsAtOrderZero) {
    setOrders({1, 0});
    // The list has two orders, so order 2 holds the end marker. Order 0 names pattern 1, which
    // tells this start apart from one that plays pattern 0.
    start(2);
    EXPECT_EQ(engine.getOrder(), 0);
    EXPECT_EQ(engine.getPattern(), 1);
}

// --- Positioning ---

TEST_F(SequencerTest, SeekLineOutsideThePatternLeavesTheReaderAtItsStart) {
    entry(0, 0, 0, noteByte(C, 4));
    start();
    playLines(3);
    for (int line : {0, 64}) {
        SCOPED_TRACE(line);
        engine.seekLine(line);
        EXPECT_EQ(engine.getLine(), line);
        EXPECT_EQ(engine.rowReader, song.patterns[0].data);
        EXPECT_EQ(engine.skipCount, 0);
        EXPECT_TRUE(engine.running);
    }
}

TEST_F(SequencerTest, SeekLinePlaysExactlyThatLineNext) {
    const Bytes pattern = randomPattern(7);
    Bytes packed(MelodicPatternBytes);
    packed.resize(packPatternBytes(false, pattern.data(), packed.data()));
    setPackedPattern(0, packed);
    start();
    for (int line = 1; line < 64; ++line) {
        engine.seekLine(line);
        ASSERT_EQ(nextLine(), expectedKeyOns(pattern, line)) << line;
        ASSERT_EQ(engine.getLine(), line);
        if (line < 63) {
            ASSERT_EQ(nextLine(), expectedKeyOns(pattern, line + 1)) << line;
        }
    }
}

TEST_F(SequencerTest, SeekLineIntoARunLeavesTheRestOfTheRun) {
    // Line 0: a note on track 0 and a run over tracks 1-8 of line 0 and tracks 0-2 of line 1.
    setPackedPattern(0, {noteByte(C, 4), 0, 0, 0xFA, noteByte(D, 4), 0, 0});
    start();
    engine.seekLine(1);
    EXPECT_EQ(engine.skipCount, 4);  // the three entries left, and the one counted at once
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{3, 4, 385}}));
}

TEST_F(SequencerTest, JumpToOrderPlaysLineZeroOfThatOrderNext) {
    entry(0, 0, 0, noteByte(C, 4));
    entry(1, 0, 0, noteByte(D, 4));
    setOrders({0, 1});
    start();
    playLines(10);
    engine.jumpToOrder(1);
    EXPECT_EQ(engine.getOrder(), 1);
    EXPECT_EQ(engine.getLine(), 0);
    EXPECT_TRUE(engine.running);
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{0, 4, 385}}));
    EXPECT_EQ(engine.getLine(), 0);
}

TEST_F(SequencerTest, PositioningKeepsAPauseInPlace) {
    start();
    engine.pausePlaying();
    engine.jumpToOrder(0);
    engine.seekLine(5);
    EXPECT_FALSE(engine.running);
}

// --- Tempo ---

TEST_F(SequencerTest, ALineLastsTempoPlusOneTicks) {
    for (int tempo : {0, 1, 5, 31}) {
        SCOPED_TRACE(tempo);
        song.tempo = uint16_t(tempo);
        engine.startPlaying(song, 0, true, false);
        interrupts(tempo + 1);
        EXPECT_TRUE(engine.lineStarted);
        EXPECT_EQ(engine.getLine(), 0);
        interrupts(tempo);
        EXPECT_EQ(engine.getLine(), 0);
        interrupt();
        EXPECT_EQ(engine.getLine(), 1);
    }
}

TEST_F(SequencerTest, APatternDelayAddsTempoTicksPerCount) {
    struct Case {
        int tempo;
        int delay;
        int ticks;  // from the line with the delay to the next line
    };
    // The distance is (tempo + 1) + delay x tempo: 1 + 4 x 0 = 1, 2 + 2 x 1 = 4 and 4 + 1 x 3 = 7.
    // At tempo 0 a delay adds nothing.
    for (Case c : {Case{0, 4, 1}, Case{1, 2, 4}, Case{3, 1, 7}}) {
        SCOPED_TRACE(c.tempo);
        // Overwrites the same entry in each round; start() then packs the pattern again.
        entry(0, 0, 0, 0, 0xE, uint8_t(0xE0 | c.delay));
        song.tempo = uint16_t(c.tempo);
        start();
        playLines(1);
        int ticks = 0;
        // The limit turns an engine that never leaves the line into a failed comparison instead of
        // an endless loop.
        while (engine.getLine() == 0 && ticks < 100) {
            interrupt();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST_F(SequencerTest, SetTempoClamps) {
    for (auto [set, expected] : std::vector<std::pair<int, int>>{{-3, 0}, {0, 0}, {17, 17}, {31, 31}, {40, 31}}) {
        engine.setTempo(set);
        EXPECT_EQ(engine.getTempo(), expected) << set;
    }
}

// --- Tracks ---

TEST_F(SequencerTest, TheEntriesOfADisabledTrackAreReadButNotPlayed) {
    entry(0, 0, 1, noteByte(C, 4), 0xF, 0x05);
    entry(0, 0, 2, noteByte(D, 4));
    entry(0, 1, 1, noteByte(E, 4));
    start();
    engine.disableTrack(1);
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{2, 4, 385}}));
    EXPECT_EQ(engine.getTempo(), 0);  // the F05 was lost with its entry
    engine.toggleTrack(1);
    EXPECT_EQ(nextLine(), (std::vector<KeyOn>{{1, 4, 432}}));
}

TEST_F(SequencerTest, DisablingATrackKeysItsNoteOff) {
    entry(0, 0, 4, noteByte(C, 4));
    start();
    playLines(1);
    EXPECT_TRUE(keyedOn(4));
    engine.disableTrack(4);
    EXPECT_FALSE(keyedOn(4));
    engine.enableTrack(4);
    EXPECT_EQ(engine.trackEnabled[4], 1);
}

// --- Damaged songs ---

TEST_F(SequencerTest, OrdersNamingEmptySlotsPlayAsEmptyPatterns) {
    entry(0, 0, 0, noteByte(C, 4));
    setOrders({0, 5, 0});
    start();
    playLines(64 * 2 + 1);
    EXPECT_EQ(engine.getOrder(), 2);
    EXPECT_FALSE(engine.hasSongEnded());
}

// The pattern table has 64 slots: entries 0x40 to 0x7F name patterns that cannot exist, and
// the list ends there as at the end marker.
TEST_F(SequencerTest, OrdersNamingPatternsBeyondTheTableEndTheList) {
    for (uint8_t end : {uint8_t(0x40), uint8_t(0x7F), OrderEnd}) {
        SCOPED_TRACE(int(end));
        setOrders({0, 1, end, 1});
        start(2);
        EXPECT_EQ(engine.getOrder(), 0);  // a start order that ends the list starts at order 0
        playLines(64 + 1);
        EXPECT_EQ(engine.getPattern(), 1);
        playLines(62);
        EXPECT_FALSE(engine.hasSongEnded());
        playLines(1);
        EXPECT_TRUE(engine.hasSongEnded());  // order 1 is the last
        playLines(1);
        EXPECT_EQ(engine.getOrder(), 0);
        EXPECT_EQ(engine.getPattern(), 0);
        EXPECT_EQ(engine.getLine(), 0);
    }
}

TEST_F(SequencerTest, AListThatBeginsWithAMissingPatternStandsStill) {
    setOrders({0x50, 0});
    start();
    playLines(100);
    EXPECT_LT(engine.getPattern(), 0);
    EXPECT_EQ(engine.getLine(), 0);
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(SequencerTest, AnOrderListWithoutEndMarkerWrapsAfterItsLastEntry) {
    // Fills the list directly, since setOrders() would put end markers behind a shorter list.
    song.orders.fill(0);
    start();
    // Goes to the last entry at once; playing up to it would take 127 x 64 lines.
    engine.jumpToOrder(127);
    playLines(64);
    EXPECT_EQ(engine.getOrder(), 127);
    EXPECT_TRUE(engine.hasSongEnded());
    playLines(1);
    EXPECT_EQ(engine.getOrder(), 0);
}

TEST_F(SequencerTest, AnEmptyOrderListStandsStill) {
    setOrders({});
    start();
    playLines(100);
    EXPECT_EQ(engine.getPattern(), -1);
    EXPECT_EQ(engine.getLine(), 0);
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(SequencerTest, AnEntryCutShortByTheEndOfTheDataIsNotPlayed) {
    setPackedPattern(0, {0xF8, noteByte(C, 4), 0});
    start();
    EXPECT_TRUE(nextLine().empty());
    EXPECT_TRUE(nextLine().empty());
}

TEST_F(SequencerTest, RandomBytesAsPatternDataNeverLeaveTheirBlock) {
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        // Lengths run from 0 to 299 bytes, so an empty pattern and ones far too short for 64 lines
        // can occur.
        Bytes bytes(random() % 300);
        for (uint8_t& byte : bytes) byte = uint8_t(random());
        setPackedPattern(0, bytes);
        makePercussive();
        // Odd rounds read the bytes as melodic entries and even rounds as percussive ones, since
        // entry sizes and track counts differ.
        if (round % 2) song.songMode = SongMode::Melodic;
        engine.startPlaying(song, 0, false, false);
        for (int line = 1; line < 64; line += 7) engine.seekLine(line);
        // More than the 64 lines of a pattern, so that playing also crosses its end where no
        // random effect has changed the course.
        playLines(70);
        // The reader may stand one past the last byte, its place when all data has been read, but
        // no further.
        EXPECT_LE(engine.rowReader, song.patterns[0].data + bytes.size());
    }
}

}  // namespace
}  // namespace playbacktest
