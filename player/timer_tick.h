#pragma once
// The player's hook on interrupt 0x1C, the BIOS user timer tick (about 18.2 times a second,
// whatever the CI speed, since the engine's clock interrupt passes the BIOS tick on at that
// rate). It counts the two tick counters of the run and does not call the previous handler.

namespace player {

void onTimerTick(void* context);
// With interrupts disabled: saves the vector and installs onTimerTick; restores it.
void installTimerTick();
void restoreTimerTick();

}  // namespace player
