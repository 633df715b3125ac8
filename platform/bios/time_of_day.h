#pragma once
// The BIOS time of day: interrupt 8 counts timer ticks since midnight in the data area
// (0x40:0x6C, about 18.2 a second), wrapping to 0 after 0x1800B0 ticks and setting the midnight
// flag (0x40:0x70). These are the clock services (interrupt 1Ah, 00h and 01h) on the current
// machine, and the conversions to and from clock time.

#include <cstdint>

namespace pc {
class Machine;
}

namespace bios {

struct ClockReading {
    uint32_t ticks;        // since midnight
    bool midnightPassed;   // since the last reading
};

// Service 00h: the ticks since midnight; reading clears the midnight flag.
ClockReading readClock();
ClockReading readClock(pc::Machine& machine);
// Service 01h: sets the tick count (clears the midnight flag).
void setClock(uint32_t ticks);
void setClock(pc::Machine& machine, uint32_t ticks);

// Conversions between a time of day in milliseconds since midnight and timer ticks.
uint32_t ticksFromMilliseconds(uint32_t millisecondsSinceMidnight);
uint32_t millisecondsFromTicks(uint32_t ticks);

// Interrupt 8, the BIOS timer handler; `context` is the pc::Machine. Counts the time of day,
// calls interrupt 0x1C as an interrupt, then acknowledges the interrupt controller.
void timerInterrupt(void* context);

}  // namespace bios
