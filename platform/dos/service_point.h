#pragma once
// Every DOS service is a place where a real PC would take interrupts while the program waits
// for the disk or the system: a wait point of the running program, when there is a machine.

#include "platform/pc/cpu.h"

namespace dos {

inline void servicePoint(pc::WaitReason reason = pc::WaitReason::Io) {
    if (pc::hasMachine()) pc::waitPoint(reason);
}

}  // namespace dos
