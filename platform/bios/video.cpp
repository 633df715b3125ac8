/*
 * Carries out the BIOS text services by writing each setting to the BIOS data area, with the rows,
 * font height and cursor also going to machine.video. Queries read the data area alone. Calls
 * without a machine pass pc::machine() on to the overload that takes one. A mode set fills in the
 * data area first, then blanks text memory and homes the cursors through the same functions that
 * programs call.
 */
#include "platform/bios/video.h"

#include "platform/bios/data_area.h"
#include "platform/pc/cpu.h"

namespace bios {

namespace {

constexpr uint8_t ColourTextMode = 3;
constexpr uint16_t BlankCell = 0x0720;
constexpr uint32_t TextMemoryBytes = 0x8000;  // the 32 KiB at 0xB8000 that a mode set clears
constexpr uint16_t ColourCrtcPort = 0x3D4;
constexpr uint8_t MaxPages = 8;

struct ModeGeometry {
    TextMode mode;
    uint8_t rows;
    uint8_t characterHeight;
    uint16_t pageBytes;
};

// setTextMode picks an entry by index, so the 25-row mode must stay first. Each page size has room
// for two bytes a cell: 80 x 25 x 2 = 4000 fits in 0x1000, 80 x 50 x 2 = 8000 in 0x2000.
constexpr ModeGeometry Modes[] = {
    {TextMode::Text80x25, 25, 16, 0x1000},
    {TextMode::Text80x50, 50, 8, 0x2000},
};

}  // namespace

void setTextMode(TextMode mode) { setTextMode(pc::machine(), mode); }

void setTextMode(pc::Machine& machine, TextMode mode) {
    const ModeGeometry& geometry = Modes[mode == TextMode::Text80x25 ? 0 : 1];
    DataArea bda(machine.memory);
    bda.setByte(pc::bda::VideoMode, ColourTextMode);
    bda.setWord(pc::bda::VideoColumns, pc::TextVideo::Columns);
    bda.setWord(pc::bda::VideoPageSize, geometry.pageBytes);
    bda.setByte(pc::bda::ActivePage, 0);
    bda.setWord(pc::bda::CrtcPort, ColourCrtcPort);
    bda.setByte(pc::bda::VideoRows, uint8_t(geometry.rows - 1));
    bda.setWord(pc::bda::CharacterHeight, geometry.characterHeight);
    machine.video.setMode(geometry.rows, geometry.characterHeight);

    uint8_t* page = machine.memory.at(pc::TextVideo::Base);
    for (uint32_t i = 0; i < TextMemoryBytes; i += 2) {
        // The character goes to the even address and its attribute to the odd one: 0x20, then
        // 0x07.
        page[i] = uint8_t(BlankCell);
        page[i + 1] = uint8_t(BlankCell >> 8);
    }
    // ActivePage must already be 0 here, since setCursorPosition compares each page with it before
    // moving the adapter's cursor.
    for (uint8_t p = 0; p < MaxPages; ++p) setCursorPosition(machine, 0, 0, p);
    setCursorShape(machine, 6, 7);
}

void setCursorShape(uint8_t startLine, uint8_t endLine) { setCursorShape(pc::machine(), startLine, endLine); }

void setCursorShape(pc::Machine& machine, uint8_t startLine, uint8_t endLine) {
    DataArea bda(machine.memory);
    bda.setWord(pc::bda::CursorShape, uint16_t(startLine << 8 | endLine));
    machine.video.cursorShape = pc::CursorShape{startLine, endLine};
}

pc::CursorShape cursorShape() { return cursorShape(pc::machine()); }

pc::CursorShape cursorShape(pc::Machine& machine) {
    uint16_t shape = DataArea(machine.memory).word(pc::bda::CursorShape);
    return pc::CursorShape{uint8_t(shape >> 8), uint8_t(shape)};
}

void setCursorPosition(uint8_t column, uint8_t row, uint8_t page) {
    setCursorPosition(pc::machine(), column, row, page);
}

void setCursorPosition(pc::Machine& machine, uint8_t column, uint8_t row, uint8_t page) {
    // The positions are eight words from 0x50; a page 8 would overwrite the cursor shape at 0x60.
    if (page >= MaxPages) return;
    DataArea bda(machine.memory);
    bda.setWord(uint16_t(pc::bda::CursorPosition + 2 * page), uint16_t(row << 8 | column));
    // For another page the position is only stored.
    if (page == bda.byte(pc::bda::ActivePage)) {
        machine.video.cursorColumn = column;
        machine.video.cursorRow = row;
    }
}

CursorPosition cursorPosition(uint8_t page) { return cursorPosition(pc::machine(), page); }

CursorPosition cursorPosition(pc::Machine& machine, uint8_t page) {
    if (page >= MaxPages) return {0, 0};
    uint16_t position = DataArea(machine.memory).word(uint16_t(pc::bda::CursorPosition + 2 * page));
    return {uint8_t(position), uint8_t(position >> 8)};
}

VideoState videoState() { return videoState(pc::machine()); }

VideoState videoState(pc::Machine& machine) {
    DataArea bda(machine.memory);
    return {bda.byte(pc::bda::VideoMode), uint8_t(bda.word(pc::bda::VideoColumns)),
            uint8_t(bda.byte(pc::bda::VideoRows) + 1), uint8_t(bda.word(pc::bda::CharacterHeight)),
            bda.byte(pc::bda::ActivePage)};
}

}  // namespace bios
