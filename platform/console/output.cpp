/*
 * Draws console text into a window of the text page. Printing, writing and single characters all
 * end in output(), which reads the cursor from the BIOS data area, draws cell by cell, scrolls
 * when needed and stores the cursor once at the end. Because the cursor is not kept in
 * ConsoleState, a move made through the BIOS for page 0 counts here too. Windows are held counted
 * from 1, while cells and the hardware cursor count from 0, hence the many offsets of one.
 */
#include "platform/console/output.h"

#include "platform/console/console_state.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace console {

namespace {

pc::TextVideo& video() { return pc::machine().video; }

int screenRows() { return video().rows(); }

// The hardware cursor, absolute and counted from 0, as the BIOS keeps it for page 0.
void placeCursor(int column, int row) {
    // The adapter and the data area must change together, because later calls read the position
    // back from the data area alone.
    video().cursorColumn = column;
    video().cursorRow = row;
    pc::pokeWord(pc::bda::Segment, pc::bda::CursorPosition, uint16_t(row << 8 | column));
}

// The position word lies low byte first, so the column is at its offset and the row one byte
// after.
int hardwareColumn() { return pc::peekByte(pc::bda::Segment, pc::bda::CursorPosition); }
int hardwareRow() { return pc::peekByte(pc::bda::Segment, pc::bda::CursorPosition + 1); }

void fillRow(int row, int left, int right, uint8_t attribute) {
    for (int column = left; column <= right; ++column) video().setCell(column, row, ' ', attribute);
}

// One window row up; the new bottom row blank in the text attribute. (Counted from 0.)
void scrollUp(const Window& w) {
    // Going from the top down, each row is read before it is overwritten. A window of one row
    // skips this loop and is just blanked.
    for (int row = w.top - 1; row < w.bottom - 1; ++row)
        for (int column = w.left - 1; column < w.right; ++column)
            video().setCell(column, row, video().character(column, row + 1), video().attribute(column, row + 1));
    fillRow(w.bottom - 1, w.left - 1, w.right - 1, state().attribute);
}

// Writes characters at the cursor, keeping the cursor inside the window.
void output(const char* text, size_t length) {
    if (!pc::hasMachine()) return;
    const Window w = window();
    // The cursor may lie outside the window, for instance after a BIOS call; output then starts at
    // the nearest cell inside.
    int column = std::clamp(hardwareColumn() + 1, w.left, w.right);
    int row = std::clamp(hardwareRow() + 1, w.top, w.bottom);
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        switch (c) {
            case '\a': break;
            case '\b':
                if (column > w.left) --column;
                break;
            case '\r': column = w.left; break;
            case '\n': ++row; break;
            // Other control codes, a tab among them, are drawn as cells like any character.
            default:
                video().setCell(column - 1, row - 1, uint8_t(c), state().attribute);
                if (++column > w.right) {
                    column = w.left;
                    ++row;
                }
                break;
        }
        // One character moves down one row at most, so a single scroll is enough.
        if (row > w.bottom) {
            scrollUp(w);
            row = w.bottom;
        }
    }
    placeCursor(column - 1, row - 1);
}

}  // namespace

// One instance serves the whole process, shared with the key functions, and it outlives a change
// of machine until reset().
ConsoleState& state() {
    static ConsoleState console;
    return console;
}

Window window() {
    const ConsoleState& s = state();
    const int rows = pc::hasMachine() ? screenRows() : 25;
    // Limits the result, not the stored window: rows 30 to 40 become row 25 alone in a 25-row mode
    // and return with 50 rows.
    Window w{s.left, std::min(s.top, rows), s.right, std::min(s.bottom, rows)};
    return w;
}

void setWindow(int left, int top, int right, int bottom) {
    if (!pc::hasMachine()) return;
    if (left < 1 || top < 1 || right > pc::TextVideo::Columns || bottom > screenRows() || left > right || top > bottom)
        return;
    ConsoleState& s = state();
    s.left = left;
    s.top = top;
    s.right = right;
    // 255 lets a window that reaches the last row follow a later mode change.
    s.bottom = bottom == screenRows() ? 255 : bottom;
    placeCursor(left - 1, top - 1);
}

void setTextAttribute(uint8_t attribute) { state().attribute = attribute; }
uint8_t textAttribute() { return state().attribute; }

void setTextColour(int colour) {
    state().attribute = uint8_t((state().attribute & 0x70) | (colour & 0x8F));
}

void setTextBackground(int colour) {
    state().attribute = uint8_t((state().attribute & 0x8F) | ((colour & 0x07) << 4));
}

int printList(const char* format, va_list arguments) {
    char small[512];
    va_list again;
    va_copy(again, arguments);
    // This call uses up arguments, so a second pass needs the copy made above.
    int length = std::vsnprintf(small, sizeof small, format, arguments);
    if (length < 0) {
        va_end(again);
        return -1;
    }
    // The terminator needs a byte too: 511 characters still fit, 512 take the second pass.
    if (size_t(length) < sizeof small) {
        output(small, size_t(length));
    } else {
        std::vector<char> large(size_t(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        output(large.data(), size_t(length));
    }
    va_end(again);
    return length;
}

int print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = printList(format, arguments);
    va_end(arguments);
    return length;
}

void write(const char* text) {
    size_t length = 0;
    while (text[length]) ++length;
    output(text, length);
}

void putCharacter(char c) { output(&c, 1); }

void clearWindow() {
    if (!pc::hasMachine()) return;
    const Window w = window();
    for (int row = w.top - 1; row < w.bottom; ++row) fillRow(row, w.left - 1, w.right - 1, state().attribute);
    placeCursor(w.left - 1, w.top - 1);
}

void clearToEndOfLine() {
    if (!pc::hasMachine()) return;
    const Window w = window();
    int column = std::clamp(hardwareColumn() + 1, w.left, w.right);
    int row = std::clamp(hardwareRow() + 1, w.top, w.bottom);
    fillRow(row - 1, column - 1, w.right - 1, state().attribute);
}

void moveCursor(int column, int row) {
    if (!pc::hasMachine()) return;
    const Window w = window();
    if (column < 1 || row < 1 || column > w.right - w.left + 1 || row > w.bottom - w.top + 1) return;
    // Both positions count from 1, so two is taken off: column 3 in a window from 10 is hardware
    // column 11.
    placeCursor(w.left + column - 2, w.top + row - 2);
}

int cursorColumn() {
    if (!pc::hasMachine()) return 1;
    return hardwareColumn() - window().left + 2;
}

int cursorRow() {
    if (!pc::hasMachine()) return 1;
    return hardwareRow() - window().top + 2;
}

// This also drops a waiting scan code, but leaves the screen and cursor alone.
void reset() { state() = ConsoleState{}; }

}  // namespace console
