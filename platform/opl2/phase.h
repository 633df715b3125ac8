#pragma once
// The phase generator: a 19-bit accumulator per slot whose top 10 bits are the lookup phase P.

#include <array>
#include <cstdint>

#include "platform/opl2/lfo.h"

namespace opl2 {

inline constexpr uint32_t PhaseMask = 0x7FFFF;

// Frequency multiplier times two, by MULT.
inline constexpr std::array<uint8_t, 16> MultipleTimesTwo = {1,  2,  4,  6,  8,  10, 12, 14,
                                                             16, 18, 20, 20, 24, 24, 30, 30};

// Phase increment per sample (19-bit accumulator units) for F-number `fnum` (as modified by
// vibrato: up to 1030, not wrapped upwards), block and MULT.
inline constexpr uint32_t phaseStep(int fnum, int block, int mult) {
    return ((((static_cast<uint32_t>(fnum) << block) >> 1) * MultipleTimesTwo[mult]) >> 1);
}

// The F-number after vibrato at position `position` (0-7).
inline constexpr int vibratedFnum(int fnum, int position, bool deep) {
    const int d = vibratoDeviation(fnum, position, deep);
    return d >= 0 ? fnum + d : (fnum + d) & 0x3FF;
}

}  // namespace opl2
