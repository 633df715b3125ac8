// The clock interrupt's timing, offline: a handler on interrupt 8 that re-programs the timer
// at every interrupt, as the playback engine does, must see its interrupts at exact machine
// times, every one a whole number of timer counts from the first, for as long as the machine
// runs.

#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pc::Ticks;

struct ClockLog {
    std::vector<Ticks> times;
};

// Like the engine's clock: control word 0x26 and the divisor's high byte, then the acknowledge.
void engineLikeClock(void* context) {
    static_cast<ClockLog*>(context)->times.push_back(pc::machine().now());
    pc::outp(0x43, 0x26);
    pc::outp(0x40, 0x20);
    pc::outp(0x20, 0x20);
}

TEST(TimerInterrupt, DivisorHex2000FiresEvery341AndAThirdSamplesWithoutDrift) {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = true});
    pc::MachineScope scope(machine);
    ClockLog log;
    pc::setVector(8, {engineLikeClock, &log});
    pc::outp(0x43, 0x26);
    pc::outp(0x40, 0x20);  // from the end of the BIOS period on: divisor 0x2000

    constexpr uint64_t Samples = 1'000'000;
    machine.runSamples(nullptr, Samples);

    constexpr Ticks BiosPeriod = 65536 * pc::TicksPerTimerCount;  // the period running at the write
    constexpr Ticks Period = 0x2000 * pc::TicksPerTimerCount;     // 98304 ticks = 341 1/3 samples
    static_assert(3 * Period == 1024 * pc::TicksPerSample);
    const uint64_t expectedCount = (Samples * pc::TicksPerSample - BiosPeriod) / Period + 1;
    ASSERT_EQ(log.times.size(), expectedCount);
    for (size_t k = 0; k < log.times.size(); ++k)
        ASSERT_EQ(log.times[k], BiosPeriod + k * Period) << "interrupt " << k;
    EXPECT_EQ(log.times.size(), 2922u);
    EXPECT_EQ(log.times.back() - log.times.front(), 2921 * Period);
    for (size_t k = 0; k < log.times.size(); k += 3)
        ASSERT_EQ((log.times[k] - log.times[0]) % pc::TicksPerSample, 0u) << "every third one on a sample";
    EXPECT_EQ(machine.renderedSamples(), Samples);
    EXPECT_EQ(machine.pic.inService(), 0);
}

TEST(TimerInterrupt, RunSamplesInPiecesDeliversTheSameTimes) {
    auto run = [](std::initializer_list<size_t> pieces) {
        pc::Machine machine(pc::MachineConfig{.withOpl2 = false});
        pc::MachineScope scope(machine);
        ClockLog log;
        pc::setVector(8, {engineLikeClock, &log});
        for (size_t piece : pieces) machine.runSamples(nullptr, piece);
        return log.times;
    };
    EXPECT_EQ(run({30000}), run({1, 341, 342, 7, 29309}));
}

}  // namespace
