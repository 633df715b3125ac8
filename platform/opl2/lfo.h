#pragma once
// The global counters: tremolo, vibrato position, envelope timer and the noise generator. They
// run from power-on whatever the registers say, so each is a function of the sample number n
// (counted from the end of the power-on reset).

#include <array>
#include <cstdint>

namespace opl2 {

// Tremolo value Tv (7 bits) of sample n: a triangle 0, 1 ... 105, 104 ... 1, 0 stepping every
// 64 samples (period 13,440), with its first step in sample 1.
inline constexpr int tremoloValue(uint64_t n) {
    const int k = static_cast<int>(((n + 63) / 64) % 210);
    return k <= 105 ? k : 210 - k;
}

// Attenuation added by tremolo, in envelope units (0.1875 dB): up to 4.875 dB deep, 1.125 dB
// shallow.
inline constexpr int tremoloAttenuation(int tv, bool deep) { return deep ? tv >> 2 : tv >> 4; }

// Vibrato position 0-7 of sample n: one step every 1024 samples.
inline constexpr int vibratoPosition(uint64_t n) { return static_cast<int>((n >> 10) & 7); }

// F-number deviation of vibrato at position v: 0, +d/2, +d, +d/2, 0, -d/2, -d, -d/2 with
// d = f >> 7 (14 cent) or f >> 8 (7 cent).
inline constexpr int vibratoDeviation(int fnum, int position, bool deep) {
    const int shift = deep ? 7 : 8;
    switch (position) {
        case 1: case 3: return fnum >> (shift + 1);
        case 2: return fnum >> shift;
        case 5: case 7: return -(fnum >> (shift + 1));
        case 6: return -(fnum >> shift);
        default: return 0;
    }
}

// The envelope timer as seen by the envelope steps of sample n: parity p = n & 1; counter
// C = (n >> 1) mod 2^18; shift s = 1 + index of the lowest set bit of C (0 when bits 0-12 of C
// are all clear); low = C & 3.
struct EnvelopeTimer {
    uint8_t parity = 0;
    uint8_t shift = 0;
    uint8_t low = 0;
};

inline constexpr EnvelopeTimer envelopeTimer(uint64_t n) {
    EnvelopeTimer t;
    const uint32_t c = static_cast<uint32_t>((n >> 1) & 0x3FFFF);
    t.parity = static_cast<uint8_t>(n & 1);
    t.low = static_cast<uint8_t>(c & 3);
    const uint32_t low13 = c & 0x1FFF;
    t.shift = low13 == 0 ? 0 : static_cast<uint8_t>(1 + __builtin_ctz(low13));
    return t;
}

// Noise generator: 23-bit register, one step per cycle, shifting in bit 22 XOR bit 8 (a 1 when
// the register is 0). 0x5DEF17 at the start of sample 0.
inline constexpr uint32_t NoiseAtSampleZero = 0x5DEF17;

inline constexpr uint32_t noiseStep(uint32_t n) {
    const uint32_t in = n == 0 ? 1 : (((n >> 22) ^ (n >> 8)) & 1);
    return ((n << 1) | in) & 0x7FFFFF;
}

// Eighteen steps at once (one sample). The bit shifted in at step j (1-18) is old bit 23 - j
// XOR the bit at position 9 - j, which for j > 9 is one of this sample's own new bits.
inline constexpr uint32_t noiseSample(uint32_t n) {
    if (n == 0) {
        for (int i = 0; i < 18; ++i) n = noiseStep(n);
        return n;
    }
    const uint32_t first = ((n >> 5) ^ (n << 9)) & 0x3FE00;   // steps 1-9 at bits 17-9
    const uint32_t second = ((n >> 5) ^ (first >> 9)) & 0x1FF;  // steps 10-18 at bits 8-0
    return ((n << 18) | first | second) & 0x7FFFFF;
}

// A sample of a register that is not 0 (it never becomes 0 then) is a linear map over GF(2):
// NoiseJumps[k] holds the image of each of the 23 bits after 2^k samples.
using NoiseJump = std::array<uint32_t, 23>;

inline constexpr uint32_t applyNoiseJump(const NoiseJump& jump, uint32_t n) {
    uint32_t r = 0;
    for (int bit = 0; bit < 23; ++bit) r ^= jump[static_cast<size_t>(bit)] & (0u - ((n >> bit) & 1));
    return r;
}

inline constexpr std::array<NoiseJump, 16> NoiseJumps = [] {
    std::array<NoiseJump, 16> jumps{};
    for (int bit = 0; bit < 23; ++bit) jumps[0][static_cast<size_t>(bit)] = noiseSample(1u << bit);
    for (size_t k = 1; k < jumps.size(); ++k)
        for (size_t bit = 0; bit < 23; ++bit) jumps[k][bit] = applyNoiseJump(jumps[k - 1], jumps[k - 1][bit]);
    return jumps;
}();

// The register `count` (below 2^16) samples later.
inline constexpr uint32_t noiseAfterSamples(uint32_t n, uint32_t count) {
    if (n == 0 && count != 0) {
        n = noiseSample(n);
        --count;
    }
    for (size_t k = 0; count != 0; ++k, count >>= 1)
        if (count & 1) n = applyNoiseJump(NoiseJumps[k], n);
    return n;
}

// Noise bits the rhythm slots take: bit 22 before the step of cycle 13 (hi-hat) and of cycle 16
// (snare), which are bits 9 and 6 of the register at the start of the sample.
inline constexpr int hiHatNoise(uint32_t n) { return (n >> 9) & 1; }
inline constexpr int snareNoise(uint32_t n) { return (n >> 6) & 1; }

}  // namespace opl2
