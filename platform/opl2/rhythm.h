#pragma once
// Rhythm mode phases. The hi-hat, snare and top cymbal replace their lookup phase with one built
// from phase bits of slot 13 (hi-hat) and slot 17 (top cymbal) and the noise bit.

#include <cstdint>

namespace opl2 {

// Phase bits captured from slot 13 in cycle 13 of every sample (a2, a3, a7, a8) and from slot 17
// in cycle 17 while rhythm mode is on (t3, t5).
struct RhythmBits {
    uint8_t a2 = 0, a3 = 0, a7 = 0, a8 = 0, t3 = 0, t5 = 0;

    void captureHiHat(uint32_t p) {
        a2 = (p >> 2) & 1;
        a3 = (p >> 3) & 1;
        a7 = (p >> 7) & 1;
        a8 = (p >> 8) & 1;
    }
    void captureCymbal(uint32_t p) {
        t3 = (p >> 3) & 1;
        t5 = (p >> 5) & 1;
    }
    int select() const { return ((a2 ^ a7) | (a3 ^ t5) | (t3 ^ t5)) & 1; }
};

inline int hiHatPhase(const RhythmBits& b, int noise) {
    const int sel = b.select();
    return (sel ? 0x200 : 0) + ((noise ^ sel) ? 0x0D0 : 0x034);
}

inline int snarePhase(const RhythmBits& b, int noise) {
    return (b.a8 ? 0x200 : 0) + ((noise ^ b.a8) ? 0x100 : 0);
}

inline int cymbalPhase(const RhythmBits& b) { return (b.select() ? 0x200 : 0) + 0x100; }

}  // namespace opl2
