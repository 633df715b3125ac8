#pragma once
// Machine time. The PC has one crystal of 14,318,180 Hz; every device is clocked from it:
//
//   crystal   14,318,180 Hz   1 tick
//   timer      1,193,182 Hz   12 ticks per count    (crystal / 12)
//   FM chip    3,579,545 Hz   4 ticks per clock     (crystal / 4)
//   FM sample     49,716 Hz   288 ticks per sample  (72 chip clocks)
//
// Machine time is an integer count of crystal ticks, so a timer period of divisor D lasts exactly
// D / 24 chip samples and nothing drifts, however long the machine runs.

#include <cstdint>

namespace pc {

using Ticks = uint64_t;

inline constexpr Ticks CrystalHz = 14'318'180;
inline constexpr Ticks TicksPerTimerCount = 12;
inline constexpr Ticks TicksPerChipClock = 4;
inline constexpr Ticks TicksPerSample = 288;
// Every port access holds the ISA bus for one timer count (3 chip clocks, about 0.84 us).
inline constexpr Ticks TicksPerPortAccess = 12;

inline constexpr Ticks ticksFromMilliseconds(uint64_t ms) { return ms * CrystalHz / 1000; }
inline constexpr uint64_t chipClockAt(Ticks t) { return t / TicksPerChipClock; }

}  // namespace pc
