#pragma once
// The DAC word: the accumulator total S goes out as a 3-bit exponent e and a 10-bit mantissa.
// The DAC reads (m - 512) * 2^(e - 1), so values up to 511 pass exactly and each further octave
// loses one more low bit (rounding down); positive overflow gives the largest word, 32704.

#include <emmintrin.h>

#include <cstddef>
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

// The words of `count` totals, eight at a time: saturated to 16 bits (which gives 32767 for
// every positive overflow, and 32767 turns into 32704 below), then the bits below the mantissa
// cleared. With u = S, or ~S for S < 0, (u >> 9) smeared downwards is exactly those bits.
inline void dacOutputs(const int32_t* totals, int16_t* out, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(totals + i)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(totals + i + 4)));
        __m128i low = _mm_srli_epi16(_mm_xor_si128(s, _mm_srai_epi16(s, 15)), 9);
        low = _mm_or_si128(low, _mm_srli_epi16(low, 1));
        low = _mm_or_si128(low, _mm_srli_epi16(low, 2));
        low = _mm_or_si128(low, _mm_srli_epi16(low, 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(low, s));
    }
    for (; i < count; ++i) out[i] = dacOutput(totals[i]);
}

}  // namespace opl2
