// Notes and special effects: what each leaves in the chip's registers and in the engine after
// its line and after the ticks that follow.

#include "engine/playback/clock_rate.h"
#include "engine/playback/tests/playback_test_support.h"

#include <optional>
#include <ostream>
#include <string>

namespace playbacktest {
namespace {

// One entry of pattern slot 0, with its fields in the order entry() takes them. The note is a
// whole note byte, 0x14 for C-4 (note 1 in the high digit, octave 4 in the low one); 0 stands for
// an entry without a note.
struct Cell {
    int line;
    int track;
    uint8_t note;
    uint8_t effect;
    uint8_t param;
};

// A register and what it must hold once the run is over. The chip is read at that moment, so a
// value that was written and then overwritten does not show here; for 0xB0 the write counts in
// Details catch that.
struct RegisterValue {
    int reg;
    int value;
};

// A line lasts four ticks (tempo 3); the cases play `lines` lines and then `ticks` more
// interrupts (0..3 stay within the last line). Track 0 plays instrument 0 of testInstrument():
// modulator level 0x10 in register 0x40, carrier level 0 in 0x43, attack/decay 0xF2/0xE3 in
// 0x60/0x63, sustain/release 0x54/0x45 in 0x80/0x83. C-4 is F-number 343 (0x157) in block 4:
// 0xA0 = 0x57, 0xB0 = 0x31 while keyed on.
struct EffectCase {
    // Also becomes part of the GoogleTest name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<Cell> cells;
    // Each line step costs four interrupts, so 2 lines and 3 ticks come to 2 x 4 + 3 = 11. The
    // total has to stay below 16, which the test asserts.
    int lines;
    int ticks;
    std::vector<RegisterValue> registers;
    // What a case may check besides registers. An empty optional is skipped, while a 0 is a real
    // expectation: `.keyOns = 0` demands that the delayed note has not sounded. Designated
    // initialisers must follow the order of declaration, so moving a field here breaks the cases
    // that name it.
    struct Details {
    std::optional<int> trackVolume = {};
    std::optional<int> meter = {};
    std::optional<int> keyOns = {};   // key-on writes to 0xB0
    std::optional<int> keyOffs = {};  // writes to 0xB0 with the key-on bit clear
    std::optional<int> tempo = {};
    // Counted from 1: the low digit of F20 to F2F plus one, so F25 gives 6. Setting it also turns
    // on the check of the timer's divisor.
    std::optional<int> ciSpeed = {};
    std::optional<int> songVolume = {};
    std::optional<int> instrument = {};
    // Handed to the song before the start. With portamento 110 on C-4, three ticks add 0x10 once
    // and leave 0x67 when this is off, or add it three times and leave 0x87 when it is on.
    bool slideEveryTick = false;
    } more = {};
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name;
// without it the parameter would appear as a dump of bytes.
void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.name; }

const uint8_t C4 = noteByte(C, 4);
const uint8_t D4 = noteByte(D, 4);

// At general volume 64 a sounding track of volume v expects 64 - v in 0x43: three slide steps of 2
// leave 58 and so 0x06. At volume 0 both level registers expect 0xFF instead. The meter starts at
// a quarter of the volume, 32 giving 8. A step below C-4 lands in block 3, where the same pitch is
// F-number 686, so 16 down gives 670, or 0x29E: 0x9E in 0xA0 and, with the key held, 0x2E in 0xB0.
const EffectCase effectCases[] = {
    // Notes and volume.
    {"NoteAtFullVolume", {{0, 0, C4, 0, 0}}, 1, 0, {{0xA0, 0x57}, {0xB0, 0x31}, {0x43, 0x00}, {0x40, 0x10}},
     {.trackVolume = 64, .meter = 16, .keyOns = 1}},
    {"SetVolume40WithNote", {{0, 0, noteByte(Cs, 4), 0xC, 0x40}}, 1, 0, {{0xA0, 0x6B}, {0xB0, 0x31}},
     {.trackVolume = 64, .meter = 16}},
    {"SetVolume20WithNote", {{0, 0, noteByte(Cs, 4), 0xC, 0x20}}, 1, 0, {{0x43, 0x20}}, {.trackVolume = 32, .meter = 8}},
    {"SetVolumeAboveFullIsFull", {{0, 0, C4, 0xC, 0x90}}, 1, 0, {{0x43, 0x00}}, {.trackVolume = 64, .meter = 16}},
    {"SetVolumeWithoutNoteLeavesTheMeter", {{0, 0, C4, 0xC, 0x30}, {1, 0, 0, 0xC, 0x20}}, 2, 0, {{0x43, 0x20}},
     {.trackVolume = 32, .meter = 12, .keyOns = 1}},
    {"ANoteWithoutEffectIsAtFullVolumeAgain", {{0, 0, C4, 0xC, 0x20}, {1, 0, D4, 0, 0}}, 2, 0, {{0x43, 0x00}},
     {.trackVolume = 64}},
    {"ReleaseEntry", {{0, 0, C4, 0, 0}, {1, 0, Release, 0, 0}}, 2, 0, {{0xB0, 0x11}}, {.keyOns = 1}},

    // 1, 2: portamento.
    {"PortamentoUpOncePerLine", {{0, 0, C4, 0x1, 0x10}}, 1, 3, {{0xA0, 0x67}, {0xB0, 0x31}}},
    {"PortamentoUpEveryTick", {{0, 0, C4, 0x1, 0x10}}, 1, 3, {{0xA0, 0x87}, {0xB0, 0x31}}, {.slideEveryTick = true}},
    {"PortamentoDownIntoTheBlockBelow", {{0, 0, C4, 0x2, 0x10}}, 1, 1, {{0xA0, 0x9E}, {0xB0, 0x2E}}},
    {"PortamentoEndsWithItsLine", {{0, 0, C4, 0x1, 0x10}}, 2, 3, {{0xA0, 0x67}}},

    // 3: portamento to note.
    {"TiedNoteKeepsVolumeWithoutNewAttack", {{0, 0, C4, 0xC, 0x20}, {1, 0, D4, 0x3, 0}}, 2, 0,
     {{0xA0, 0x81}, {0xB0, 0x31}, {0x43, 0x20}}, {.trackVolume = 32, .keyOns = 2, .keyOffs = 1}},
    {"TieWithoutNoteTiesTheNextNote", {{0, 0, C4, 0, 0}, {1, 0, 0, 0x3, 0}, {2, 0, D4, 0, 0}}, 3, 0,
     {{0xA0, 0x81}}, {.keyOns = 2, .keyOffs = 1}},

    // 4: vibrato.
    {"VibratoFirstTick", {{0, 0, C4, 0x4, 0xF3}}, 1, 1, {{0xA0, 0x5A}, {0xB0, 0x31}}},
    {"VibratoSwingsBelowIntoTheBlockUnder", {{0, 0, C4, 0x4, 0xF3}}, 1, 3, {{0xA0, 0xAB}, {0xB0, 0x2E}}},
    {"VibratoSpeedAndDepth15Moves15", {{0, 0, C4, 0x4, 0xFF}}, 1, 1, {{0xA0, 0x66}}},
    {"VibratoWithoutSpeedStandsStill", {{0, 0, C4, 0x4, 0x03}}, 1, 3, {{0xA0, 0x57}, {0xB0, 0x31}}},
    {"VibratoWithoutDepthStandsStill", {{0, 0, C4, 0x4, 0xF0}}, 1, 3, {{0xA0, 0x57}, {0xB0, 0x31}}},
    {"SlowVibratoMovesOneUnitEveryRateTicks", {{0, 0, C4, 0x4, 0x81}}, 1, 3, {{0xA0, 0x58}}},
    {"VibratoWithoutParameterKeepsItsSetting", {{0, 0, C4, 0x4, 0xF3}, {1, 0, 0, 0x4, 0x00}}, 2, 1,
     {{0xA0, 0x5A}, {0xB0, 0x31}}},

    // A: volume slide.
    {"VolumeSlideDown", {{0, 0, C4, 0xA, 0x02}}, 1, 3, {{0x43, 0x06}}, {.trackVolume = 58}},
    {"VolumeSlideUpStopsAtFull", {{0, 0, C4, 0xC, 0x3E}, {1, 0, 0, 0xA, 0x40}}, 2, 1, {{0x43, 0x00}},
     {.trackVolume = 64}},
    {"VolumeSlideDownStopsAtSilence", {{0, 0, C4, 0xC, 0x02}, {1, 0, 0, 0xA, 0x0F}}, 2, 1,
     {{0x40, 0xFF}, {0x43, 0xFF}}, {.trackVolume = 0}},

    // 8: the replaceable function, EF chooses it.
    {"GeneralVolumeByDefault", {{0, 0, C4, 0x8, 0x20}}, 1, 0, {{0x43, 0x20}}, {.trackVolume = 64, .songVolume = 32}},
    {"GeneralVolumeAboveFullRaisesQuietTracks", {{0, 0, C4, 0xC, 0x20}, {1, 0, 0, 0x8, 0x80}}, 2, 0,
     {{0x43, 0x00}}, {.trackVolume = 32, .songVolume = 128}},
    {"Operator1LevelFine", {{0, 0, C4, 0xE, 0xF1}, {1, 0, 0, 0x8, 0x15}}, 2, 0, {{0x40, 0x15}, {0x43, 0x00}}},
    {"Operator2LevelFine", {{0, 0, C4, 0xE, 0xF2}, {1, 0, 0, 0x8, 0x15}}, 2, 0, {{0x40, 0x10}, {0x43, 0x15}}},
    {"UnusedFunctionsDoNothing", {{0, 0, C4, 0xE, 0xF7}, {1, 0, 0, 0x8, 0x15}}, 2, 0, {{0x40, 0x10}, {0x43, 0x00}},
     {.songVolume = 64}},

    // 9: set instrument.
    {"SetInstrument", {{0, 0, C4, 0x9, 0x01}}, 1, 0,
     {{0x20, 0x22}, {0x23, 0x02}, {0x60, 0xF3}, {0x63, 0xE4}, {0x80, 0x55}, {0x83, 0x46}, {0x40, 0x11}},
     {.instrument = 1}},
    {"SetInstrumentBeyondTheBankProgramsNothing", {{0, 0, C4, 0x9, 0x40}}, 1, 0,
     {{0x60, 0xF2}, {0x40, 0x10}, {0xA0, 0x57}}, {.instrument = 0x40}},

    // E: extended effects.
    {"StopSoundAtOnce", {{0, 0, C4, 0xE, 0x00}}, 1, 0, {{0xB0, 0x11}}, {.keyOns = 1}},
    {"StopSoundAfterThreeTicksStillOnAfterTwo", {{0, 0, C4, 0xE, 0x03}}, 1, 2, {{0xB0, 0x31}}},
    {"StopSoundAfterThreeTicks", {{0, 0, C4, 0xE, 0x03}}, 1, 3, {{0xB0, 0x11}}},
    {"StopSoundUndoesAFreeze", {{0, 0, C4, 0xE, 0x11}, {1, 0, 0, 0xE, 0x00}}, 2, 0,
     {{0x60, 0xF2}, {0x63, 0xE3}, {0xB0, 0x11}}},
    {"FreezeSound", {{0, 0, C4, 0xE, 0x11}}, 1, 0, {{0x60, 0x00}, {0x63, 0x00}, {0x80, 0x00}, {0x83, 0x00}}},
    {"UnfreezeSound", {{0, 0, C4, 0xE, 0x11}, {1, 0, 0, 0xE, 0x10}}, 2, 0,
     {{0x60, 0xF2}, {0x63, 0xE3}, {0x80, 0x54}, {0x83, 0x45}}},
    {"ANewNoteUndoesAFreeze", {{0, 0, C4, 0xE, 0x11}, {1, 0, D4, 0, 0}}, 2, 0, {{0x60, 0xF2}, {0x83, 0x45}}},
    {"ATiedNoteStaysFrozen", {{0, 0, C4, 0xE, 0x11}, {1, 0, D4, 0x3, 0}}, 2, 0, {{0x60, 0x00}, {0x83, 0x00}}},
    {"OtherFreezeValuesDoNothing", {{0, 0, C4, 0xE, 0x12}}, 1, 0, {{0x60, 0xF2}}},
    {"DeepVibrato", {{0, 0, C4, 0xE, 0x81}}, 1, 0, {{0xBD, 0x40}}},
    {"DeepTremolo", {{0, 0, C4, 0xE, 0x82}}, 1, 0, {{0xBD, 0x80}}},
    {"DeepBoth", {{0, 0, C4, 0xE, 0x87}}, 1, 0, {{0xBD, 0xC0}}},
    {"RetriggerEveryThreeTicks", {{0, 0, C4, 0xE, 0x93}}, 1, 3, {{0xA0, 0x57}}, {.keyOns = 2}},
    {"RetriggerEveryTick", {{0, 0, C4, 0xE, 0x91}}, 1, 3, {}, {.keyOns = 4}},
    {"RetriggerWithoutNoteGoesOnWithTheLastValues", {{0, 0, C4, 0xE, 0x92}, {1, 0, 0, 0xE, 0x90}}, 2, 3,
     {{0xA0, 0x57}}, {.meter = 16, .keyOns = 4}},
    {"RetriggerZeroWithNoteIsAPlainNote", {{0, 0, C4, 0xE, 0x90}}, 1, 3, {}, {.keyOns = 1}},
    {"Operator1Level", {{0, 0, C4, 0xE, 0xA5}}, 1, 0, {{0x40, 0x14}, {0x43, 0x00}}},
    {"Operator2Level", {{0, 0, C4, 0xE, 0xB5}}, 1, 0, {{0x40, 0x10}, {0x43, 0x14}}},
    {"DelayedNoteNotAtItsLine", {{0, 0, C4, 0xE, 0xD3}}, 1, 2, {}, {.meter = 0, .keyOns = 0}},
    {"DelayedNoteOnTheThirdTick", {{0, 0, C4, 0xE, 0xD3}}, 1, 3, {{0xA0, 0x57}, {0xB0, 0x31}}, {.meter = 16,
     .keyOns = 1}},
    {"DelayLongerThanTheLineIsCancelled", {{0, 0, C4, 0xE, 0xD5}}, 2, 3, {}, {.keyOns = 0}},
    {"DelayZeroSoundsAtOnce", {{0, 0, C4, 0xE, 0xD0}}, 1, 0, {}, {.keyOns = 1}},
    {"DelayWithoutNoteDoesNothing", {{0, 0, C4, 0, 0}, {1, 0, 0, 0xE, 0xD1}}, 2, 3, {}, {.keyOns = 1}},

    // F: tempo and CI speed.
    {"TempoZero", {{0, 0, 0, 0xF, 0x00}}, 1, 0, {}, {.tempo = 0}},
    {"Tempo31", {{0, 0, 0, 0xF, 0x1F}}, 1, 0, {}, {.tempo = 31}},
    {"CiSpeedOne", {{0, 0, 0, 0xF, 0x20}}, 1, 0, {}, {.tempo = 3, .ciSpeed = 1}},
    {"CiSpeedSix", {{0, 0, 0, 0xF, 0x25}}, 1, 0, {}, {.ciSpeed = 6}},
    {"CiSpeedSixteen", {{0, 0, 0, 0xF, 0x2F}}, 1, 0, {}, {.ciSpeed = 16}},
    {"F30DoesNothing", {{0, 0, 0, 0xF, 0x30}}, 1, 0, {}, {.tempo = 3, .ciSpeed = 16}},
};

class EffectTest : public PlaybackTest, public ::testing::WithParamInterface<EffectCase> {};

// Builds the case's song, runs it by timer interrupts and then compares three sources: the chip's
// registers, the engine's own values and the port log. The CI speed check stays last because it
// runs one more interrupt, which could change what the other checks read.
TEST_P(EffectTest, LeavesItsResult) {
    const EffectCase& c = GetParam();
    song.ciSpeed = 16;  // no meter decay and no fade step within the first 16 interrupts
    song.tempo = 3;
    song.slideEveryTick = c.more.slideEveryTick;
    // All cells go into slot 0, the one pattern in the fixture's order list. They have to be in
    // place before start(), which packs them into the song.
    for (const Cell& cell : c.cells) entry(0, cell.line, cell.track, cell.note, cell.effect, cell.param);
    start();
    playLines(c.lines);
    interrupts(c.ticks);
    // Guards the table itself: a case of four lines would reach the 16th interrupt, where the
    // clock part runs and could lower a meter or move a fade, so it fails here before its values
    // are compared.
    ASSERT_LT(machine.interruptCount(0), 16u);

    for (const RegisterValue& expected : c.registers)
        EXPECT_EQ(chipRegister(expected.reg), expected.value) << "register " << std::hex << expected.reg;
    if (c.more.trackVolume) {
        EXPECT_EQ(engine.getTrackVolume(0), *c.more.trackVolume);
    }
    if (c.more.meter) {
        EXPECT_EQ(engine.getMeterLevel(0), *c.more.meter);
    }
    // Counts writes, not changes of the key bit. A tied note rewrites 0xB0 with the bit still set
    // and so adds a key-on without a key-off, which is why the tie cases expect 2 key-ons and 1
    // key-off while two struck notes would give more key-offs.
    int keyOns = 0, keyOffs = 0;
    for (const RegisterWrite& write : writes())
        if (write.reg == 0xB0) ++(write.value & 0x20 ? keyOns : keyOffs);
    if (c.more.keyOns) {
        EXPECT_EQ(keyOns, *c.more.keyOns);
    }
    if (c.more.keyOffs) {
        EXPECT_EQ(keyOffs, *c.more.keyOffs);
    }
    if (c.more.tempo) {
        EXPECT_EQ(engine.getTempo(), *c.more.tempo);
    }
    if (c.more.songVolume) {
        EXPECT_EQ(engine.songVolume, *c.more.songVolume);
    }
    if (c.more.instrument) {
        EXPECT_EQ(engine.getTrackInstrument(0), *c.more.instrument);
    }
    if (c.more.ciSpeed) {
        EXPECT_EQ(engine.getCiSpeed(), *c.more.ciSpeed);
        interrupt();  // the timer takes the new count with its next period
        // The table gives the high byte of the timer's count, and the low byte is 0. A high byte
        // of 0 makes the whole count 0, which the PC's timer takes as 65536.
        const uint32_t high = CiSpeedDivisorHigh[*c.more.ciSpeed];
        EXPECT_EQ(machine.pit.divisor(), high ? high * 256 : 65536u);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectTest, ::testing::ValuesIn(effectCases),
                         [](const ::testing::TestParamInfo<EffectCase>& param) { return std::string(param.param.name); });

// --- Effects that reach beyond one track or line ---

class EffectSequenceTest : public PlaybackTest {};

// Tempo 0 makes each interrupt a line step, and CI speed 2 makes every second interrupt a clock
// step. The three entries therefore set the fade speed, choose the function of effect 8 and start
// the fade on interrupts 1, 2 and 3.
TEST_F(EffectSequenceTest, SongFadeStepsAtTheClockRateFromItsSpeed) {
    song.ciSpeed = 2;
    song.tempo = 0;
    entry(0, 0, 0, C4, 0xE, 0x5B);  // fade speed 11: one step every clock tick
    entry(0, 1, 0, 0, 0xE, 0xF3);
    entry(0, 2, 0, 0, 0x8, 0x3C);   // fade to 60
    start();
    interrupts(3);
    // The fade was set on interrupt 3, after the clock step of interrupt 2, so the target is known
    // but the volume has not moved.
    EXPECT_EQ(engine.songFade.state, 0);
    EXPECT_EQ(engine.songFade.target, 60);
    EXPECT_EQ(engine.songVolume, 64);
    interrupts(1);  // the clock part runs on every second interrupt
    EXPECT_EQ(engine.songVolume, 63);
    // Clock steps fall on interrupts 6, 8 and 10 and take the volume from 63 to 60, one unit each,
    // where the fade goes idle.
    interrupts(6);
    EXPECT_EQ(engine.songVolume, 60);
    EXPECT_EQ(engine.songFade.state, FaderIdle);
    EXPECT_EQ(chipRegister(0x43), 4);  // 63 - (60 - 1) x 63 / 63
}

TEST_F(EffectSequenceTest, PercussionTracksHitTheirSoundsAndTakeTheirInstruments) {
    makePercussive();
    const PercussionInstrument snare{0x01, 0x02, 0x03, 0x04, 0x01};
    const PercussionInstrument other{0x11, 0x12, 0x13, 0x14, 0x02};
    // The bytes of `snare` and `other` end to end, since addInstruments() takes a bank as raw
    // records; the two structs serve only to name the expected values.
    const std::vector<uint8_t> snares = {0x01, 0x02, 0x03, 0x04, 0x01, 0x11, 0x12, 0x13, 0x14, 0x02};
    addInstruments(InstrumentKind::SnareDrum, snares, 2);
    hit(0, 0, 6, true);
    hit(0, 0, 7, true, 0x9, 0x01);
    hit(0, 1, 10, true);
    song.tempo = 0;
    // The register check that follows runs before the first interrupt, so it shows that the start
    // alone programs instrument 0.
    start();
    // Snare drum: slot 0x14. Instrument 0 from the start, instrument 1 after 901.
    EXPECT_EQ(chipRegister(0x74), snare.attackDecay);
    playLines(1);
    EXPECT_EQ(chipRegister(0x74), other.attackDecay);
    EXPECT_EQ(chipRegister(0x34), other.ampVibEgKsrMulti);
    EXPECT_EQ(engine.getTrackInstrument(7), 1);
    playLines(1);
    EXPECT_EQ(percussionHits(), (std::vector<int>{6, 7, 10}));
    EXPECT_EQ(chipRegister(0xBD), 0x20 | 0x10 | 0x08 | 0x01);
    EXPECT_EQ(engine.getMeterLevel(10), 16);
}

TEST_F(EffectSequenceTest, PortamentoOnTheBassDrumRetunesChannelSix) {
    makePercussive();
    hit(0, 0, 6, true, 0x1, 0x20);
    song.tempo = 1;
    start();
    // The F-number the percussion mode has put into the chip for the bass drum, still there before
    // the first slide step.
    EXPECT_EQ(fNumber(6), 0x100);
    playLines(1);
    // At tempo 1 the line step took two interrupts, and this one is the tick after it, on which
    // the slide makes its step.
    interrupt();
    // The slide works on the driver's frequency shadow of voice 6 (block 1 and F-number 0 after
    // the reset), not on what the percussion mode wrote to the chip.
    EXPECT_EQ(chipRegister(0xA6), 0x20);
    // Block 1 in bits 2 to 4, with the high F-number bits and the key-on bit clear. The 0x20 in
    // 0xA6 is the slide's parameter added to F-number 0.
    EXPECT_EQ(chipRegister(0xB6), 0x04);
}

}  // namespace
}  // namespace playbacktest
