#pragma once
// The BIOS start-up of the emulated PC: what a PC/AT BIOS has done by the time DOS runs a
// program.
//
//   data area   keyboard buffer 0x1E..0x3E, empty; keyboard flags 0, 101-key keyboard;
//               colour text mode 3, 80 x 25, 8 x 16 font, cursor at 0,0 with lines 6-7;
//               the time of day; 640 KiB of conventional memory
//   vectors     8 timer (time of day, then interrupt 0x1C, then the acknowledge)
//               9 keyboard (keyboard_interrupt.h)
//               5 print screen, 0x1B break, 0x1C user timer tick: return at once
//   timer       channel 0 runs at divisor 65536 from the machine's start (pc::Pit)

#include <cstdint>

namespace pc {
class Machine;
}

namespace bios {

inline constexpr uint8_t TimerVector = 0x08;
inline constexpr uint8_t KeyboardVector = 0x09;
inline constexpr uint8_t PrintScreenVector = 0x05;
inline constexpr uint8_t BreakVector = 0x1B;
inline constexpr uint8_t UserTimerVector = 0x1C;

// `timeOfDayTicks`: the clock's ticks since midnight at start-up (0 for a test; the host can
// pass ticksFromMilliseconds() of its local time).
void boot(pc::Machine& machine, uint32_t timeOfDayTicks = 0);

}  // namespace bios
