// Register writes, detection, reset, initialisation and the rhythm register, read from the port
// log of the emulated PC and from the chip's register file.

#include "engine/fm/tests/fm_test_support.h"

#include "platform/pc/clock.h"
#include "platform/pc/port_bus.h"

#include <cstdint>
#include <vector>

namespace {

constexpr pc::Ticks WriteTicks = 43 * pc::TicksPerPortAccess;  // 2 outputs, 41 status reads

using ChipAccess = FmTest;

TEST_F(ChipAccess, WriteRegisterSpacesIndexAndDataByStatusReads) {
    start();
    pc::Ticks before = machine.now();
    // 0x1A0 is cut to register 0xA0 and 0x155 to the value 0x55, as the checks below expect.
    chip.writeRegister(0x1A0, 0x155);  // only the low 8 bits count

    // One index output, 6 reads, one data output and 35 reads make 43 accesses.
    ASSERT_EQ(log.size(), 43u);
    std::vector<int> statusReads;
    int reads = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        const pc::PortAccess& access = log[i];
        // Outputs and reads take the same time and nothing else moves the clock in between, so
        // access i starts exactly i access times after the first.
        EXPECT_EQ(access.time, before + i * pc::TicksPerPortAccess) << "access " << i;
        if (access.write) {
            // Notes how many reads came since the previous output: 0 before the index, 6 before
            // the value. The push after the loop adds the 35 reads that follow the value.
            statusReads.push_back(reads);
            reads = 0;
        } else {
            EXPECT_EQ(access.port, 0x388) << "status reads come from the index port";
            ++reads;
        }
    }
    statusReads.push_back(reads);
    EXPECT_EQ(statusReads, (std::vector<int>{0, 6, 35}));
    EXPECT_EQ(log.front().port, 0x388);
    EXPECT_EQ(log.front().value, 0xA0);
    // Entry 0 is the index output and entries 1 to 6 are its delay reads, so the data output is
    // entry 7.
    EXPECT_EQ(log[7].port, 0x389);
    EXPECT_EQ(log[7].value, 0x55);
    EXPECT_EQ(machine.now() - before, WriteTicks);
    EXPECT_EQ(chipRegister(0xA0), 0x55);
}

TEST_F(ChipAccess, NothingReachesThePortsBeforeInitialise) {
    chip.writeRegister(0x20, 0x01);
    // indexPort is still 0, so each writeRegister call returns at once. reset and noteOn still
    // change the shadows, but no port is touched.
    chip.reset();
    chip.noteOn(0, 4, 577);
    EXPECT_TRUE(log.empty());
}

// Interrupts come only at wait points, and writeRegister has none: a clock interrupt that falls
// due in the middle of a write waits until the program reaches one.
TEST_F(ChipAccess, ClockInterruptNeverSplitsAWrite) {
    start();
    struct Hook {
        static void clock(void* driver) {
            static_cast<FmChip*>(driver)->writeRegister(0xA1, 0x77);
            // End-of-interrupt command to the PC's interrupt controller; without it the controller
            // would hold back further clock interrupts.
            pc::outp(0x20, 0x20);
        }
    };
    pc::setVector(8, {&Hook::clock, &chip});
    machine.pit.start(10, machine.now());  // expires every 120 ticks, several times within one write

    chip.writeRegister(0xA0, 0x33);
    // The timer has run out several times by now, yet no interrupt was taken, and the log holds
    // the main program's write alone.
    EXPECT_EQ(machine.interruptCount(0), 0u);
    EXPECT_EQ(writes(), (Writes{{0xA0, 0x33}}));

    // The target is the present moment, so no time passes; the call just gives the pending
    // interrupt its chance to run.
    machine.advanceTo(machine.now());  // where the program would take the interrupt
    EXPECT_GE(machine.interruptCount(0), 1u);
    // The interrupted program's write comes first and whole, the handler's after it. Were the pair
    // split, the handler's index 0xA1 would also receive the value 0x33.
    EXPECT_EQ(writes().front(), (RegisterWrite{0xA0, 0x33}));
    EXPECT_EQ(writes().back(), (RegisterWrite{0xA1, 0x77}));
}

