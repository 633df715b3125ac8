/*
 * Counts BIOS timer ticks for the player by swapping its own handler into the vector and later
 * putting the saved one back.
 */
#include "player/timer_tick.h"

#include "player/player_state.h"
#include "platform/pc/cpu.h"

namespace player {

namespace {

constexpr uint8_t UserTimerVector = 0x1C;

}  // namespace

void onTimerTick(void*) {
    ++run.idleTicks;
    ++run.timerTicks;
    // The wrap value itself is still reached; the tick after it gives 0.
    if (run.timerTicks > TimerTicksWrap) run.timerTicks = 0;
}

void installTimerTick() {
    pc::InterruptsDisabled interruptsOff;
    run.savedTimerTick = pc::getVector(UserTimerVector);
    pc::setVector(UserTimerVector, {&onTimerTick, nullptr});
    run.timerTickInstalled = true;
}

void restoreTimerTick() {
    // Makes a call without an installed hook, or a second call, do nothing.
    if (!run.timerTickInstalled) return;
    pc::InterruptsDisabled interruptsOff;
    pc::setVector(UserTimerVector, run.savedTimerTick);
    run.timerTickInstalled = false;
}

}  // namespace player
