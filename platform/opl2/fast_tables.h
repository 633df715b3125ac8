#pragma once
// Tables for rendering a whole sample in one pass: the envelope increment of every rate for
// every state of the envelope timer, and the operator output split into a waveform table and
// an exponent table (also with the sign folded into the index, as the lanes use them).

#include <array>
#include <cstdint>

#include "platform/opl2/envelope.h"
#include "platform/opl2/operator_output.h"

namespace opl2 {

// A rate as the envelope sees it: H * 4 + (k & 3) for R != 0 (0-63), or NoRate for R = 0 (and for
// an attack at H = 15 that did not start at 0, which stalls).
inline constexpr uint8_t NoRate = 64;

inline constexpr uint8_t rateIndex(int rate, int k) {
    if (rate == 0) return NoRate;
    const int high = rate + (k >> 2) > 15 ? 15 : rate + (k >> 2);
    return static_cast<uint8_t>(high * 4 + (k & 3));
}

// Envelope timer states: parity (2) x shift 0-13 (14) x low bits (4).
inline constexpr int TimerStates = 2 * 14 * 4;

inline constexpr int timerStateIndex(const EnvelopeTimer& t) {
    return (t.parity * 14 + t.shift) * 4 + t.low;
}

// IncrementTables[timer state][rate index] = increment size 0-3.
using IncrementTable = std::array<uint8_t, 65>;
inline constexpr std::array<IncrementTable, TimerStates> IncrementTables = [] {
    std::array<IncrementTable, TimerStates> tables{};
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 14; ++s)
            for (int l = 0; l < 4; ++l) {
                EnvelopeTimer t;
                t.parity = static_cast<uint8_t>(p);
                t.shift = static_cast<uint8_t>(s);
                t.low = static_cast<uint8_t>(l);
                IncrementTable& table = tables[static_cast<size_t>(timerStateIndex(t))];
                // H = 0 only comes with R = 0 (NoRate). Otherwise R = H, k = k & 3 stands for
                // every R != 0 with the same H and low bits.
                for (int h = 1; h < 16; ++h)
                    for (int klow = 0; klow < 4; ++klow)
                        table[static_cast<size_t>(h * 4 + klow)] =
                            static_cast<uint8_t>(envelopeIncrement(h, klow, t));
                table[NoRate] = 0;
            }
    return tables;
}();

// Level added per step outside attack, by increment size.
inline constexpr std::array<uint8_t, 4> DecayAdd = {0, 1, 2, 4};

// AddTables[timer state][rate index] = DecayAdd of the increment size.
inline constexpr std::array<IncrementTable, TimerStates> AddTables = [] {
    std::array<IncrementTable, TimerStates> tables{};
    for (size_t i = 0; i < tables.size(); ++i)
        for (size_t r = 0; r < tables[i].size(); ++r) tables[i][r] = DecayAdd[IncrementTables[i][r]];
    return tables;
}();

// The same increments as two 16-bit patterns per rate index, for computing them in lanes.
// Rates with H >= 12 depend only on the timer's parity and low bits: FastPatterns holds the
// size at (parity * 4 + low) in 2 bits each. Rates with H < 12 step by 1 or not at all, only at
// parity 1, depending on the shift: SlowPatterns has bit `shift` set where they step.
inline constexpr std::array<uint16_t, 65> FastPatterns = [] {
    std::array<uint16_t, 65> p{};
    for (int h = 12; h < 16; ++h)
        for (int klow = 0; klow < 4; ++klow)
            for (int i = 0; i < 8; ++i) {
                EnvelopeTimer t;
                t.parity = static_cast<uint8_t>(i >> 2);
                t.low = static_cast<uint8_t>(i & 3);
                p[static_cast<size_t>(h * 4 + klow)] =
                    static_cast<uint16_t>(p[static_cast<size_t>(h * 4 + klow)] | envelopeIncrement(h, klow, t) << (2 * i));
            }
    return p;
}();
inline constexpr std::array<uint16_t, 65> SlowPatterns = [] {
    std::array<uint16_t, 65> p{};
    for (int h = 1; h < 12; ++h)
        for (int klow = 0; klow < 4; ++klow)
            for (int s = 0; s < 14; ++s) {
                EnvelopeTimer t;
                t.parity = 1;
                t.shift = static_cast<uint8_t>(s);
                p[static_cast<size_t>(h * 4 + klow)] =
                    static_cast<uint16_t>(p[static_cast<size_t>(h * 4 + klow)] | envelopeIncrement(h, klow, t) << s);
            }
    return p;
}();

