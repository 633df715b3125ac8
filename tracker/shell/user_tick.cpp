/*
 * Swaps one interrupt vector for our handler and back. The previous vector and the installed flag
 * live in the shared buffers state, so a repeated install or restore does nothing.
 */
#include "tracker/shell/user_tick.h"

#include "platform/pc/cpu.h"
#include "tracker/play/play_control.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

constexpr uint8_t UserTickVector = 0x1C;

void userTickEntry(void*) { onClockTick(); }

}  // namespace

void installUserTick() {
    // A second install would save our own handler as the previous one.
    if (buffers.userTickInstalled) return;
    pc::InterruptsDisabled interruptsOff;
    buffers.savedUserTick = pc::getVector(UserTickVector);
    pc::setVector(UserTickVector, {&userTickEntry, nullptr});
    buffers.userTickInstalled = true;
}

void restoreUserTick() {
    if (!buffers.userTickInstalled) return;
    pc::InterruptsDisabled interruptsOff;
    pc::setVector(UserTickVector, buffers.savedUserTick);
    buffers.userTickInstalled = false;
}

}  // namespace tracker
