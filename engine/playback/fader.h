#pragma once
// A fader moves a volume toward a target in the clock part of the interrupt, about 18.2 times a
// second whatever the CI speed. Speeds 0..11 move one step every 12 - speed clock ticks; above
// 11 every tick, speed - 10 steps at a time (12 moves two, 15 five).

#include <cstdint>

struct Fader {
    int16_t state = -1;  // -1 idle, else clock ticks counted since the last step
    int16_t target = 0;  // 0..64
    int16_t speed = 8;
};

inline constexpr int16_t FaderIdle = -1;

// One clock tick of `fader` on `value`. True while the fader is active (also on the ticks that
// leave the value unchanged), false when it is idle.
bool stepFader(Fader& fader, int16_t& value);