// The level added outside attack as the lanes compute it from the patterns.
inline constexpr int patternAdd(size_t rate, const EnvelopeTimer& t) {
    const int fast = (FastPatterns[rate] >> (2 * (t.parity * 4 + t.low))) & 3;
    const int slow = (SlowPatterns[rate] >> t.shift) & t.parity;
    return fast + (fast == 3 ? 1 : 0) + slow;
}

static_assert([] {
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 14; ++s)
            for (int l = 0; l < 4; ++l) {
                EnvelopeTimer t;
                t.parity = static_cast<uint8_t>(p);
                t.shift = static_cast<uint8_t>(s);
                t.low = static_cast<uint8_t>(l);
                for (size_t r = 0; r < 65; ++r)
                    if (patternAdd(r, t) != AddTables[static_cast<size_t>(timerStateIndex(t))][r]) return false;
            }
    return true;
}());

// Waveform tables: entry = LOGSIN of the quarter-wave index (4.8 log units) in bits 12-0, and
// negative (bits 15-13 set) in the negative half of the sine; the silent parts hold 3072, which
// the exponent table turns into 0.
inline constexpr uint16_t WaveNegative = 0xE000;
inline constexpr uint16_t WaveSilent = 3072;

inline constexpr std::array<std::array<int16_t, 1024>, 4> WaveTables = [] {
    std::array<std::array<int16_t, 1024>, 4> w{};
    for (int ws = 0; ws < 4; ++ws)
        for (int p = 0; p < 1024; ++p) {
            const bool secondHalf = (p & 0x200) != 0;
            const bool secondQuarter = (p & 0x100) != 0;
            const int q = secondQuarter ? 255 - (p & 0xFF) : p & 0xFF;
            uint16_t e = LogSin[static_cast<size_t>(q)];
            if ((ws == 1 && secondHalf) || (ws == 3 && secondQuarter)) e = WaveSilent;
            if (ws == 0 && secondHalf) e = static_cast<uint16_t>(e | WaveNegative);
            w[static_cast<size_t>(ws)][static_cast<size_t>(p)] = static_cast<int16_t>(e);
        }
    return w;
}();

// The four waveform tables one after the other (waveform * 1024 + lookup phase).
inline constexpr std::array<int16_t, 4096> WaveFlat = [] {
    std::array<int16_t, 4096> w{};
    for (size_t i = 0; i < w.size(); ++i) w[i] = WaveTables[i >> 10][i & 1023];
    return w;
}();

// ExpTable[T] = (2 * EXP[T & 255]) >> (T >> 8) for T = 0 ... 3071, and 0 at 3072 (any larger
// attenuation is clamped to it).
inline constexpr std::array<int16_t, 3073> ExpTable = [] {
    std::array<int16_t, 3073> t{};
    for (int i = 0; i < 3072; ++i)
        t[static_cast<size_t>(i)] = static_cast<int16_t>((2 * Exp[static_cast<size_t>(i & 0xFF)]) >> (i >> 8));
    t[3072] = 0;
    return t;
}();

// The waveform and exponent tables with the sign folded into the index: a wave entry is its
// logsin (0-3072) plus SignedHalf in the negative half, so that entry + attenuation (at most
// 3072) indexes ExpSigned directly: the exponent of the clamped sum, ones' complemented in the
// upper half.
inline constexpr int SignedHalf = 6145;

inline constexpr std::array<int16_t, 4096> WaveSigned = [] {
    std::array<int16_t, 4096> w{};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<int16_t>((WaveFlat[i] & 0x1FFF) + (WaveFlat[i] < 0 ? SignedHalf : 0));
    return w;
}();

inline constexpr std::array<int16_t, 2 * SignedHalf> ExpSigned = [] {
    std::array<int16_t, 2 * SignedHalf> e{};
    for (int t = 0; t < 2 * SignedHalf; ++t) {
        const int magnitude = t < SignedHalf ? t : t - SignedHalf;
        const int16_t v = ExpTable[static_cast<size_t>(magnitude < 3072 ? magnitude : 3072)];
        e[static_cast<size_t>(t)] = static_cast<int16_t>(t < SignedHalf ? v : ~v);
    }
    return e;
}();

}  // namespace opl2
