#pragma once
// The BIOS video services the programs use (interrupt 10h): the colour text modes, the cursor
// shape (service 01h) and position (02h, 03h), and the mode in use (0Fh). They keep the data
// area (mode 0x49, columns 0x4A, page size 0x4C, cursor positions 0x50, cursor shape 0x60,
// rows - 1 at 0x84, character height 0x85) and the text adapter in step.
//
// Each service acts on the current machine; the overloads with a machine are for the BIOS's
// own start-up and for tests.

#include "platform/pc/text_video.h"

#include <cstdint>

namespace pc {
class Machine;
}

namespace bios {

enum class TextMode {
    Text80x25,  // mode 3 with the 8 x 16 font
    Text80x50,  // mode 3 with the 8 x 8 font loaded (service 11h, 12h)
};

// Sets the mode: every cell becomes a space in light grey on black (0x0720), the cursor goes to
// the top left corner with the shape of lines 6 to 7.
void setTextMode(TextMode mode);
void setTextMode(pc::Machine& machine, TextMode mode);

// Service 01h: start line bits 0-4 and bit 5 (set, as in 0x20 or 0x60, it hides the cursor),
// end line bits 0-4.
void setCursorShape(uint8_t startLine, uint8_t endLine);
void setCursorShape(pc::Machine& machine, uint8_t startLine, uint8_t endLine);

// Services 02h and 03h: the cursor of a page (0-7), column and row counted from 0. Only page 0
// is shown.
struct CursorPosition {
    uint8_t column;
    uint8_t row;
};
void setCursorPosition(uint8_t column, uint8_t row, uint8_t page = 0);
void setCursorPosition(pc::Machine& machine, uint8_t column, uint8_t row, uint8_t page = 0);
CursorPosition cursorPosition(uint8_t page = 0);
CursorPosition cursorPosition(pc::Machine& machine, uint8_t page = 0);
pc::CursorShape cursorShape();
pc::CursorShape cursorShape(pc::Machine& machine);

// Service 0Fh and the rows and font height that the data area holds.
struct VideoState {
    uint8_t mode;
    uint8_t columns;
    uint8_t rows;
    uint8_t characterHeight;
    uint8_t activePage;
};
VideoState videoState();
VideoState videoState(pc::Machine& machine);

}  // namespace bios
