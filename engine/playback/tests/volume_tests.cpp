// Faders, the master volume and its fade, track levels, pause and resume, the meters, and the
// display's reading of pattern cells.

#include "engine/playback/tests/playback_test_support.h"

namespace playbacktest {
namespace {

// --- The fader on its own ---

struct FaderCase {
    // In the rows below, speeds up to 11 move by 1 every 12 - speed ticks, and higher ones by
    // speed - 10 on each tick: 0 waits 12 ticks, 10 waits 2, 12 moves by 2 and 15 by 5.
    int speed;
    int from;
    int target;
    std::vector<int> values;  // the value after each clock tick
};

// The last step is cut short at the target: speed 15 goes from 4 to 0, not to -1. A fader that
// starts at its target still takes one active step before it turns idle.
TEST(FaderTest, MovesAtItsSpeedAndStopsAtTheTarget) {
    const FaderCase cases[] = {
        {11, 10, 13, {11, 12, 13}},
        {10, 10, 12, {10, 11, 11, 12}},
        {0, 5, 4, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4}},
        {12, 0, 5, {2, 4, 5}},
        {15, 64, 0, {59, 54, 49, 44, 39, 34, 29, 24, 19, 14, 9, 4, 0}},
        {15, 3, 0, {0}},
        {11, 7, 7, {7}},
    };
    for (const FaderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " from " << c.from << " to " << c.target);
        // State 0 starts the wait from its beginning, so at speed 10 the first tick leaves the
        // value at 10 and the second moves it.
        Fader fader{0, int16_t(c.target), int16_t(c.speed)};
        int16_t value = int16_t(c.from);
        for (size_t tick = 0; tick < c.values.size(); ++tick) {
            // The result is true on a waiting tick too; it tells that the fader was active, not
            // that the value moved.
            EXPECT_TRUE(stepFader(fader, value)) << tick;
            EXPECT_EQ(value, c.values[tick]) << tick;
        }
        EXPECT_EQ(fader.state, FaderIdle);
        EXPECT_FALSE(stepFader(fader, value));
        EXPECT_EQ(value, c.values.back());
    }
}

// --- The master volume ---

class VolumeTest : public PlaybackTest {
protected:
    VolumeTest() {
        // With tempo 0 and the clock part on every interrupt, one interrupt plays one line, which
        // the pause test counts on.
        song.tempo = 0;
        song.ciSpeed = 1;  // the clock part on every interrupt
        entry(0, 0, 0, noteByte(C, 4));
    }
};

TEST_F(VolumeTest, TrackLevelIsTrackTimesSongTimesMasterVolume) {
    start();
    playLines(1);
    struct Case {
        int track, song, master;
        int carrierLevel;  // 63 - (volume - 1) of a carrier at full level; 0xFF at volume 0
    };
    // The volume is the product divided by 4096 and capped at 64: 64 * 32 * 32 gives 16 and level
    // 63 - 15 = 48, while 48 * 96 * 64 gives 72, held to 64, and level 0.
    for (Case c : {Case{64, 64, 64, 0}, Case{32, 64, 64, 32}, Case{64, 32, 32, 48}, Case{48, 96, 64, 0},
                   Case{64, 64, 0, 0xFF}, Case{1, 64, 64, 63}}) {
        SCOPED_TRACE(::testing::Message() << c.track << " " << c.song << " " << c.master);
        engine.trackVolume[0] = int16_t(c.track);
        engine.songVolume = int16_t(c.song);
        engine.masterVolume = int16_t(c.master);
        engine.applyTrackVolume(0);
        EXPECT_EQ(chipRegister(0x43), c.carrierLevel);
        EXPECT_EQ(chipRegister(0x40), c.carrierLevel == 0xFF ? 0xFF : 0x10);  // the modulator kept
    }
}

