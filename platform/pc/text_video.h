#pragma once
// The colour text adapter: the page at segment 0xB800 (two bytes a cell, character then
// attribute), the mode's size (80 x 25 with the 8 x 16 font, or 80 x 50 with the 8 x 8 font),
// and the CRT controller's cursor: position and shape (start and end scan line; start line
// bit 5, as in 0x20 or 0x60, hides it).

#include "platform/pc/physical_memory.h"

#include <cstdint>

namespace pc {

struct CursorShape {
    uint8_t startLine = 6;
    uint8_t endLine = 7;
    bool hidden() const { return (startLine & 0x20) != 0; }
};

class TextVideo {
public:
    static constexpr uint16_t Segment = 0xB800;
    static constexpr uint32_t Base = 0xB8000;
    static constexpr int Columns = 80;

    explicit TextVideo(PhysicalMemory& memory) : memory_(memory) {}

    int rows() const { return rows_; }
    int characterHeight() const { return characterHeight_; }
    void setMode(int rows, int characterHeight) {
        rows_ = rows;
        characterHeight_ = characterHeight;
    }

    // Cells counted from 0.
    uint8_t character(int column, int row) const { return *memory_.at(cellAddress(column, row)); }
    uint8_t attribute(int column, int row) const { return *memory_.at(cellAddress(column, row) + 1); }
    void setCell(int column, int row, uint8_t character, uint8_t attribute) {
        uint8_t* p = memory_.at(cellAddress(column, row));
        p[0] = character;
        p[1] = attribute;
    }
    const uint8_t* page() const { return memory_.at(Base); }

    int cursorColumn = 0;
    int cursorRow = 0;
    CursorShape cursorShape;

private:
    static uint32_t cellAddress(int column, int row) { return Base + uint32_t(row * Columns + column) * 2; }

    PhysicalMemory& memory_;
    int rows_ = 25;
    int characterHeight_ = 16;
};

}  // namespace pc
