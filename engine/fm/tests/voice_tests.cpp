// Voices and operators in both modes, notes, F-numbers, volume, slides, percussion hits and
// instrument programming, read from the register writes that reached the card.

#include "engine/fm/tests/fm_test_support.h"

#include <array>
#include <functional>

namespace {

using Voices = FmTest;

// A slot is 0x60 plus an offset here. Melodic voices come in groups of three based at 0x00, 0x08,
// 0x10 and 0x18, and the second operator sits 3 above the first: voice 4 is 0x08 + 1 = 0x09, so
// 0x69 and 0x6C. In percussion mode voices 7 to 10 own one slot each, which takes the first
// argument: voice 7 moves to 0x14, the second slot of melodic voice 7.
TEST_F(Voices, OperatorSlotsInBothModes) {
    struct Case {
        bool percussion;
        int voice;
        // Expected writes in order; an empty list means the call has to be ignored, as for the
        // out-of-range voices 11 and -1.
        Writes writes;
    };
    const Case cases[] = {
        {false, 0, {{0x60, 0x11}, {0x63, 0x22}}},  {false, 1, {{0x61, 0x11}, {0x64, 0x22}}},
        {false, 2, {{0x62, 0x11}, {0x65, 0x22}}},  {false, 3, {{0x68, 0x11}, {0x6B, 0x22}}},
        {false, 4, {{0x69, 0x11}, {0x6C, 0x22}}},  {false, 5, {{0x6A, 0x11}, {0x6D, 0x22}}},
        {false, 6, {{0x70, 0x11}, {0x73, 0x22}}},  {false, 7, {{0x71, 0x11}, {0x74, 0x22}}},
        {false, 8, {{0x72, 0x11}, {0x75, 0x22}}},  {false, 9, {{0x78, 0x11}, {0x7B, 0x22}}},
        {false, 10, {{0x79, 0x11}, {0x7C, 0x22}}}, {true, 5, {{0x6A, 0x11}, {0x6D, 0x22}}},
        {true, 6, {{0x70, 0x11}, {0x73, 0x22}}},   {true, 7, {{0x74, 0x11}}},
        {true, 8, {{0x72, 0x11}}},                 {true, 9, {{0x75, 0x11}}},
        {true, 10, {{0x71, 0x11}}},                {true, 11, {}},
        {false, -1, {}},
    };
    for (const Case& c : cases) {
        // Initialises the same chip object again for each case, so one case's mode and shadows
        // must not carry into the next.
        start(c.percussion);
        chip.setAttackDecay(c.voice, 0x11, 0x22);
        EXPECT_EQ(writes(), c.writes) << "voice " << c.voice << " percussion " << c.percussion;
    }
}

// Runs one two-operator voice and one single-slot drum through every setter, so the register base
// is the only thing that may differ in the writes. Only setOperatorLevels may change the stored
// levels; writeOperatorLevels reaches the same registers but leaves the shadow as it was, which
// volume scaling depends on.
TEST_F(Voices, EachOperatorSetterWritesItsRegisterGroup) {
    using Setter = void (FmChip::*)(int, int, int);
    struct Case {
        const char* name;
        Setter setter;
        int base;
        // True when the setter also records its values in operatorLevel.
        bool keepsLevels;
    };
    const Case cases[] = {
        {"setOperatorCharacter", &FmChip::setOperatorCharacter, 0x20, false},
        {"setOperatorLevels", &FmChip::setOperatorLevels, 0x40, true},
        {"writeOperatorLevels", &FmChip::writeOperatorLevels, 0x40, false},
        {"setAttackDecay", &FmChip::setAttackDecay, 0x60, false},
        {"setSustainRelease", &FmChip::setSustainRelease, 0x80, false},
        {"setWaveforms", &FmChip::setWaveforms, 0xE0, false},
    };
    for (const Case& c : cases) {
        start(true);
        // Four distinct seeds, so that a setter touching the wrong voice or operator shows up in
        // the comparisons below.
        chip.voices[4].operatorLevel = {0x01, 0x02};
        chip.voices[8].operatorLevel = {0x03, 0x04};
        (chip.*c.setter)(4, 0x15, 0x2A);
        (chip.*c.setter)(8, 0x31, 0x3F);  // tom-tom: one slot, the second value unused
        EXPECT_EQ(writes(), (Writes{{c.base + 0x09, 0x15}, {c.base + 0x0C, 0x2A}, {c.base + 0x12, 0x31}})) << c.name;
        // The exact bytes were compared above; this only shows that the chip took them. All three
        // values have nonzero low two bits, the width of the OPL2 waveform field, so the check
        // also works for the 0xE0 group.
        for (int reg : {c.base + 0x09, c.base + 0x0C, c.base + 0x12}) EXPECT_NE(chipRegister(reg), 0) << c.name;
        std::array<uint16_t, 2> level4 = c.keepsLevels ? std::array<uint16_t, 2>{0x15, 0x2A} : std::array<uint16_t, 2>{0x01, 0x02};
        // A drum's unused second value must not be stored either: level 0x04 stays while the first
        // becomes 0x31.
        std::array<uint16_t, 2> level8 = c.keepsLevels ? std::array<uint16_t, 2>{0x31, 0x04} : std::array<uint16_t, 2>{0x03, 0x04};
        EXPECT_EQ(chip.voices[4].operatorLevel, level4) << c.name;
        EXPECT_EQ(chip.voices[8].operatorLevel, level8) << c.name;
    }
}

TEST_F(Voices, OperatorLevelReadsTheStoredLevels) {
    start();
    // Both bytes have key-scale bits set above the 6-bit total level, so the getter has to return
    // the whole byte.
    chip.setOperatorLevels(3, 0x4A, 0x8B);
    EXPECT_EQ(chip.operatorLevel(3, 1), 0x4A);
    EXPECT_EQ(chip.operatorLevel(3, 2), 0x8B);
    EXPECT_EQ(chip.operatorLevel(3, 0), 0x4A) << "anything but 2 is operator 1";
    EXPECT_EQ(chip.operatorLevel(3, 3), 0x4A);
}

// The limit differs by register. With percussion on, feedback and notes work for voice 5 but not
// for the bass drum, the high frequency byte is still written for voice 6, and the low byte for
// voices 9 and 10 as well.
TEST_F(Voices, ChannelRegistersSkipTheDrumsInPercussionMode) {
    struct Case {
        const char* what;
        bool percussion;
        std::function<void(FmChip&)> call;
        Writes writes;
    };
    // The melodic note-off expects 0x04 because a fresh voice's shadow holds block 1 with the
    // key-on bit clear.
    const Case cases[] = {
        {"feedback, voice 5", true, [](FmChip& c) { c.setFeedbackConnection(5, 0x0E); }, {{0xC5, 0x0E}}},
        {"feedback, bass drum", true, [](FmChip& c) { c.setFeedbackConnection(6, 0x0E); }, {}},
        {"feedback, voice 8 melodic", false, [](FmChip& c) { c.setFeedbackConnection(8, 0x0E); }, {{0xC8, 0x0E}}},
        {"high, bass drum", true, [](FmChip& c) { c.writeFrequencyHigh(6, 0x2A); }, {{0xB6, 0x2A}}},
        {"high, snare drum", true, [](FmChip& c) { c.writeFrequencyHigh(7, 0x2A); }, {}},
        {"high, hi-hat", true, [](FmChip& c) { c.writeFrequencyHigh(10, 0x2A); }, {}},
        {"high, voice 7 melodic", false, [](FmChip& c) { c.writeFrequencyHigh(7, 0x2A); }, {{0xB7, 0x2A}}},
        {"low, top cymbal", true, [](FmChip& c) { c.writeFrequencyLow(9, 0x55); }, {{0xA9, 0x55}}},
        {"low, hi-hat", true, [](FmChip& c) { c.writeFrequencyLow(10, 0x55); }, {{0xAA, 0x55}}},
        {"note on, bass drum", true, [](FmChip& c) { c.noteOn(6, 4, 577); }, {}},
        {"note on, hi-hat", true, [](FmChip& c) { c.noteOn(10, 4, 577); }, {}},
        {"note off, bass drum", true, [](FmChip& c) { c.noteOff(6); }, {}},
        {"note off, voice 8 melodic", false, [](FmChip& c) { c.noteOff(8); }, {{0xB8, 0x04}}},
    };
    for (const Case& c : cases) {
        // Melodic cases follow percussion ones, so initialise has to bring the driver back to
        // melodic mode.
        start(c.percussion);
        c.call(chip);
        EXPECT_EQ(writes(), c.writes) << c.what;
    }
}

TEST_F(Voices, NoteOnReleasesTheOldNoteFirstWhenAsked) {
    start();
    chip.noteOn(2, 4, 577);  // 0x241
    // Key-off first, with the reset shadow 0x04, then the low byte, then key-on 0x20 | 4 << 2 | 2
    // = 0x32. The high byte goes last because it carries the key-on bit, so the note starts with
    // its full F-number in place.
    EXPECT_EQ(writes(), (Writes{{0xB2, 0x04}, {0xA2, 0x41}, {0xB2, 0x32}}));
    EXPECT_EQ(chip.voices[2].frequencyHigh, 0x32);
    EXPECT_EQ(chip.voices[2].frequencyLow, 0x41);

    log.clear();
    chip.noteOn(2, 5, 0x158);
    // The first write is the old 0x32 without 0x20, so the release keeps the old pitch; the new
    // high byte is 0x20 | 5 << 2 | 1 = 0x35.
    EXPECT_EQ(writes(), (Writes{{0xB2, 0x12}, {0xA2, 0x58}, {0xB2, 0x35}})) << "key-off at the old frequency";

    log.clear();
    chip.setKeyOffBeforeNote(2, 2);  // bit 0 only: clear
    chip.noteOn(2, 3, 0x1C2);
    // The key bit stays set from the previous note, so the chip sees no off-to-on change and only
    // the pitch moves.
    EXPECT_EQ(writes(), (Writes{{0xA2, 0xC2}, {0xB2, 0x2D}})) << "legato: no new attack";
    EXPECT_EQ(chipRegister(0xA2), 0xC2);
    EXPECT_EQ(chipRegister(0xB2), 0x2D);

    log.clear();
    chip.noteOff(2);
    // 0x2D without the key bit: block and F-number stay, so the release phase sounds at the same
    // pitch.
    EXPECT_EQ(writes(), (Writes{{0xB2, 0x0D}}));
    EXPECT_EQ(chip.voices[2].frequencyHigh, 0x0D);
}

TEST_F(Voices, PercussionModeLeavesTheDrumShadowsAlone) {
    // The shadows must still hold the 4 that reset left; a changed shadow would alter the bytes
    // that later slides on the drums write.
    start(true);
    chip.noteOn(7, 4, 577);
    chip.noteOff(6);
    EXPECT_EQ(chip.voices[7].frequencyHigh, 4);
    EXPECT_EQ(chip.voices[6].frequencyHigh, 4);
    EXPECT_TRUE(writes().empty());
}

// The offset is the note's step * finetune / 19 in integer arithmetic, added to the table value.
// Notes outside 1-12 give 0.
TEST(NoteFrequency, TableAndFinetune) {
    struct Case {
        int note;
        int8_t finetune;
        uint16_t fNumber;
    };
    // The extremes of int8_t go beyond a whole step without clamping: note 12 has step 36, and 36
    // * 127 / 19 = 240 gives 647 + 240 = 887; note 1 has step 19, so -128 gives 343 - 128 = 215.
    const Case cases[] = {
        {1, 0, 343},  {2, 0, 363},   {12, 0, 647},  {10, 0, 577},
        {1, -19, 324}, {10, -19, 544}, {9, 19, 574},  {12, 19, 683},  // a whole step each way
        {4, 10, 420}, {4, -10, 396},                                  // 230 / 19, truncated toward zero
        {10, 1, 578}, {10, -1, 576},                                  // 33 / 19 and -33 / 19 both give 1 step
        {12, 127, 887}, {1, -128, 215},
        {0, 0, 0},    {13, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FmChip::noteFrequency(c.note, c.finetune), c.fNumber) << "note " << c.note << " finetune " << int(c.finetune);
}

// Volume 1-64 becomes 0-63 steps applied to 63 minus the total level, with the key-scale bits
// kept. For volume 33 operator 1 has 63 - 18 = 45, 32 * 45 / 63 = 22, 63 - 22 = 41 = 0x29, and
// with 0x40 that is 0x69.
TEST_F(Voices, VolumeScalesTheStoredLevels) {
    // Operator 1: key-scale level 1, total level 18; operator 2: key-scale level 2, total level 10.
    struct Case {
        int volume;
        int both1, both2;      // setVolume
        int carrier1, carrier2;  // setCarrierVolume
    };
    // Volume 1 is total level 63 with the key-scale bits preserved; volume 0 and below write 0xFF
    // to both operators, even through setCarrierVolume, which otherwise leaves operator 1 at 0x52.
    const Case cases[] = {
        {64, 0x52, 0x8A, 0x52, 0x8A},   {65, 0x52, 0x8A, 0x52, 0x8A}, {1000, 0x52, 0x8A, 0x52, 0x8A},
        {1, 0x7F, 0xBF, 0x52, 0xBF},    {33, 0x69, 0xA5, 0x52, 0xA5}, {0, 0xFF, 0xFF, 0xFF, 0xFF},
        {-3, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        start();
        chip.setOperatorLevels(4, 0x52, 0x8A);
        log.clear();
        chip.setVolume(4, c.volume);
        // Runs after setVolume on purpose of the result: it must scale from the stored 0x8A, not
        // from the level just written.
        chip.setCarrierVolume(4, c.volume);
        EXPECT_EQ(writes(), (Writes{{0x49, c.both1}, {0x4C, c.both2}, {0x49, c.carrier1}, {0x4C, c.carrier2}}))
            << "volume " << c.volume;
        EXPECT_EQ(chip.voices[4].operatorLevel, (std::array<uint16_t, 2>{0x52, 0x8A})) << "the instrument stays the reference";
    }
}

TEST_F(Voices, VolumeOfASingleSlotDrum) {
    start(true);
    chip.setOperatorLevels(9, 0x4A, 0);
    log.clear();
    chip.setVolume(9, 1);
    // Full volume after the quietest must give 0x4A back, which works only if scaling starts from
    // the stored level.
    chip.setVolume(9, 64);
    chip.setVolume(9, 0);
    EXPECT_EQ(writes(), (Writes{{0x55, 0x7F}, {0x55, 0x4A}, {0x55, 0xFF}}));
}

// The F-number range of a block is 343 to 686. Past 686 a slide up subtracts 343 and raises the
// block; below 343 a slide down adds 343 and lowers it. So 680 + 10 = 690 becomes 347 in block 5,
// and 350 - 10 = 340 becomes 683 in block 3.
TEST_F(Voices, SlidesCarryAcrossBlocks) {
    struct Case {
        bool up;
        int block, fNumber, delta;
        int endBlock, endFNumber;
    };
    // The limits themselves do not carry: 676 + 10 = 686 and 353 - 10 = 343 stay in block 4. At
    // blocks 7 and 0 there is no carry, and the F-number stops at 1023 and 0.
    const Case cases[] = {
        {true, 4, 680, 10, 5, 347},  {true, 4, 400, 10, 4, 410},  {true, 4, 686, 1, 5, 344},
        {true, 4, 676, 10, 4, 686},  {true, 0, 680, 20, 1, 357},
        {false, 4, 350, 10, 3, 683}, {false, 4, 353, 10, 4, 343}, {false, 4, 343, 1, 3, 685},
        {false, 4, 600, 10, 4, 590}, {false, 7, 300, 10, 6, 633},
        // The block is held within 0-7.
        {true, 7, 680, 10, 7, 690},  {true, 7, 1020, 10, 7, 1023},
        {false, 0, 350, 10, 0, 340}, {false, 0, 5, 10, 0, 0},
    };
    for (const Case& c : cases) {
        // A slide must preserve the key bit both ways, neither releasing a held note nor
        // restarting a released one.
        for (bool keyOn : {true, false}) {
            start();
            chip.noteOn(1, c.block, c.fNumber);
            if (!keyOn) chip.noteOff(1);
            log.clear();
            if (c.up)
                chip.slideUp(1, c.delta);
            else
                chip.slideDown(1, c.delta);
            // For 347 in block 5 with the key on this is 0x20 | 0x14 | 0x01 = 0x35, with low byte
            // 0x5B.
            int high = (keyOn ? 0x20 : 0) | c.endBlock << 2 | c.endFNumber >> 8;
            EXPECT_EQ(writes(), (Writes{{0xB1, high}, {0xA1, c.endFNumber & 0xFF}}))
                << (c.up ? "up" : "down") << " from " << c.fNumber << " in block " << c.block << " key " << keyOn;
            EXPECT_EQ(chip.voices[1].frequencyHigh, high);
            EXPECT_EQ(chip.voices[1].frequencyLow, c.endFNumber & 0xFF);
        }
    }
}

// Carrying by adding and subtracting the same 343 loses nothing, so equal slides up and down
// cancel exactly. Up: 679, 682, 685, then 688 - 343 = 345 in block 5. Down: 342 + 343 = 685 in
// block 4, then 682, 679, 676.
TEST_F(Voices, VibratoAcrossABlockBoundaryComesBack) {
    start();
    chip.noteOn(0, 4, 676);
    for (int i = 0; i < 4; ++i) chip.slideUp(0, 3);
    EXPECT_EQ(chip.voices[0].frequencyHigh, 0x20 | 5 << 2 | 1);
    for (int i = 0; i < 4; ++i) chip.slideDown(0, 3);
    EXPECT_EQ(chip.voices[0].frequencyHigh, 0x20 | 4 << 2 | 2);
    EXPECT_EQ(chip.voices[0].frequencyLow, 676 & 0xFF);
}

TEST_F(Voices, SlidesOnTheDrums) {
    start(true);
    // With the reset high byte 0x04 this makes F-number 0x010 in block 1, so one step up gives
    // 0x11 without a carry.
    chip.voices[6].frequencyLow = 0x10;
    chip.slideUp(6, 1);
    chip.slideUp(7, 1);
    chip.slideDown(9, 1);
    // Voices 6-10 keep the shadow reset left (block 1); voices 7 and 9 write only the low byte.
    const int low7 = chip.voices[7].frequencyLow, low9 = chip.voices[9].frequencyLow;
    // The low bytes of voices 7 and 9 are compared with the shadow after the slide, so this checks
    // that register and shadow agree, not how far they moved.
    EXPECT_EQ(writes(), (Writes{{0xB6, 0x04}, {0xA6, 0x11}, {0xA7, low7}, {0xA9, low9}}));
}

// Each hit writes 0xBD twice, first without the struck drum's bit and then with it, because a drum
// restarts only when its bit goes from 0 to 1. Bit 0x20 is percussion mode and stays set
// throughout.
TEST_F(Voices, PercussionHitsKeyOffThenOn) {
    start(true);
    chip.hitPercussion(0x10);  // bass drum
    chip.hitPercussion(0x08);  // snare drum: the bass drum stays keyed
    chip.hitPercussion(0x08);  // again: retriggered
    EXPECT_EQ(writes(), (Writes{{0xBD, 0x20}, {0xBD, 0x30}, {0xBD, 0x30}, {0xBD, 0x38}, {0xBD, 0x30}, {0xBD, 0x38}}));
    EXPECT_EQ(chip.percussionKeys, 0x18);
    EXPECT_EQ(chipRegister(0xBD), 0x38);

    log.clear();
    chip.setDepth(2);          // keys off in the chip, kept in percussionKeys
    chip.hitPercussion(0x01);  // hi-hat: keys the bass and snare drum on again
    // The depth write is 0x80 | 0x20 with no drum bits. The hit then writes the remembered 0x18
    // with its own bit clear, 0xB8, and finally 0xB9.
    EXPECT_EQ(writes(), (Writes{{0xBD, 0xA0}, {0xBD, 0xB8}, {0xBD, 0xB9}}));
    EXPECT_EQ(chip.percussionKeys, 0x19);

    log.clear();
    chip.reset();
    // Drops the writes made by reset itself. The 0xA0 below shows that reset forgets the drum keys
    // but keeps depth and percussion mode.
    log.clear();
    chip.hitPercussion(0x04);  // tom-tom, after reset: alone
    EXPECT_EQ(writes(), (Writes{{0xBD, 0xA0}, {0xBD, 0xA4}}));
    EXPECT_EQ(chip.percussionKeys, 0x04);
}

// Pins the order of the writes as well as the values: character, attack/decay, sustain/release,
// feedback where there is one, waveform, and the levels last. The level comes second in the
// records, so it is easy to mix up with attack/decay.
TEST_F(Voices, ProgramInstrumentInTheRecordsLayout) {
    const Instrument piano{{0x21, 0x31}, {0x4F, 0x05}, {0xF2, 0xF3}, {0x54, 0x65}, 0x0B, {0x01, 0x02}, -5};
    const BassDrumInstrument bass{{0x01, 0x02}, {0x0B, 0x40}, {0xA8, 0xD6}, {0x4C, 0x4F}, {0x00, 0x01}};
    const PercussionInstrument snare{0x0C, 0x0D, 0xF8, 0xB5, 0x02};
    const PercussionInstrument hiHat{0x01, 0x1E, 0xF6, 0x17, 0x03};

    start();
    // The record's last field, -5, must not reach any register.
    chip.programInstrument(4, piano);
    EXPECT_EQ(writes(), (Writes{{0x29, 0x21}, {0x2C, 0x31}, {0x69, 0xF2}, {0x6C, 0xF3}, {0x89, 0x54}, {0x8C, 0x65},
                                {0xC4, 0x0B}, {0xE9, 0x01}, {0xEC, 0x02}, {0x49, 0x4F}, {0x4C, 0x05}}));
    EXPECT_EQ(chip.voices[4].operatorLevel, (std::array<uint16_t, 2>{0x4F, 0x05}));

    start(true);
    chip.programInstrument(6, bass);
    chip.programInstrument(7, snare);
    chip.programInstrument(10, hiHat);
    EXPECT_EQ(writes(), (Writes{{0x30, 0x01}, {0x33, 0x02}, {0x70, 0xA8}, {0x73, 0xD6}, {0x90, 0x4C}, {0x93, 0x4F},
                                {0xF0, 0x00}, {0xF3, 0x01}, {0x50, 0x0B}, {0x53, 0x40},
                                {0x34, 0x0C}, {0x74, 0xF8}, {0x94, 0xB5}, {0xF4, 0x02}, {0x54, 0x0D},
                                {0x31, 0x01}, {0x71, 0xF6}, {0x91, 0x17}, {0xF1, 0x03}, {0x51, 0x1E}}));
    EXPECT_EQ(chip.voices[6].operatorLevel, (std::array<uint16_t, 2>{0x0B, 0x40}));
    // A single-slot drum has one level; the second stored level ends up 0.
    EXPECT_EQ(chip.voices[7].operatorLevel, (std::array<uint16_t, 2>{0x0D, 0}));
    EXPECT_EQ(chipRegister(0x53), 0x40);
    EXPECT_EQ(chipRegister(0x74), 0xF8);
    EXPECT_EQ(chipRegister(0xC6), 0x00) << "the bass drum has no feedback byte";
}

}  // namespace