TEST_F(ChipAccess, DetectFindsTheCardByTimer1AndStopsTheTimers) {
    ASSERT_TRUE(chip.initialise());
    // initialise has run detect and reset itself; clearing the log leaves the six writes of the
    // second detect to compare.
    log.clear();
    ASSERT_TRUE(chip.detect());

    Writes timerWrites = writes();
    EXPECT_EQ(timerWrites, (Writes{{0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF}, {0x04, 0x21}, {0x04, 0x60}, {0x04, 0x80}}));

    // The second status is the last read before the write that stops the timer; it comes well
    // after the timer's 80 us and shows the timer 1 flag with the interrupt bit.
    pc::Ticks started = 0;
    const pc::PortAccess* secondStatus = nullptr;
    int dataWrites = 0;
    for (const pc::PortAccess& access : log) {
        // The fourth value written is 0x21, which starts timer 1. The count goes up for data port
        // outputs alone, because the tests before it must hold first.
        if (access.write && access.port == 0x389 && ++dataWrites == 4) started = access.time;
        // The next index output belongs to the write that masks the timers, so secondStatus stays
        // at the last read before it.
        if (access.write && access.port == 0x388 && dataWrites == 4) break;
        if (!access.write) secondStatus = &access;
    }
    ASSERT_NE(secondStatus, nullptr);
    EXPECT_EQ(secondStatus->value & 0xE0, 0xC0);
    EXPECT_GE(secondStatus->time - started, pc::CrystalHz * 80 / 1'000'000);

    // 2000 samples last far longer than one run of timer 1 at count 0xFF, so a timer left running
    // unmasked would have raised its flag again.
    machine.runSamples(nullptr, 2000);
    EXPECT_EQ(pc::inp(0x388) & 0xE0, 0) << "timers stopped, flags clear";
}

// The timer's 80 us steps follow the chip's own sample rhythm, not the start of the test: the
// wait must cover every phase, also after the chip has rendered ahead of the program.
TEST_F(ChipAccess, DetectWhateverTheTimersPhase) {
    machine.runSamples(nullptr, 30000);
    ASSERT_TRUE(chip.initialise());
    // Four samples of the chip are about one 80 us timer step. Each shift is added to the time the
    // previous detect ended, so the starting points spread over the phases of the step.
    for (pc::Ticks shift = 0; shift < 4 * pc::TicksPerSample; shift += 37) {
        machine.advanceTo(machine.now() + shift);
        EXPECT_TRUE(chip.detect()) << "shifted by " << shift;
    }
}

class NoCard : public FmTest {
protected:
    // The tests below count on no chip answering at the ports until one of them attaches a card of
    // its own.
    NoCard() : FmTest(false) {}
};

TEST_F(NoCard, InitialiseFailsAndWritesNothingButTheTimerTest) {
    // Levels other than the defaults, so that the zeros checked below must come from initialise,
    // even though it fails.
    chip.voices[3].operatorLevel = {0x11, 0x22};
    EXPECT_FALSE(chip.initialise());
    EXPECT_EQ(writes().size(), 6u) << "the timer test only, no reset";
    for (const pc::PortAccess& access : log) EXPECT_TRUE(access.port == 0x388 || access.port == 0x389);
    // The defaults are set before the test.
    EXPECT_EQ(chip.indexPort, 0x388);
    EXPECT_EQ(chip.voices[3].operatorLevel, (std::array<uint16_t, 2>{0, 0}));
    EXPECT_TRUE(chip.voices[3].keyOffBeforeNote);
    // The ports are set by now, so this call really reads the bus and fails on the status values,
    // not for lack of an address.
    EXPECT_FALSE(chip.detect());
}

