#pragma once
// Console text output on the colour text page of the current machine, as the console library
// of a DOS compiler gives it: a text window (the whole screen at first), a text attribute, and
// the console cursor, which is the hardware cursor (kept in step with the BIOS data area).
// Positions are counted from 1; the cursor's are relative to the window, the window's own are
// absolute. Output wraps at the window's right edge and scrolls the window at its bottom.

#include <cstdarg>
#include <cstdint>

namespace console {

// The window, in absolute screen positions; an invalid one (outside the screen of the current
// text mode, or empty) is ignored. Puts the cursor at the window's top left.
void setWindow(int left, int top, int right, int bottom);
struct Window {
    int left, top, right, bottom;
};
// The window as it applies to the current text mode (a full-screen window follows the mode).
Window window();

// Text attribute for the output that follows: background * 16 + foreground, bit 7 blink.
void setTextAttribute(uint8_t attribute);
uint8_t textAttribute();
// The foreground and blink (colour & 0x8F) or the background (colour & 7) alone.
void setTextColour(int colour);
void setTextBackground(int colour);

// Formatted output at the cursor, as printf formats it. '\n' moves one row down (in the same
// column), '\r' to the window's left edge, '\b' one column back, '\a' shows nothing. Returns
// the number of characters written.
int print(const char* format, ...) __attribute__((format(printf, 1, 2)));
int printList(const char* format, va_list arguments);
void write(const char* text);
void putCharacter(char c);

// Clears the window with spaces in the text attribute and puts the cursor at (1, 1).
void clearWindow();
// Clears from the cursor to the window's right edge; the cursor stays.
void clearToEndOfLine();

// Cursor position in the window; a position outside the window is ignored.
void moveCursor(int column, int row);
int cursorColumn();
int cursorRow();

// The console as a program finds it at its start: full-screen window, attribute 0x07, no key
// pushed back.
void reset();

}  // namespace console
