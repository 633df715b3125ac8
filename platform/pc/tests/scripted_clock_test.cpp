/*
 * Runs small programs on an emulated machine whose time is moved by a script, and checks when
 * interrupts arrive and how a run ends. A program calls waitPoint, the clock moves machine time,
 * and due timer and key interrupts go to the handlers on vectors 8 and 9. Those write to a Log,
 * which the tests compare with exact tick counts. The script is set up before the program starts,
 * and run returns the ScriptedEnd that stopped it.
 */
#include "platform/pc/scripted_clock.h"

#include "platform/pc/cpu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pc::ScriptedEnd;
using pc::Ticks;
using pc::WaitReason;

constexpr Ticks Ms = pc::ticksFromMilliseconds(1);

// Interrupt handlers that log the machine time of each interrupt and acknowledge it.
struct Log {
    std::vector<Ticks> timer;
    std::vector<std::pair<Ticks, uint8_t>> keys;
};

void logTimer(void* context) {
    static_cast<Log*>(context)->timer.push_back(pc::machine().now());
    pc::outp(0x20, 0x20);
}

void logKey(void* context) {
    // Taken before the port read, because port accesses themselves take machine time and a later
    // reading would be off.
    Ticks now = pc::machine().now();
    static_cast<Log*>(context)->keys.push_back({now, pc::inp(0x60)});
    pc::outp(0x20, 0x20);
}

class ScriptedClockTest : public ::testing::Test {
protected:
    // The scope must exist before the setVector calls, which name no machine and act on the
    // current one. Log is declared last but is already built when the constructor body passes its
    // address.
    ScriptedClockTest() : scope(machine), clock(machine) {
        pc::setVector(8, {logTimer, &log});
        pc::setVector(9, {logKey, &log});
    }

    // A program that polls for keys until it has seen `count` key codes.
    std::function<void()> pollUntilKeys(size_t count) {
        // Interrupts are delivered inside waitPoint, so log.keys grows there and the condition
        // sees it on the next pass. Codes are counted, not keys: A gives two (press and release),
        // Up gives four because both of its codes carry an 0xE0 prefix.
        return [this, count] {
            while (log.keys.size() < count) pc::waitPoint(WaitReason::Poll);
        };
    }

    pc::Machine machine{pc::MachineConfig{.withOpl2 = true}};
    pc::MachineScope scope;
    pc::ScriptedClock clock;
    Log log;
};

TEST_F(ScriptedClockTest, EachWaitPointMovesTimeByTheStepAndASleepByItsDuration) {
    std::vector<Ticks> seen;
    ScriptedEnd end = clock.run([&] {
        seen.push_back(machine.now());
        pc::waitPoint(WaitReason::Poll);
        seen.push_back(machine.now());
        pc::waitPoint(WaitReason::Io);
        seen.push_back(machine.now());
        pc::waitPoint(WaitReason::Sleep, 250 * Ms);
        seen.push_back(machine.now());
    });
    EXPECT_EQ(end, ScriptedEnd::Returned);
    // The poll and the I/O wait each add the default step of 1 ms; the sleep adds its own 250 ms
    // in place of the step, so 2 becomes 252.
    EXPECT_EQ(seen, (std::vector<Ticks>{0, Ms, 2 * Ms, 252 * Ms}));
    EXPECT_EQ(clock.waitPointCount(), 3u);
}

TEST_F(ScriptedClockTest, TimerInterruptsKeepTheirExactTimesWhateverTheStep) {
    // An uneven step lets interrupts fall due between wait points; they must still be logged at
    // their own times, not at the end of a step.
    clock.setStep(7 * Ms + 3);
    clock.endAt(1000 * Ms);
    ScriptedEnd end = clock.run([] {
        for (;;) pc::waitPoint(WaitReason::Poll);
    });
    EXPECT_EQ(end, ScriptedEnd::EndedByScript);
    // Rounding down counts the whole periods that fit in the run. The first interrupt comes one
    // full period after time 0, hence k + 1 below.
    ASSERT_EQ(log.timer.size(), 1000 * Ms / machine.pit.periodTicks());
    for (size_t k = 0; k < log.timer.size(); ++k) EXPECT_EQ(log.timer[k], (k + 1) * machine.pit.periodTicks());
}