TEST_F(VolumeTest, AnInstrumentWithOperatorsSideBySideScalesBoth) {
    Instrument additive = testInstrument(0);
    // Bit 0 sends both operators to the output, so the modulator is heard directly and has to
    // follow the volume as well.
    additive.feedbackAlg = 0x01;
    addMelodicInstruments({additive});
    start();
    engine.trackVolume[0] = 32;
    engine.applyTrackVolume(0);
    EXPECT_EQ(chipRegister(0x43), 32);
    // The operator's own loudness, 63 - 16 = 47, is scaled by volume - 1: 31 * 47 / 63 gives 23,
    // so the level is 40.
    EXPECT_EQ(chipRegister(0x40), 63 - 31 * (63 - 0x10) / 63);
}

TEST_F(VolumeTest, SetMasterVolumeClampsAndRewritesEveryTrack) {
    start();
    // The pairs -5, 0 and 64, 100 store the same value twice in a row, so the full rewrite is
    // expected even when the volume does not change.
    for (auto [set, stored] : std::vector<std::pair<int, int>>{{-5, 0}, {0, 0}, {33, 33}, {64, 64}, {100, 64}}) {
        clearLog();
        engine.setMasterVolume(set);
        EXPECT_EQ(engine.getMasterVolume(), stored) << set;
        int carrierWrites = 0;
        for (const RegisterWrite& write : writes())
            if (write.reg >= 0x40 && write.reg <= 0x55) ++carrierWrites;
        EXPECT_EQ(carrierWrites, 9 * 2) << set;  // both level registers of each of the nine tracks
    }
}

TEST_F(VolumeTest, AMasterFadeStepsOncePerClockTickAndEnds) {
    song.ciSpeed = 4;
    start();
    engine.startMasterFade(60, 11);
    EXPECT_FALSE(engine.isMasterFadeIdle());
    // The clock part comes on every fourth interrupt: three leave the volume alone, the fourth
    // takes it to 63, where the carrier level is 63 - 62 = 1.
    interrupts(3);
    EXPECT_EQ(engine.getMasterVolume(), 64);
    interrupt();
    EXPECT_EQ(engine.getMasterVolume(), 63);
    EXPECT_EQ(chipRegister(0x43), 1);
    interrupts(4 * 3);
    EXPECT_EQ(engine.getMasterVolume(), 60);
    EXPECT_TRUE(engine.isMasterFadeIdle());
}

TEST_F(VolumeTest, AMasterFadeStartsOnlyWhilePlayingAndRunning) {
    engine.startMasterFade(0, 8);
    EXPECT_TRUE(engine.isMasterFadeIdle());
    start();
    engine.pausePlaying();
    engine.startMasterFade(0, 8);
    EXPECT_TRUE(engine.isMasterFadeIdle());
    engine.resumePlaying();
    engine.startMasterFade(100, 8);
    // The volume already stands at the clamped target of 64, yet the fade stays active until a
    // clock tick steps it.
    EXPECT_FALSE(engine.isMasterFadeIdle());
    EXPECT_EQ(engine.masterFade.target, 64);
    engine.cancelMasterFade();
    EXPECT_TRUE(engine.isMasterFadeIdle());
}

TEST_F(VolumeTest, ClearingTheSongMakesTheMasterFadeIdleAtSpeedEight) {
    start();
    engine.startMasterFade(0, 15);
    song.releaseStorage();  // frees, then clears
    EXPECT_TRUE(engine.isMasterFadeIdle());
    EXPECT_EQ(engine.masterFade.speed, 8);
}

TEST_F(VolumeTest, StoppingEndsTheSongFadeAndRestoresTheSongVolume) {
    start();
    engine.songVolume = 20;
    engine.songFade.state = 0;
    engine.stopPlaying();
    EXPECT_EQ(engine.songVolume, 64);
    EXPECT_EQ(engine.songFade.state, FaderIdle);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.clockInstalled);
}

// --- Pause and resume ---

