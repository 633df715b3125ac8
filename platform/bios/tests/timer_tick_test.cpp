/*
 * Advances the machine by timer periods and checks what interrupt 8 does to the tick count, the
 * midnight flag and the interrupt controller. User tick handlers put on interrupt 0x1C observe it
 * from inside.
 */
#include "bios_machine.h"

#include "platform/bios/time_of_day.h"

namespace {

using TimerTickTest = bios::testing::BiosMachine;

void countCall(void* context) { ++*static_cast<int*>(context); }

TEST_F(TimerTickTest, TickCountsTheTimeOfDayAndChainsToTheUserTick) {
    int userTicks = 0;
    pc::setVector(bios::UserTimerVector, {countCall, &userTicks});
    constexpr int Ticks = 40;
    machine.advanceTo(Ticks * machine.pit.periodTicks());
    EXPECT_EQ(bios::readClock().ticks, uint32_t(Ticks));
    EXPECT_EQ(userTicks, Ticks);
    EXPECT_EQ(machine.pic.endOfInterruptCount(), uint32_t(Ticks));
    EXPECT_EQ(machine.pic.inService(), 0);
}

TEST_F(TimerTickTest, UserTickRunsBeforeTheAcknowledge) {
    // Bit 0 is the timer's interrupt line. Starting from 0 makes the test fail if the handler is
    // not called.
    static uint8_t inServiceSeen = 0;
    pc::setVector(bios::UserTimerVector, {[](void*) { inServiceSeen = pc::machine().pic.inService(); }, nullptr});
    machine.advanceTo(machine.pit.periodTicks());
    EXPECT_EQ(inServiceSeen, 0x01) << "interrupt 0x1C runs inside the clock interrupt";
}

// From 0x1800AE the three ticks give 0x1800AF, then 0 with the flag set, then 1.
TEST_F(TimerTickTest, MidnightWrapsTheCountAndSetsTheFlagUntilRead) {
    bios::setClock(0x1800B0 - 2);
    machine.advanceTo(3 * machine.pit.periodTicks());
    bios::ClockReading first = bios::readClock();
    EXPECT_EQ(first.ticks, 1u);
    EXPECT_TRUE(first.midnightPassed);
    EXPECT_FALSE(bios::readClock().midnightPassed) << "reading the clock clears the flag";
}

TEST_F(TimerTickTest, TimeOfDayConversions) {
    struct Case {
        uint32_t ms;
        uint32_t ticks;
    };
    const Case cases[] = {{0, 0}, {1000, 18}, {60'000, 1092}, {3'600'000, 65543}, {43'200'000, 786520},
                          {86'399'999, 0x1800AF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(bios::ticksFromMilliseconds(c.ms), c.ticks);
        // Both conversions round down: 1000 ms gives 18 ticks, and those give 988 ms. The
        // subtraction is unsigned, so a result above the input would wrap and fail too.
        EXPECT_LE(c.ms - bios::millisecondsFromTicks(c.ticks), 55u);
    }
}

}  // namespace