// A card whose status port answers `idle` until timer 1 is started and `running` while it runs.
class ScriptedCard final : public pc::PortDevice {
public:
    ScriptedCard(uint8_t idle, uint8_t running) : idle_(idle), running_(running) {}
    uint8_t readPort(uint16_t port, pc::Ticks) override {
        // Just the index port gives a status; the data port reads as 0xFF.
        if (port != 0x388) return 0xFF;
        return started_ ? running_ : idle_;
    }
    // Follows the writes of detect: 0x60 has bit 0 clear and stops the timer, 0x80 is a flag reset
    // and leaves the state alone, 0x21 starts it. The last 0x60 stops it again.
    void writePort(uint16_t port, uint8_t value, pc::Ticks) override {
        if (port == 0x388) index_ = value;
        else if (index_ == 0x04 && !(value & 0x80)) started_ = value & 1;
    }

private:
    uint8_t idle_, running_;
    uint8_t index_ = 0;
    bool started_ = false;
};

TEST_F(NoCard, DetectTestsBothStatusValues) {
    struct Case {
        const char* what;
        uint8_t idle, running;
        bool found;
    };
    // Only the top three bits decide: 0x06 counts as 0 and 0xC6 as 0xC0, so that card is found.
    // 0xFF gives 0xE0 already at the first status and fails there.
    const Case cases[] = {
        {"a chip", 0x00, 0xC0, true},
        {"a chip with its low status bits set", 0x06, 0xC6, true},
        {"nothing at the port", 0xFF, 0xFF, false},
        {"a timer that never runs out", 0x00, 0x00, false},
        {"a flag up before the start", 0x80, 0xC0, false},
        {"timer 2 flagged as well", 0x00, 0xE0, false},
        {"the timer flag without the interrupt bit", 0x00, 0x40, false},
    };
    for (const Case& c : cases) {
        // A new card per case starts with its timer stopped. The registration is declared after
        // the card and so is destroyed before it, while the card still exists.
        ScriptedCard card(c.idle, c.running);
        pc::PortRegistration registration = machine.ports.attach(0x388, 0x389, card);
        EXPECT_EQ(chip.initialise(), c.found) << c.what;
    }
}

// What reset must write, in order: for each voice both attack/decay, both sustain/release and
// both levels; the key-on registers; every register cleared; waveform select on.
Writes expectedReset(bool percussion, int depthBits) {
    struct Slots {
        int count, first, second;
    };
    // The slots are written out instead of taken from operatorSlots, so an error in that function
    // shows up as a difference.
    const Slots melodic[11] = {{2, 0x00, 0x03}, {2, 0x01, 0x04}, {2, 0x02, 0x05}, {2, 0x08, 0x0B},
                               {2, 0x09, 0x0C}, {2, 0x0A, 0x0D}, {2, 0x10, 0x13}, {2, 0x11, 0x14},
                               {2, 0x12, 0x15}, {2, 0x18, 0x1B}, {2, 0x19, 0x1C}};
    const Slots drums[4] = {{1, 0x14, 0}, {1, 0x12, 0}, {1, 0x15, 0}, {1, 0x11, 0}};
    Writes result;
    for (int voice = 0; voice < 11; ++voice) {
        // Voices 7 to 10 take entries 0 to 3 of the drum table in percussion mode; voice 6 keeps
        // its two melodic slots.
        Slots slots = percussion && voice >= 7 ? drums[voice - 7] : melodic[voice];
        for (auto [base, value] : {std::pair{0x60, 0xFF}, {0x80, 0x0F}, {0x40, 0xFF}}) {
            result.push_back({base + slots.first, value});
            if (slots.count == 2) result.push_back({base + slots.second, value});
        }
    }
    for (int reg = 0xB0; reg <= 0xB8; ++reg) result.push_back({reg, 0x1F});
    // This range takes in 0xBD, so percussion mode is lost on the chip here and has to be written
    // again at the end.
    for (int reg = 0x01; reg <= 0xDF; ++reg) result.push_back({reg, 0});
    result.push_back({0x01, 0x20});
    for (int reg = 0xE0; reg <= 0xFF; ++reg) result.push_back({reg, 0});
    if (percussion) {
        for (int channel = 6; channel <= 8; ++channel) {
            result.push_back({0xB0 + channel, 0x01});
            result.push_back({0xA0 + channel, 0x00});
        }
        result.push_back({0xBD, 0x20 + depthBits});
    }
    return result;
}