TEST_F(VolumeTest, PauseSilencesAndFreezesAndResumeRestores) {
    // A volume other than the usual 64 shows that start() keeps it and that resuming brings back
    // the saved value, not a default.
    engine.setMasterVolume(40);
    start();
    playLines(1);
    engine.pausePlaying();
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(engine.getMasterVolume(), 0);
    EXPECT_EQ(engine.savedMasterVolume, 40);
    EXPECT_EQ(chipRegister(0x43), 0xFF);
    // Zero attack and decay rates, and zero sustain and release below, hold the envelope where it
    // is, so the note can go on after the pause.
    EXPECT_EQ(chipRegister(0x60), 0x00);
    EXPECT_EQ(chipRegister(0x83), 0x00);
    const uint16_t line = engine.getLine();
    interrupts(5);
    EXPECT_EQ(engine.getLine(), line);

    engine.resumePlaying();
    EXPECT_TRUE(engine.running);
    EXPECT_EQ(engine.getMasterVolume(), 40);
    EXPECT_EQ(engine.savedMasterVolume, NoSavedVolume);
    EXPECT_EQ(chipRegister(0x60), 0xF2);
    EXPECT_EQ(chipRegister(0x83), 0x45);
    interrupt();
    EXPECT_EQ(engine.getLine(), line + 1);
}

TEST_F(VolumeTest, ResumeKeepsATrackFrozenByItsEffect) {
    // This effect freezes track 0 by itself, so resuming must leave that track's rates at 0 while
    // it restores the others.
    entry(0, 0, 0, noteByte(C, 4), 0xE, 0x11);
    start();
    playLines(1);
    engine.pausePlaying();
    engine.resumePlaying();
    EXPECT_EQ(chipRegister(0x60), 0x00);
    EXPECT_EQ(chipRegister(0x61), 0xF2);  // track 1 thawed
}

TEST_F(VolumeTest, ResumeWithoutPauseDoesNothing) {
    start();
    clearLog();
    engine.resumePlaying();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.getMasterVolume(), 64);
}

TEST_F(VolumeTest, MetersDropOncePerClockTickWhileRunning) {
    song.ciSpeed = 2;
    song.tempo = 7;
    start();
    playLines(1);
    EXPECT_EQ(engine.getMeterLevel(0), 15);  // the clock part of the note's own interrupt
    engine.pausePlaying();
    interrupts(10);
    EXPECT_EQ(engine.getMeterLevel(0), 15);
    engine.resumePlaying();
    // At ciSpeed 2 two interrupts make one clock tick, hence a single drop.
    interrupts(2);
    EXPECT_EQ(engine.getMeterLevel(0), 14);
}

// --- readCell ---

TEST_F(VolumeTest, ReadCellDecodesMelodicAndPercussionEntries) {
    Bytes pattern(PercussivePatternBytes, 0);
    EXPECT_EQ(engine.readCell(0, 0, pattern.data()).note, 0);  // nothing plays yet

    makePercussive();
    start();
    pattern[entryOffset(true, 5, 2)] = noteByte(Cs, 4);
    pattern[entryOffset(true, 5, 2) + 1] = 0xC;
    pattern[entryOffset(true, 5, 2) + 2] = 0x40;
    // A percussion entry has two bytes, the hit flag with the effect digit and then the parameter;
    // a melodic one has three.
    pattern[entryOffset(true, 7, 9)] = PercussionHit | 0x9;
    pattern[entryOffset(true, 7, 9) + 1] = 0x01;
    const CellContents melodic = engine.readCell(5, 2, pattern.data());
    EXPECT_EQ(melodic.note, Cs);
    EXPECT_EQ(melodic.octave, 4);
    EXPECT_EQ(melodic.effect, 0xC);
    EXPECT_EQ(melodic.param, 0x40);
    const CellContents drum = engine.readCell(7, 9, pattern.data());
    EXPECT_EQ(drum.note, 1);
    EXPECT_EQ(drum.octave, 0xFF);
    EXPECT_EQ(drum.effect, 9);
    EXPECT_EQ(drum.param, 0x01);

    engine.stopPlaying();
    // The cell still holds its note; it reads as empty because playing has ended.
    EXPECT_EQ(engine.readCell(5, 2, pattern.data()).note, 0);
}

}  // namespace
}  // namespace playbacktest
