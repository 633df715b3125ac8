#pragma once
// Where a voice's operators sit on the chip. Slot offsets are added to the operator register
// bases 0x20, 0x40, 0x60, 0x80 and 0xE0.
//
//   voice            0     1     2     3     4     5     6     7     8     9     10
//   melodic        00/03 01/04 02/05 08/0B 09/0C 0A/0D 10/13 11/14 12/15 18/1B 19/1C
//   percussion     00/03 01/04 02/05 08/0B 09/0C 0A/0D 10/13  14    12    15    11
//                                                      BD    SD    TT    CY    HH
//
// A two-operator voice v has operator 1 at (v / 3) * 8 + v % 3 and operator 2 three slots
// higher. Melodic voices 9 and 10 land on offsets the chip does not have (writes there go
// nowhere); the driver keeps them because its reset walks all eleven voices. In percussion mode
// the four single-operator sounds have one slot each and voices above 10 have none.

#include <cstdint>

struct OperatorSlots {
    int count = 0;  // 0, 1 or 2
    uint8_t first = 0;
    uint8_t second = 0;
};

constexpr OperatorSlots operatorSlots(int voice, bool percussionMode) {
    if (voice < 0) return {};
    if (percussionMode && voice > 6) {
        constexpr uint8_t Single[4] = {0x14, 0x12, 0x15, 0x11};  // SD, TT, CY, HH
        if (voice > 10) return {};
        return {1, Single[voice - 7], 0};
    }
    uint8_t first = uint8_t(voice / 3 * 8 + voice % 3);
    return {2, first, uint8_t(first + 3)};
}

// The bit of register 0xBD that keys a percussion voice (6-10): 1 shifted left by (10 - voice).
constexpr int percussionKeyBit(int voice) { return 1 << (10 - voice); }
