#pragma once
// A copy of what the colour text adapter shows: the page of the current mode, the mode's size
// and the hardware cursor. The front end takes it while it holds the CPU and draws from the
// copy afterwards, so the program runs on while the terminal is written.

#include "platform/pc/text_video.h"

#include <array>
#include <cstdint>

namespace host::terminal {

inline constexpr int PageColumns = pc::TextVideo::Columns;
inline constexpr int MaxPageRows = 50;

struct ScreenSnapshot {
    int rows = 25;
    int characterHeight = 16;
    // Cell by cell, row after row: the character in the low byte, the attribute in the high.
    std::array<uint16_t, PageColumns * MaxPageRows> cells{};
    int cursorColumn = 0;
    int cursorRow = 0;
    pc::CursorShape cursorShape;

    uint8_t character(int column, int row) const { return uint8_t(cells[row * PageColumns + column]); }
    uint8_t attribute(int column, int row) const { return uint8_t(cells[row * PageColumns + column] >> 8); }
    void setCell(int column, int row, uint8_t character, uint8_t attribute) {
        cells[row * PageColumns + column] = uint16_t(character | attribute << 8);
    }
};

// Copies the adapter's state. The caller holds the CPU.
ScreenSnapshot copyScreen(const pc::TextVideo& video);
// The same into `into`: only the rows of the mode are written.
void copyScreen(const pc::TextVideo& video, ScreenSnapshot& into);
// Whether the adapter shows what `screen` holds (the page of its mode, the mode, the cursor).
// The caller holds the CPU.
bool sameScreen(const pc::TextVideo& video, const ScreenSnapshot& screen);

}  // namespace host::terminal
