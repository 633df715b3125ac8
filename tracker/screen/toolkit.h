#pragma once
// The tracker's text screen toolkit: everything the tracker shows goes straight into the colour
// text page (segment 0xB800) of the 80 x 50 text mode, cell by cell. Positions are counted from
// 1 (column x, row y); the cell of (x, y) is the word at byte offset (y - 1) * 160 + (x - 1) * 2,
// character (code page 437) in the low byte, attribute in the high byte (background in bits 4-6,
// blink in bit 7, foreground in bits 0-3: 0x4E is yellow on red).
//
// There is one pop-up window at a time, with the screen under it kept in the window save buffer.
// While it is open, putText is clipped to its interior. The live display box, drawn from the
// BIOS user tick in interrupt context, saves and restores the text position and window bounds
// around its drawing (saveToolkitState / restoreToolkitState).

#include <cstdint>

namespace tracker {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 50;

// Frame styles of drawBox and openWindow; any other value is the frame's character itself.
inline constexpr int SingleFrame = 1;
inline constexpr int DoubleFrame = 2;

struct ToolkitState {
    int textX = 1;
    int textY = 1;
    int windowLeft = 1;
    int windowTop = 1;
    int windowRight = ScreenColumns;
    int windowBottom = ScreenRows;
};

// The toolkit's position and bounds, for the interrupt handler that draws between the main
// program's calls.
ToolkitState saveToolkitState();
void restoreToolkitState(const ToolkitState& state);
// Back to the start state (tests, and a new run).
void resetToolkit();

// Fills the 80 x 50 page with character 0 in the attribute; text position to (1, 1).
void clearScreen(uint8_t attribute);
void setTextPosition(int x, int y);
// Writes the text at the text position and advances it; with a window open, clipped to its
// interior (wrapping to its left edge, overwriting its last row).
void putText(uint8_t attribute, const char* text);
// The low byte of `value` in capital hexadecimal, padded on the left to `width` (at most 4) with
// '0' when `zeroPad` is set, else with spaces; width 0 writes the digits alone.
void putHex(uint8_t attribute, int value, int width, bool zeroPad);
// The signed 16-bit value in decimal, padded the same way (width at most 6).
void putDecimal(uint8_t attribute, int value, int width, bool zeroPad);
// Row 50 cleared to 0x4E and the text centred on it; nothing for a text over 80 characters.
void showStatusLine(const char* text);
// The attribute of `count` cells (at least 1) from (x, y) along the row; the characters stay.
void setAttributes(int x, int y, int count, uint8_t attribute);
// A frame filled with character 0, in background * 16 + foreground; nothing unless both
// corners are on the screen and differ in x and in y.
void drawBox(int x1, int y1, int x2, int y2, int foreground, int background, int style);
// The window of interior (x1, y1)-(x2, y2): the background saved, the frame around the
// interior, a shadow below and right of it, and text clipped to the interior.
void openWindow(int x1, int y1, int x2, int y2, int foreground, int background, int style);
void closeWindow();
// The one-line input field at the text position, editing `text` (at most `maxLength`
// characters). The new length on Enter, -1 on Esc (the text as it was).
int editLine(uint8_t attribute, char* text, int maxLength);
// One key from the BIOS keyboard buffer: keypad Enter reported as scan 0x1C, keypad digits
// with scan 0. On an empty buffer the outputs are left as they were.
void readKey(uint8_t& ascii, uint8_t& scan);
// Waits until a key is in the BIOS keyboard buffer, taking interrupts meanwhile; the key stays
// there for readKey. (Returns at once when there is no keyboard at all.)
void waitForKey();
// Waits for a key and takes it through readKey; false when no key can ever come (no machine).
bool nextKey(uint8_t& ascii, uint8_t& scan);

}  // namespace tracker
