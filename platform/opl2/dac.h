#pragma once
// The DAC word: the accumulator total S goes out as a 3-bit exponent e and a 10-bit mantissa.
// The DAC reads (m - 512) * 2^(e - 1), so values up to 511 pass exactly and each further octave
// loses one more low bit (rounding down); positive overflow gives the largest word, 32704.

#include <cstdint>

namespace opl2 {

inline constexpr int16_t dacOutput(int32_t sum) {
    if (sum > 32767) return 32704;
    if (sum < -32768) return -32768;
    const uint32_t u = static_cast<uint32_t>(sum >= 0 ? sum : ~sum);
    int shift = 0;  // e - 1
    if (u >= 512) shift = 31 - __builtin_clz(u) - 8;
    return static_cast<int16_t>((sum >> shift) * (1 << shift));
}

}  // namespace opl2
