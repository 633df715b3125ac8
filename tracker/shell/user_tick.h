#pragma once
// The shell's hook on interrupt 0x1C, the BIOS user clock tick (about 18.2 times a second,
// whatever the CI speed): it runs the play control's onClockTick for the whole run.

namespace tracker {

// With interrupts disabled: saves the vector and installs the handler; puts the saved one back
// (only when installed).
void installUserTick();
void restoreUserTick();

}  // namespace tracker