TEST_F(ScriptedClockTest, KeysArriveAtTheirScriptedTimes) {
    // The extra 123 ticks put this key between two wait points of the 1 ms step.
    clock.typeAt(5 * Ms + 123, pc::PcKey::A);
    clock.typeAt(40 * Ms, pc::PcKey::Up);
    EXPECT_EQ(clock.run(pollUntilKeys(6)), ScriptedEnd::Returned);
    ASSERT_EQ(log.keys.size(), 6u);
    // Each code waits for the interrupt of the one before; the handler's two port accesses
    // take 24 ticks, and delivery of the next follows at once.
    const std::pair<Ticks, uint8_t> expected[] = {
        {5 * Ms + 123, 0x1E}, {5 * Ms + 123 + 24, 0x9E},
        {40 * Ms, 0xE0},      {40 * Ms + 24, 0x48}, {40 * Ms + 48, 0xE0}, {40 * Ms + 72, 0xC8},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(log.keys[i].first, expected[i].first) << i;
        EXPECT_EQ(log.keys[i].second, expected[i].second) << i;
    }
}

TEST_F(ScriptedClockTest, CallbackAtEveryWaitPointCanTypeAndEnd) {
    std::vector<Ticks> calls;
    // The callback gets the time before the step is added, so its first call sees 0. Having one
    // also keeps key waits going with no key scripted; without it such a run ends as
    // WaitingForKey.
    clock.onEveryWait([&](pc::ScriptedClock& c, Ticks now) {
        calls.push_back(now);
        // Escape's two codes are delivered within this same wait, at 2 ms, and their handlers take
        // 2 * 24 = 48 ticks. The step is added after that, so the fourth call sees 3 * Ms + 48.
        if (calls.size() == 3) pc::typeKey(c.machine().keyboard, pc::PcKey::Escape);
        if (calls.size() == 5) c.end();
    });
    EXPECT_EQ(clock.run([] {
        for (;;) pc::waitPoint(WaitReason::KeyInput);
    }),
              ScriptedEnd::EndedByScript);
    // The steps count from the end of the wait point's own work (here two key interrupts).
    EXPECT_EQ(calls, (std::vector<Ticks>{0, Ms, 2 * Ms, 3 * Ms + 48, 4 * Ms + 48}));
    ASSERT_EQ(log.keys.size(), 2u);
    EXPECT_EQ(log.keys[0], (std::pair<Ticks, uint8_t>{2 * Ms, 0x01}));
}

TEST_F(ScriptedClockTest, RunEndsWhenTheProgramWaitsForAKeyThatWillNeverCome) {
    clock.typeAt(3 * Ms, pc::PcKey::Enter);
    int waits = 0;
    ScriptedEnd end = clock.run([&] {
        for (;;) {
            ++waits;
            pc::waitPoint(WaitReason::KeyInput);
        }
    });
    EXPECT_EQ(end, ScriptedEnd::WaitingForKey);
    EXPECT_EQ(log.keys.size(), 2u);
    EXPECT_EQ(machine.now(), 3 * Ms + 48) << "it ends at the first wait after the script ran out";
    // Three waits reach 1, 2 and 3 ms, the third also delivering Enter's two codes. The fourth
    // finds no key left and ends the run without moving time; it is counted because the increment
    // comes first.
    EXPECT_EQ(waits, 4);
}

TEST_F(ScriptedClockTest, TextWithoutKeysIsRefusedWhole) {
    // The last character has no key, so the "ok" before it must not be queued either. With an
    // empty script the first key wait ends the run at time 0.
    EXPECT_FALSE(clock.typeTextAt(Ms, "ok\x01"));
    EXPECT_EQ(clock.run([] {
        for (;;) pc::waitPoint(WaitReason::KeyInput);
    }),
              ScriptedEnd::WaitingForKey);
    EXPECT_TRUE(log.keys.empty());
    EXPECT_EQ(machine.now(), 0u);
}

TEST_F(ScriptedClockTest, TimeLimitEndsAProgramThatPollsForever) {
    clock.setTimeLimit(300 * Ms);
    ScriptedEnd end = clock.run([] {
        for (;;) pc::waitPoint(WaitReason::Poll);
    });
    EXPECT_EQ(end, ScriptedEnd::TimeLimit);
    EXPECT_EQ(machine.now(), 300 * Ms);
}

