#pragma once
// The console's own state: one per program, as the console library of a DOS compiler keeps it.

#include <cstdint>

namespace console {

struct ConsoleState {
    // The window as set; a bottom beyond the mode's rows means "to the last row".
    int left = 1;
    int top = 1;
    int right = 80;
    int bottom = 255;
    uint8_t attribute = 0x07;
    int pushedKey = -1;    // from pushKey
    int pendingScan = -1;  // the second half of an extended key
};

ConsoleState& state();

}  // namespace console
