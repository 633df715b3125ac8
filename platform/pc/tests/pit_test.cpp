#include "platform/pc/machine.h"

#include <gtest/gtest.h>

namespace {

using pc::Ticks;
constexpr Ticks Count = pc::TicksPerTimerCount;

class PitTest : public ::testing::Test {
protected:
    void out(uint16_t port, uint8_t value) { machine.ports.out(port, value); }
    uint8_t in(uint16_t port) { return machine.ports.in(port); }
    // Lets the running period end; returns the length of the period that follows it.
    Ticks nextPeriod() {
        machine.advanceTo(machine.pit.nextExpiry());
        return machine.pit.nextExpiry() - machine.now();
    }

    pc::Machine machine{pc::MachineConfig{.withOpl2 = false}};
};

TEST_F(PitTest, RunsAtTheBiosDivisorFromTheStart) {
    EXPECT_EQ(machine.pit.divisor(), 65536u);
    EXPECT_EQ(machine.pit.nextExpiry(), 65536 * Count);
}

struct AccessCase {
    const char* what;
    uint8_t control;
    std::vector<uint8_t> bytes;
    uint32_t divisor;
};

TEST_F(PitTest, AccessModesBuildTheDivisor) {
    const AccessCase cases[] = {
        {"low byte only", 0x16, {0x40}, 0x0040},
        {"high byte only (the engine's 0x26)", 0x26, {0x20}, 0x2000},
        {"low then high", 0x36, {0x34, 0x12}, 0x1234},
        {"0 stands for 65536", 0x36, {0x00, 0x00}, 65536},
        {"high byte 0 stands for 65536", 0x26, {0x00}, 65536},
        {"high byte 128: half the BIOS rate", 0x26, {0x80}, 0x8000},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.what);
        out(0x43, c.control);
        for (uint8_t b : c.bytes) out(0x40, b);
        EXPECT_EQ(nextPeriod(), Ticks(c.divisor) * Count);
        EXPECT_EQ(machine.pit.divisor(), c.divisor);
    }
}

TEST_F(PitTest, LowThenHighNeedsBothBytes) {
    out(0x43, 0x36);
    out(0x40, 0x00);
    EXPECT_EQ(machine.pit.nextExpiry(), UINT64_MAX) << "stopped until the count is complete";
    machine.advanceTo(machine.now() + 10 * 65536 * Count);
    EXPECT_EQ(machine.interruptCount(0), 0u);
    out(0x40, 0x10);
    EXPECT_EQ(nextPeriod(), 0x1000 * Count);
}

TEST_F(PitTest, ControlWordAndCountRestartTheCountAtTheWrite) {
    machine.advanceTo(1000 * Count);  // a while into the BIOS period
    out(0x43, 0x36);
    EXPECT_EQ(machine.pit.nextExpiry(), UINT64_MAX) << "the control word stops the count";
    out(0x40, 0x00);
    Ticks written = machine.now();
    out(0x40, 0x20);  // 0x2000, complete at `written`
    EXPECT_EQ(machine.pit.nextExpiry(), written + 0x2000 * Count);
    EXPECT_EQ(machine.pit.divisor(), 0x2000u);
    EXPECT_EQ(nextPeriod(), 0x2000 * Count);
}

TEST_F(PitTest, NewCountWithoutControlWordTakesEffectAtTheNextPeriod) {
    out(0x43, 0x26);
    out(0x40, 0x20);  // 0x2000 from here
    ASSERT_EQ(nextPeriod(), 0x2000 * Count);
    Ticks periodStart = machine.now();
    machine.advanceTo(periodStart + 1000 * Count);  // a while into a period...
    out(0x40, 0x10);                                // ...the divisor becomes 0x1000
    EXPECT_EQ(machine.pit.nextExpiry(), periodStart + 0x2000 * Count) << "the running period keeps its length";
    EXPECT_EQ(machine.pit.divisor(), 0x2000u);
    EXPECT_EQ(nextPeriod(), 0x1000 * Count);
    EXPECT_EQ(machine.pit.divisor(), 0x1000u);
    EXPECT_EQ(nextPeriod(), 0x1000 * Count);
}

TEST_F(PitTest, PeriodFromCountsWrittenEachPeriod) {
    // A handler that writes the count alone keeps the period exact; one that writes the control
    // word too restarts the count at its write, 37 ticks and one access (the control word) after each expiry.
    struct Case {
        bool controlWord;
        Ticks period;
    };
    for (Case c : {Case{false, 0x4000 * Count}, Case{true, 37 + Count + 0x4000 * Count}}) {
        SCOPED_TRACE(c.controlWord);
        out(0x43, 0x26);
        out(0x40, 0x40);
        Ticks start = machine.pit.nextExpiry();
        for (int i = 0; i < 5; ++i) {
            machine.advanceTo(machine.pit.nextExpiry() + 37);
            if (c.controlWord) out(0x43, 0x26);
            out(0x40, 0x40);
        }
        EXPECT_EQ(machine.pit.nextExpiry(), start + 5 * c.period);
    }
}

TEST_F(PitTest, CountReadsDownAndLatchHoldsIt) {
    out(0x43, 0x36);
    out(0x40, 0x00);
    out(0x40, 0x10);
    machine.advanceTo(machine.pit.nextExpiry());  // a 0x1000 period starts now
    Ticks periodStart = machine.now();
    machine.advanceTo(periodStart + 0x100 * Count);
    out(0x43, 0x00);  // latch at 0x1000 - 0x100 counts
    machine.advanceTo(machine.now() + 0x200 * Count);
    uint8_t low = in(0x40), high = in(0x40);
    EXPECT_EQ(low | high << 8, 0x0F00) << "the latch holds the count of the latch command";

    // Without a latch a read gives the count at its own time: each access takes one count.
    Ticks t = machine.now();
    uint8_t liveLow = in(0x40), liveHigh = in(0x40);
    uint16_t expectedLow = uint16_t(0x1000 - (t - periodStart) / Count);
    uint16_t expectedHigh = uint16_t(0x1000 - (t + Count - periodStart) / Count);
    EXPECT_EQ(liveLow, uint8_t(expectedLow));
    EXPECT_EQ(liveHigh, uint8_t(expectedHigh >> 8));
}

TEST_F(PitTest, OtherChannelsAndPortsAreLeftAlone) {
    out(0x43, 0xB6);  // channel 2 (the speaker)
    out(0x42, 0x33);
    out(0x42, 0x05);
    EXPECT_EQ(nextPeriod(), 65536 * Count);
    EXPECT_EQ(in(0x42), 0xFF);
}

}  // namespace
