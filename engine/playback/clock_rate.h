#pragma once
// The clock rate. Timer channel 0 is programmed with control word 0x26 (channel 0, high byte
// only, mode 3 square wave, binary) and the high byte of the divisor: 0 (65536, the BIOS rate
// of 18.2 Hz) for CI speed 1, 256 / n for CI speed n = 2..16. The low byte stays 0.
//
//   CI speed   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16
//   high byte  0 128  85  64  51  42  36  32  28  25  23  21  19  18  17  16

#include <array>
#include <cstdint>

inline constexpr int MinCiSpeed = 1;
inline constexpr int MaxCiSpeed = 16;

inline constexpr uint16_t TimerControlPort = 0x43;
inline constexpr uint16_t TimerChannel0Port = 0x40;
inline constexpr uint8_t TimerControlHighByteSquareWave = 0x26;

inline constexpr uint16_t InterruptControllerPort = 0x20;
inline constexpr uint8_t EndOfInterrupt = 0x20;

inline constexpr uint8_t ClockVector = 8;

inline constexpr std::array<uint8_t, MaxCiSpeed + 1> CiSpeedDivisorHigh = {
    0,                                   // (unused)
    0,   128, 85, 64, 51, 42, 36, 32,    // 1..8
    28,  25,  23, 21, 19, 18, 17, 16,    // 9..16
};

static_assert(CiSpeedDivisorHigh[3] == 256 / 3 && CiSpeedDivisorHigh[16] == 256 / 16);

constexpr bool isCiSpeed(int n) { return n >= MinCiSpeed && n <= MaxCiSpeed; }
