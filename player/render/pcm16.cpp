#include "player/render/pcm16.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

constexpr float FullScale32 = 2147483648.0f;  // 2^31
constexpr float BelowFullScale32 = 2147483520.0f;  // the float just below 2^31: 0x7FFFFF80

int16_t pcm16(float sample) {
    const float scaled = sample * FullScale32;
    if (scaled >= FullScale32) return INT16_MAX;
    if (scaled <= -FullScale32) return INT16_MIN;
    return int16_t(std::lrintf(scaled) >> 16);
}

}  // namespace

void pcm16FromFloats(const float* samples, int16_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    // Eight at a time: clipped to the 32-bit range first, rounded as the rounding mode says (to
    // the nearest, as lrintf), the upper halves packed.
    const __m128 scale = _mm_set1_ps(FullScale32);
    const __m128 top = _mm_set1_ps(BelowFullScale32);
    const __m128 bottom = _mm_set1_ps(-FullScale32);
    auto upperHalves = [&](const float* from) {
        const __m128 scaled = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(from), scale), bottom), top);
        return _mm_srai_epi32(_mm_cvtps_epi32(scaled), 16);
    };
    for (; i + 8 <= count; i += 8) {
        const __m128i packed = _mm_packs_epi32(upperHalves(samples + i), upperHalves(samples + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
    }
#endif
    for (; i < count; ++i) out[i] = pcm16(samples[i]);
}

}  // namespace render