TEST_F(ChipAccess, ResetWritesEveryRegisterInOrder) {
    struct Case {
        bool percussion;
        int depth;
        size_t writeCount;
    };
    // Melodic: 66 operator writes, 9 key-offs, 223 clears up to 0xDF, 1 waveform select and 32
    // clears from 0xE0 make 331. Percussion: four voices with one slot save 12 writes, and setting
    // the mode again adds 7, which makes 326.
    for (Case c : {Case{false, 0, 331}, Case{false, 3, 331}, Case{true, 0, 326}, Case{true, 2, 326}}) {
        start(c.percussion);
        chip.setDepth(c.depth);
        log.clear();
        pc::Ticks before = machine.now();
        chip.reset();

        Writes expected = expectedReset(c.percussion, c.depth * 0x40);
        EXPECT_EQ(expected.size(), c.writeCount);
        EXPECT_EQ(writes(), expected) << "percussion " << c.percussion << " depth " << c.depth;
        // The time matches the writes exactly, so reset makes no port access outside
        // writeRegister.
        EXPECT_EQ(machine.now() - before, c.writeCount * WriteTicks);
        EXPECT_EQ(chip.percussionMode(), c.percussion);
        EXPECT_EQ(chip.depth(), c.depth);
    }
}

TEST_F(ChipAccess, ResetLeavesTheRegisterFileSilentAndCleared) {
    start(true);
    chip.setDepth(1);
    chip.programInstrument(0, Instrument{{0x21, 0x21}, {0x10, 0x00}, {0xF0, 0xF0}, {0x00, 0x00}, 0x01, {1, 2}, 0});
    // A sounding note and a struck bass drum leave key-on bits in 0xB0 and 0xBD, which reset has
    // to clear.
    chip.noteOn(0, 4, 577);
    chip.hitPercussion(0x10);
    chip.reset();
    machine.runSamples(nullptr, 100);

    // Register 0x01 is left out because it ends at 0x20, not 0; it is checked after the loop.
    for (int reg = 0x02; reg <= 0xFF; ++reg) {
        int expected = 0;
        if (reg >= 0xB6 && reg <= 0xB8) expected = 0x01;  // F-number 0x100, block 0
        if (reg == 0xBD) expected = 0x60;                 // percussion mode, deep vibrato, no keys
        EXPECT_EQ(chipRegister(reg), expected) << std::hex << "register 0x" << reg;
    }
    EXPECT_EQ(chipRegister(0x01), 0x20);
}

TEST_F(ChipAccess, ResetAndInitialiseSetTheirShadows) {
    start(true);
    chip.setDepth(2);
    chip.setOperatorLevels(2, 0x12, 0x34);
    chip.setKeyOffBeforeNote(2, 0);
    // Block 5 and F-number 0x1C2 give a high byte of 5 * 4 + 1 + 0x20 = 0x35 and a low byte of
    // 0xC2, so the 4 expected after reset cannot be a leftover.
    chip.noteOn(2, 5, 0x1C2);
    chip.hitPercussion(0x04);

    chip.reset();
    for (const FmVoice& voice : chip.voices) EXPECT_EQ(voice.frequencyHigh, 4);
    EXPECT_EQ(chip.percussionKeys, 0);
    EXPECT_EQ(chip.voices[2].frequencyLow, 0xC2) << "reset keeps the low byte";
    EXPECT_EQ(chip.voices[2].operatorLevel, (std::array<uint16_t, 2>{0x12, 0x34})) << "and the levels";
    EXPECT_FALSE(chip.voices[2].keyOffBeforeNote) << "and the key-off flag";

    // Fills the frequency and key shadows again, since reset has just put them back and initialise
    // would otherwise have nothing to change there.
    chip.noteOn(2, 5, 0x1C2);
    chip.hitPercussion(0x04);
    ASSERT_TRUE(chip.initialise());
    // Here initialise differs from reset, which keeps percussion mode and depth.
    EXPECT_EQ(chip.percussionBit, 0);
    EXPECT_EQ(chip.depthBits, 0);
    EXPECT_EQ(chip.percussionKeys, 0);
    EXPECT_EQ(chip.indexPort, 0x388);
    EXPECT_EQ(chip.dataPort, 0x389);
    for (const FmVoice& voice : chip.voices) {
        EXPECT_EQ(voice.frequencyHigh, 4);
        EXPECT_EQ(voice.operatorLevel, (std::array<uint16_t, 2>{0, 0}));
        EXPECT_TRUE(voice.keyOffBeforeNote);
    }
    EXPECT_EQ(chip.voices[2].frequencyLow, 0xC2) << "initialise keeps the low byte too";
}

