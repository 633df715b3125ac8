#pragma once
// The envelope generator: a 9-bit attenuation L per slot (0 loudest, 511 silent, 0.1875 dB a
// unit) in one of four states, stepped once per sample in the slot's cycle.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/opl2/lfo.h"

namespace opl2 {

enum class EnvelopeState : uint8_t { Attack, Decay, Sustain, Release };

inline constexpr int SilentLevel = 511;

// Key code from the channel's F-number and block: 2 * block + F-number bit 9 (NTS = 0) or bit 8
// (NTS = 1). The rate offset k is the key code with KSR, else block >> 1.
inline constexpr int keyScaleOffset(int fnum, int block, bool noteSelect, bool keyScaleRate) {
    const int keyCode = 2 * block + ((fnum >> (noteSelect ? 8 : 9)) & 1);
    return keyScaleRate ? keyCode : keyCode >> 2;
}

// Increment size 0 (none) or 1, 2, 3 (the attack moves by (~L >> 1) >> (3 - size), the other
// states add 4 >> (3 - size)) for a step at rate R with offset k, H = min(R + (k >> 2), 15).
inline constexpr int envelopeIncrement(int rate, int k, const EnvelopeTimer& timer) {
    const int high = std::min(rate + (k >> 2), 15);
    const int klow = k & 3;
    if (high < 12) {
        if (rate == 0 || timer.parity == 0) return 0;
        const int x = (high + timer.shift) & 15;
        if (x == 12) return 1;
        if (x == 13) return (klow & 2) ? 1 : 0;
        if (x == 14) return (klow & 1) ? 1 : 0;
        return 0;
    }
    // The fast rates alternate between two sizes in a pattern of the timer's two low bits.
    constexpr uint8_t HiPattern[4] = {0x0, 0x1, 0x5, 0x7};  // bit l set: larger size at low = l
    const bool hi = ((HiPattern[klow] >> timer.low) & 1) != 0;
    switch (high) {
        case 12: return (hi || timer.parity) ? 1 : 0;
        case 13: return hi ? 2 : 1;
        case 14: return hi ? 3 : 2;
        default: return 3;
    }
}

struct EnvelopeParams {
    int attackRate = 0, decayRate = 0, sustainLevel = 0, releaseRate = 0;
    bool sustained = false;  // EGT
    int k = 0;               // rate offset (keyScaleOffset)
};

struct EnvelopeStepResult {
    uint16_t level = SilentLevel;
    EnvelopeState state = EnvelopeState::Release;
    bool keyOn = false;  // this step started a note (resets the phase)
    bool muted = false;  // the slot adds nothing to the output in this sample
};

// One envelope step from level `level` in state `state` with key input `key`.
inline EnvelopeStepResult envelopeStep(int level, EnvelopeState state, bool key,
                                       const EnvelopeParams& p, const EnvelopeTimer& timer) {
    EnvelopeStepResult r;
    const bool keyOn = state == EnvelopeState::Release && key;
    const bool silent = level >= 504;
    int rate;
    if (keyOn) {
        rate = p.attackRate;
    } else {
        switch (state) {
            case EnvelopeState::Attack: rate = p.attackRate; break;
            case EnvelopeState::Decay: rate = p.decayRate; break;
            case EnvelopeState::Sustain: rate = p.sustained ? 0 : p.releaseRate; break;
            default: rate = p.releaseRate; break;
        }
    }
    const int high = std::min(rate + (p.k >> 2), 15);
    const int size = envelopeIncrement(rate, p.k, timer);
    r.keyOn = keyOn;
    r.muted = state != EnvelopeState::Attack && silent && !keyOn;
    if (keyOn) {
        r.level = static_cast<uint16_t>(high == 15 ? 0 : level);
        r.state = EnvelopeState::Attack;
        return r;
    }
    int next = level;
    EnvelopeState nextState = state;
    if (state == EnvelopeState::Attack) {
        if (key) {
            if (level == 0) {
                nextState = EnvelopeState::Decay;
            } else if (high < 15 && size != 0) {
                next = level + ((~level >> 1) >> (3 - size));
            }
        }
    } else {
        const int sustainTarget = p.sustainLevel == 15 ? 31 : p.sustainLevel;
        if (state == EnvelopeState::Decay && (level >> 4) == sustainTarget) {
            nextState = EnvelopeState::Sustain;
        } else if (size != 0) {
            next = level + (4 >> (3 - size));
        }
        if (silent) next = SilentLevel;
    }
    if (!key) nextState = EnvelopeState::Release;
    r.level = static_cast<uint16_t>(next & 0x1FF);
    r.state = nextState;
    return r;
}

// Key scale level attenuation in envelope units: 0, 3, 1.5 or 6 dB per octave (KSL 0-3).
inline constexpr std::array<uint8_t, 16> KeyScaleLevelRom = {0,  32, 40, 45, 48, 51, 53, 55,
                                                             56, 58, 59, 60, 61, 62, 63, 64};

inline constexpr int keyScaleLevelAttenuation(int fnum, int block, int ksl) {
    const int base = std::max(0, KeyScaleLevelRom[fnum >> 6] - 8 * (8 - block));
    switch (ksl) {
        case 1: return 2 * base;
        case 2: return base;
        case 3: return 4 * base;
        default: return 0;
    }
}

// The 9-bit attenuation the operator uses: level before this sample's step plus KSL, TL (4
// units, 0.75 dB, per step) and tremolo; 511 at most.
inline constexpr int operatorAttenuation(int level, int scaledLevel) {
    if (scaledLevel >= 512) return SilentLevel;
    return std::min(level + scaledLevel, SilentLevel);
}

}  // namespace opl2
