#pragma once
// Plays a register log (format version 2) through the current machine's FM ports, each bus write
// at its logged chip clock counted from `base`, as a program would that writes the chip at
// exactly those moments. Under the live clock that is in real time: the player keeps its writes
// at most `queueAheadTicks` ahead of the machine, sleeping (a wait point) in between, and moves
// the program's machine time on to each write's own clock. Played from machine time 0 on a fresh
// machine, the chip renders exactly what it renders for the log offline.
//
// Runs on the program's thread, which holds the CPU.

#include "platform/opl2/register_log.h"
#include "platform/pc/clock.h"

#include <cstdint>

namespace host {

struct RegisterLogPlayback {
    uint64_t writes = 0;
    uint64_t lateWrites = 0;  // made after their time: the machine had already gone past it
    pc::Ticks endTime = 0;    // machine time of the log's end
};

RegisterLogPlayback playRegisterLog(const opl2::RegisterLog& log, pc::Ticks base,
                                    pc::Ticks queueAheadTicks = pc::ticksFromMilliseconds(40));

}  // namespace host