TEST_F(ChipAccess, WaveformSelectUsesBitZeroOfTheFlag) {
    start();
    // Flags 3 and 2 show that the higher bits are ignored: 3 & 1 turns the bit on, 2 & 1 turns it
    // off.
    for (auto [flag, value] : {std::pair{1, 0x20}, {0, 0x00}, {3, 0x20}, {2, 0x00}}) {
        log.clear();
        chip.setWaveformSelect(flag);
        EXPECT_EQ(writes(), (Writes{{0x01, value}})) << "flag " << flag;
    }
}

TEST_F(ChipAccess, DepthComposesTheRhythmRegister) {
    struct Case {
        int value;
        bool percussion;
        int rhythm;
        int depth;
    };
    // The value 6 is cut to its low two bits, 2, and gives 0x80. Percussion mode adds 0x20 to the
    // register but does not show in depth().
    const Case cases[] = {
        {0, false, 0x00, 0}, {1, false, 0x40, 1}, {2, false, 0x80, 2}, {3, false, 0xC0, 3},
        {1, true, 0x60, 1},  {2, true, 0xA0, 2},  {3, true, 0xE0, 3},  {6, false, 0x80, 2},
    };
    for (const Case& c : cases) {
        start(c.percussion);
        chip.setDepth(c.value);
        // The log is not cleared after start, so this also relies on start leaving it empty.
        EXPECT_EQ(writes(), (Writes{{0xBD, c.rhythm}})) << "value " << c.value << " percussion " << c.percussion;
        EXPECT_EQ(chip.depth(), c.depth);
        EXPECT_EQ(chipRegister(0xBD), c.rhythm);
    }
}

TEST_F(ChipAccess, PercussionModeFixesTheDrumChannels) {
    start();
    chip.setDepth(1);
    log.clear();
    chip.setPercussionMode(1);
    // For each drum channel the high byte goes out before the low one. The closing 0x60 is the
    // mode bit 0x20 plus the deep vibrato 0x40 set before.
    EXPECT_EQ(writes(), (Writes{{0xB6, 0x01}, {0xA6, 0x00}, {0xB7, 0x01}, {0xA7, 0x00}, {0xB8, 0x01}, {0xA8, 0x00}, {0xBD, 0x60}}));
    EXPECT_TRUE(chip.percussionMode());
}

TEST_F(ChipAccess, MelodicModeLeavesTheDrumChannelsAsTheyWere) {
    start(true);
    chip.noteOn(6, 0, 0);  // ignored in percussion mode
    chip.hitPercussion(0x10);
    log.clear();
    chip.setPercussionMode(0);
    // Flag 0 skips the channel writes, so one write remains: depth, mode and key bits all 0, which
    // also releases the bass drum on the chip.
    EXPECT_EQ(writes(), (Writes{{0xBD, 0x00}}));
    EXPECT_EQ(chip.percussionKeys, 0x10) << "the keys the last hit left are kept";
    for (int channel = 6; channel <= 8; ++channel) {
        EXPECT_EQ(chipRegister(0xB0 + channel), 0x01);
        EXPECT_EQ(chipRegister(0xA0 + channel), 0x00);
    }
}

}  // namespace
