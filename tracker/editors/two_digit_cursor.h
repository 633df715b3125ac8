#pragma once
// The cursor over fields of two hexadecimal digits (digit 0 the high one, 1 the low one), as the
// instrument and order editors move it: Left from the high digit goes to the low digit of the
// field before, Right from the low digit to the high digit of the field after. `toPrevious` and
// `toNext` move to that field (and may stay at the first or last one).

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

}  // namespace tracker
