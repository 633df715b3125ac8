/*
 * Draws on the text screen by poking character and attribute words into video memory. The put
 * functions share one running text position, so a caller sets it once and chains several calls.
 * The fill functions address cells directly, and saving and restoring copies the raw bytes of the
 * page.
 */
#include "player/screen_output.h"

#include "player/player_state.h"
#include "platform/bios/video.h"
#include "platform/console/number_fields.h"
#include "platform/console/output.h"
#include "platform/pc/cpu.h"

namespace player {

namespace {

constexpr uint16_t TextSegment = 0xB800;
constexpr int ScreenCells = ScreenColumns * ScreenRows;

// The cell putText writes next, counted from 0.
int textCell = 0;

void writeCell(int cell, uint8_t character, uint8_t attribute) {
    pc::pokeWord(TextSegment, uint16_t(cell * 2), uint16_t(attribute << 8 | character));
}

}  // namespace

const char Banner[] =
    " Quellarion Player version 1.25   (C) 1993-1995 Velmora   Released 14 June 1995 ";
// The extra 1 is the string's terminating zero.
static_assert(sizeof(Banner) == ScreenColumns + 1, "the banner is one full line");

// (1, 25) gives cell 1920, byte offset 3840. Nothing is clamped here; putCharacter does the range
// check.
void setTextPosition(int x, int y) { textCell = (y - 1) * ScreenColumns + (x - 1); }

void putCharacter(uint8_t attribute, uint8_t character) {
    // Past the last cell the position stays put, so further output is dropped until
    // setTextPosition is called again.
    if (textCell < 0 || textCell >= ScreenCells) return;
    writeCell(textCell, character, attribute);
    ++textCell;
}

void putText(uint8_t attribute, const char* text) {
    // A zero byte ends the text, so character 0 can be drawn only through putCharacter or the
    // fills.
    for (const char* p = text; *p; ++p) putCharacter(attribute, uint8_t(*p));
}

void putHex(uint8_t attribute, int value, int width, bool zeroPad) {
    char field[console::NumberFieldSize];
    console::formatHexField(field, value, width, zeroPad);
    putText(attribute, field);
}

void putDecimal(uint8_t attribute, int value, int width, bool zeroPad) {
    char field[console::NumberFieldSize];
    console::formatDecimalField(field, value, width, zeroPad);
    putText(attribute, field);
}

void fillScreen(uint8_t character, uint8_t attribute) {
    console::clearWindow();
    console::moveCursor(1, 1);
    setTextPosition(1, 1);
    // The cells are written directly, which leaves the text position at (1, 1) for the caller.
    for (int cell = 0; cell < ScreenCells; ++cell) writeCell(cell, character, attribute);
}

void fillRow(int row, uint8_t attribute) {
    if (row < 1 || row > ScreenRows) return;
    for (int column = 0; column < ScreenColumns; ++column) writeCell((row - 1) * ScreenColumns + column, 0, attribute);
}

void setCursorShape(int shape) {
    const int height = run.characterHeight;
    switch (shape) {
    case 0: bios::setCursorShape(0x60, 0); break;
    case 1: bios::setCursorShape(uint8_t(height - 2), uint8_t(height - 1)); break;
    case 2: bios::setCursorShape(uint8_t(height / 2), uint8_t(height - 1)); break;
    case 3: bios::setCursorShape(0, uint8_t(height - 1)); break;
    default: break;
    }
}

void drawBanner() {
    setTextPosition(1, 1);
    putText(0x4E, Banner);
}

void saveTextPage(uint8_t* buffer) {
    // Characters and attributes alternate in the buffer. The text position and the cursor are not
    // saved, so a caller must set them again after a restore.
    for (uint16_t offset = 0; offset < SavedScreenBytes; ++offset) buffer[offset] = pc::peekByte(TextSegment, offset);
}

void restoreTextPage(const uint8_t* buffer) {
    for (uint16_t offset = 0; offset < SavedScreenBytes; ++offset) pc::pokeByte(TextSegment, offset, buffer[offset]);
}

}  // namespace player
