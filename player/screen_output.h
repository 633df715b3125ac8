#pragma once
// The player's screen output: straight into the colour text page of the 80 x 25 text mode
// (segment 0xB800). Positions are counted from 1 (column x, row y); the cell of (x, y) is the
// word at byte offset (y - 1) * 160 + (x - 1) * 2, character in the low byte, attribute in the
// high byte. Characters are code page 437.

#include <cstdint>

namespace player {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// Where putText writes next.
void setTextPosition(int x, int y);
// Writes each character with the attribute at the text position and advances it; after column
// 80 the position moves to column 1 of the next row. Nothing is written past the last cell.
void putText(uint8_t attribute, const char* text);
// One character, as putText.
void putCharacter(uint8_t attribute, uint8_t character);
// The low byte of `value` in capital hexadecimal, padded on the left to `width` (at most 4)
// with '0' when `zeroPad` is set, else with spaces; width 0 writes the digits alone.
void putHex(uint8_t attribute, int value, int width, bool zeroPad);
// The signed 16-bit value in decimal, padded the same way (width at most 6).
void putDecimal(uint8_t attribute, int value, int width, bool zeroPad);
// Clears the console window, puts the console cursor and the text position at (1, 1), then
// fills all 2000 cells.
void fillScreen(uint8_t character, uint8_t attribute);
// The 80 cells of the row: character 0 in the attribute.
void fillRow(int row, uint8_t attribute);
// 0 hidden, 1 underline, 2 lower half, 3 full block, from the character height read at start-up;
// other values do nothing.
void setCursorShape(int shape);

// The 80-character banner line (one space, the program's name and version, the maker's notice).
extern const char Banner[];
// The banner on row 1 in 0x4E.
void drawBanner();

// Copies between the text page and a buffer of 4000 bytes.
void saveTextPage(uint8_t* buffer);
void restoreTextPage(const uint8_t* buffer);

}  // namespace player
