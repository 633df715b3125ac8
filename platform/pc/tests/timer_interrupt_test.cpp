// The clock interrupt's timing, offline: a handler on interrupt 8 must see its interrupts at
// exact machine times, every one a whole number of timer counts from the first, for as long as
// the machine runs.

#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pc::Ticks;

constexpr Ticks BiosPeriod = 65536 * pc::TicksPerTimerCount;
constexpr uint64_t Samples = 1'000'000;

struct ClockLog {
    std::vector<Ticks> times;
};

void acknowledgingClock(void* context) {
    static_cast<ClockLog*>(context)->times.push_back(pc::machine().now());
    pc::outp(0x20, 0x20);
}

// Like the playback engine's clock: control word 0x26 and the divisor's high byte at every
// interrupt, then the acknowledge.
void reprogrammingClock(void* context) {
    static_cast<ClockLog*>(context)->times.push_back(pc::machine().now());
    pc::outp(0x43, 0x26);
    pc::outp(0x40, 0x20);
    pc::outp(0x20, 0x20);
}

std::vector<Ticks> runMillionSamples(void (*handler)(void*)) {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = true});
    pc::MachineScope scope(machine);
    ClockLog log;
    pc::setVector(8, {handler, &log});
    machine.runSamples(nullptr, BiosPeriod / pc::TicksPerSample);  // up to just before the first tick
    pc::outp(0x43, 0x26);
    pc::outp(0x40, 0x20);  // divisor 0x2000, counting from here
    machine.runSamples(nullptr, Samples - BiosPeriod / pc::TicksPerSample);
    EXPECT_EQ(machine.renderedSamples(), Samples);
    EXPECT_EQ(machine.pic.inService(), 0);
    return log.times;
}

TEST(TimerInterrupt, DivisorHex2000FiresEvery341AndAThirdSamplesWithoutDrift) {
    constexpr Ticks Period = 0x2000 * pc::TicksPerTimerCount;  // 98304 ticks = 341 1/3 samples
    static_assert(3 * Period == 1024 * pc::TicksPerSample);
    // The count starts with its byte, one access after the control word.
    constexpr Ticks Start = 2730 * pc::TicksPerSample + pc::TicksPerTimerCount;
    std::vector<Ticks> times = runMillionSamples(acknowledgingClock);
    ASSERT_EQ(times.size(), (Samples * pc::TicksPerSample - Start) / Period);
    EXPECT_EQ(times.size(), 2921u);
    for (size_t k = 0; k < times.size(); ++k) ASSERT_EQ(times[k], Start + (k + 1) * Period) << "interrupt " << k;
    for (size_t k = 0; k < times.size(); k += 3)
        ASSERT_EQ((times[k] - times[0]) % pc::TicksPerSample, 0u) << "every third one on the same sample phase";
}

TEST(TimerInterrupt, HandlerThatRewritesControlWordAndCountGetsTheDivisorPlusOneCount) {
    // After the first period the count restarts at the handler's count byte, one port access
    // after each interrupt.
    constexpr Ticks First = 2730 * pc::TicksPerSample + pc::TicksPerTimerCount + 0x2000 * pc::TicksPerTimerCount;
    constexpr Ticks Period = 0x2001 * pc::TicksPerTimerCount;
    std::vector<Ticks> times = runMillionSamples(reprogrammingClock);
    ASSERT_EQ(times.size(), (Samples * pc::TicksPerSample - First) / Period + 1);
    EXPECT_EQ(times.size(), 2921u);
    for (size_t k = 0; k < times.size(); ++k) ASSERT_EQ(times[k], First + k * Period) << "interrupt " << k;
}

TEST(TimerInterrupt, RunSamplesInPiecesDeliversTheSameTimes) {
    auto run = [](std::initializer_list<size_t> pieces) {
        pc::Machine machine(pc::MachineConfig{.withOpl2 = false});
        pc::MachineScope scope(machine);
        ClockLog log;
        pc::setVector(8, {reprogrammingClock, &log});
        for (size_t piece : pieces) machine.runSamples(nullptr, piece);
        return log.times;
    };
    EXPECT_EQ(run({30000}), run({1, 341, 342, 7, 29309}));
}

}  // namespace