TEST_F(ScriptedClockTest, EndedRunReportsWhyAndWhen) {
    clock.endAt(2 * Ms);
    try {
        // Without run around it, the exception thrown by the wait point reaches the caller; it is
        // the way out of this endless loop.
        for (;;) pc::waitPoint(WaitReason::Poll);
    } catch (const pc::ScriptedRunEnded& ended) {
        EXPECT_EQ(ended.reason(), ScriptedEnd::EndedByScript);
        EXPECT_EQ(ended.time(), 2 * Ms);
        EXPECT_STREQ(ended.what(), "scripted run ended (ended by the script) at 2.000 ms of machine time");
    }
}

TEST_F(ScriptedClockTest, ChipIsRenderedUpToTheCurrentTime) {
    uint64_t sunk = 0;
    clock.setSampleSink([&](const int16_t*, size_t count) { sunk += count; });
    clock.endAt(500 * Ms);
    clock.run([] {
        for (;;) {
            // The queue of chip writes must not grow with the run. (A wait point between the
            // two writes gives the chip the time it needs after the address.)
            pc::outp(0x388, 0x20);
            pc::waitPoint(WaitReason::Poll);
            pc::outp(0x389, 0x01);
            pc::waitPoint(WaitReason::Poll);
        }
    });
    // The division rounds down: a sample still in progress at the end is not rendered yet.
    EXPECT_EQ(machine.renderedSamples(), machine.now() / pc::TicksPerSample);
    EXPECT_EQ(sunk, machine.renderedSamples());
    // Port 0x388 selects the register and 0x389 supplies its value, so this shows that the writes
    // reached the chip.
    EXPECT_EQ(machine.opl2()->registerValue(0x20), 0x01);
}

TEST_F(ScriptedClockTest, WaitPointInsideAHandlerDoesNotMoveTime) {
    // Static, so that the handler can use them without a capture and still convert to a plain
    // function pointer.
    static Ticks before, after;
    pc::setVector(9, {[](void*) {
                          before = pc::machine().now();
                          pc::waitPoint(WaitReason::Io);
                          after = pc::machine().now();
                          pc::inp(0x60);
                          pc::outp(0x20, 0x20);
                      },
                      nullptr});
    clock.typeAt(Ms, pc::PcKey::Space);
    clock.endAt(2 * Ms);
    clock.run([] {
        for (;;) pc::waitPoint(WaitReason::Poll);
    });
    // Space causes two interrupts and the second overwrites both values, so they show the release
    // code: 1 ms plus the 24 ticks of the first handler's port accesses.
    EXPECT_EQ(before, Ms + 24);
    EXPECT_EQ(after, before);
}

TEST_F(ScriptedClockTest, SameScriptSameRun) {
    auto runOnce = [] {
        // Machine, log and clock are built anew for each run, so nothing carries over from the
        // first to the second.
        pc::Machine m(pc::MachineConfig{.withOpl2 = false});
        pc::MachineScope s(m);
        Log l;
        pc::setVector(8, {logTimer, &l});
        pc::setVector(9, {logKey, &l});
        pc::ScriptedClock c(m, 3 * Ms);
        c.typeTextAt(10 * Ms, "abc");
        c.typeAt(200 * Ms, pc::PcKey::F1, {.alt = true});
        c.endAt(400 * Ms);
        c.run([] {
            for (;;) pc::waitPoint(WaitReason::Poll);
        });
        return std::pair(l.timer, l.keys);
    };
    EXPECT_EQ(runOnce(), runOnce());
}

TEST_F(ScriptedClockTest, DriverIsGivenBackWhenTheClockGoes) {
    // A second machine is needed because the fixture's clock already drives the first, and must
    // still do so at the end.
    pc::Machine other(pc::MachineConfig{.withOpl2 = false});
    {
        pc::ScriptedClock inner(other);
        EXPECT_EQ(other.clockDriver(), &inner);
    }
    EXPECT_EQ(other.clockDriver(), nullptr);
    EXPECT_EQ(machine.clockDriver(), &clock);
}

}  // namespace
