#pragma once
// The cursor over fields of two hexadecimal digits (digit 0 the high one, 1 the low one), as the
// instrument and order editors move it: Left from the high digit goes to the low digit of the
// field before, Right from the low digit to the high digit of the field after. `toPrevious` and
// `toNext` move to that field (and may stay at the first or last one). A digit typed replaces
// the one under the cursor (withDigit).

#include <cstdint>

namespace tracker {

inline void digitLeft(uint16_t& digit, void (*toPrevious)()) {
    if (digit == 1) {
        digit = 0;
        return;
    }
    digit = 1;
    toPrevious();
}

inline void digitRight(uint16_t& digit, void (*toNext)()) {
    if (digit == 0) {
        digit = 1;
        return;
    }
    digit = 0;
    toNext();
}

// `byte` with its high (digit 0) or low (digit 1) hexadecimal digit replaced by `value`.
inline uint8_t withDigit(uint8_t byte, uint16_t digit, int value) {
    return digit == 0 ? static_cast<uint8_t>((byte & 0x0F) | value << 4) : static_cast<uint8_t>((byte & 0xF0) | value);
}

}  // namespace tracker
