#pragma once
// Float samples to 16-bit PCM, exactly as libsndfile writes them into a 16-bit file with clipping
// on: the float scaled to 32 bits and rounded to the nearest (ties to even), then its upper 16
// bits, so that the 16-bit value is rounded down; at or beyond full scale it clips.

#include <cstddef>
#include <cstdint>

namespace render {

void pcm16FromFloats(const float* samples, int16_t* out, size_t count);

}  // namespace render
