/*
 * Writes characters and attributes straight into the text page and takes keys from the console or
 * the BIOS keyboard buffer. Text goes from putText through putCharacter, which wraps and clips it,
 * to writeCell; boxes, the status line and the shadow skip the clipping and use the cell functions
 * directly. The text position and the window bounds are shared state. openWindow saves the
 * background before it draws, and closeWindow works out the same rectangle again from the bounds,
 * so these must still hold openWindow's values by then.
 */
#include "tracker/screen/toolkit.h"

#include "engine/keyboard/key_buffer.h"
#include "platform/console/keys.h"
#include "platform/console/number_fields.h"
#include "platform/console/output.h"
#include "platform/console/screen_rect.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"
#include "tracker/shell/tracker_state.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tracker {

namespace {

constexpr uint16_t TextSegment = 0xB800;
constexpr uint8_t StatusAttribute = 0x4E;
constexpr uint8_t ShadowAttribute = 0x08;
constexpr int StatusRow = ScreenRows;

// The BIOS keyboard buffer as readKey takes it: sixteen words from 0x1E, the head wrapping
// from past 0x3C back to 0x1E.
constexpr uint8_t KeyBufferFirst = 0x1E;
constexpr uint8_t KeyBufferLast = 0x3C;
constexpr uint8_t KeypadEnterScan = 0xE0;
constexpr uint8_t EnterScan = 0x1C;
constexpr uint8_t KeypadFirstScan = 0x47;
constexpr uint8_t KeypadLastScan = 0x52;

// editLine's keys.
constexpr int HomeScan = 0x47;
constexpr int EndScan = 0x4F;
constexpr int LeftScan = 0x4B;
constexpr int RightScan = 0x4D;
constexpr int DelScan = 0x53;
constexpr int BackspaceCode = 8;
constexpr int EnterCode = 13;
constexpr int EscCode = 27;
constexpr int EditCopyLength = 79;

struct FrameCharacters {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

constexpr FrameCharacters SingleLines{0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4};
constexpr FrameCharacters DoubleLines{0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD};

// saveToolkitState copies this whole; backgroundSaved lies outside it, so restoring a saved state
// does not change whether a background is held.
ToolkitState toolkit;
// Whether the save buffer holds the rectangle under the open window.
bool backgroundSaved = false;

bool onScreen(int x, int y) { return x >= 1 && x <= ScreenColumns && y >= 1 && y <= ScreenRows; }

// The last cell, (80, 50), gives (49 * 80 + 79) * 2 = 7998. The callers test onScreen first,
// because a column of 0 on row 1 would give -2 and wrap to 65534.
uint16_t cellOffset(int x, int y) { return uint16_t(((y - 1) * ScreenColumns + (x - 1)) * 2); }

// Cells off the page are not written.
void writeCell(int x, int y, uint8_t character, uint8_t attribute) {
    if (onScreen(x, y)) pc::pokeWord(TextSegment, cellOffset(x, y), uint16_t(attribute << 8 | character));
}

void writeAttribute(int x, int y, uint8_t attribute) {
    if (onScreen(x, y)) pc::pokeByte(TextSegment, uint16_t(cellOffset(x, y) + 1), attribute);
}

void fillRun(int x, int y, int count, uint8_t character, uint8_t attribute) {
    for (int i = 0; i < count; ++i) writeCell(x + i, y, character, attribute);
}

// Whether a window is open follows from the bounds alone: those of the full page mean none.
bool windowOpen() {
    return toolkit.windowLeft != 1 || toolkit.windowTop != 1 || toolkit.windowRight != ScreenColumns ||
           toolkit.windowBottom != ScreenRows;
}

void putCharacter(uint8_t attribute, uint8_t character) {
    ToolkitState& t = toolkit;
    if (windowOpen()) {
        // The column first, so that a wrap on the last interior row comes back onto that row.
        if (t.textX < t.windowLeft) t.textX = t.windowLeft;
        // The wrap waits for the next character: in a window of columns 10 to 20, writing at 20
        // leaves textX at 21, and the next character goes to column 10 one row down.
        if (t.textX > t.windowRight) {
            t.textX = t.windowLeft;
            ++t.textY;
        }
        if (t.textY < t.windowTop) t.textY = t.windowTop;
        if (t.textY > t.windowBottom) t.textY = t.windowBottom;
    }
    writeCell(t.textX, t.textY, character, attribute);
    // With no window open windowLeft is 1, so text runs on at the start of the next row. Below row
    // 50 the position still advances, but writeCell drops the characters.
    if (++t.textX > ScreenColumns) {
        ++t.textY;
        t.textX = t.windowLeft;
    }
}

// The rectangle kept under a window of interior (x1, y1)-(x2, y2): the frame, and the shadow
// one row below and two columns right, cut to the page.
struct Rectangle {
    int left, top, right, bottom;
};

Rectangle savedRectangle(int x1, int y1, int x2, int y2) {
    const int rows = pc::hasMachine() ? std::min(ScreenRows, pc::machine().video.rows()) : ScreenRows;
    // An interior of (10, 10)-(20, 15) gives (9, 9)-(23, 17), which takes in the frame up to
    // column 21 and row 16 and the shadow in column 22 and row 17.
    return {std::max(x1 - 1, 1), std::max(y1 - 1, 1), std::min(x2 + 3, ScreenColumns), std::min(y2 + 2, rows)};
}

}  // namespace

ToolkitState saveToolkitState() { return toolkit; }

void restoreToolkitState(const ToolkitState& state) { toolkit = state; }

void resetToolkit() {
    toolkit = ToolkitState{};
    // A background still held is given up here, so a later closeWindow does not draw it over the
    // new screen.
    backgroundSaved = false;
}

void clearScreen(uint8_t attribute) {
    for (int y = 1; y <= ScreenRows; ++y) fillRun(1, y, ScreenColumns, 0, attribute);
    setTextPosition(1, 1);
}

void setTextPosition(int x, int y) {
    toolkit.textX = x;
    toolkit.textY = y;
}

void putText(uint8_t attribute, const char* text) {
    if (!text) return;
    // Control characters get no special treatment: a line feed is written as a cell like any other
    // byte.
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

// Row 50 belongs to the status line whether a window is open or not, so the text goes there
// directly; the text position stays where it was.
void showStatusLine(const char* text) {
    if (!text) return;
    const int length = int(std::strlen(text));
    if (length > ScreenColumns) return;
    // The whole row is cleared first, so that nothing of a longer earlier text stays beside a
    // shorter one.
    fillRun(1, StatusRow, ScreenColumns, 0, StatusAttribute);
    // A full 80-character line starts at column 1, not left of the screen.
    int x = std::max(ScreenColumns / 2 - length / 2, 1);
    for (int i = 0; i < length; ++i) writeCell(x++, StatusRow, uint8_t(text[i]), StatusAttribute);
}

void setAttributes(int x, int y, int count, uint8_t attribute) {
    // A count of 0 or less still sets one cell. From column 78 a count of 5 would end at 82 and is
    // cut to 80.
    const int last = std::min(x + std::max(count, 1) - 1, ScreenColumns);
    for (int column = x; column <= last; ++column) writeAttribute(column, y, attribute);
}

void drawBox(int x1, int y1, int x2, int y2, int foreground, int background, int style) {
    // openWindow passes its interior grown by one cell on each side, so the interior has to lie
    // within columns 2 to 79 and rows 2 to 49 for a frame to appear.
    if (!onScreen(x1, y1) || !onScreen(x2, y2) || x1 == x2 || y1 == y2) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Foreground 14 on background 4 gives 0x4E. A background of 8 or more sets bit 7, the blink
    // bit.
    const uint8_t attribute = uint8_t((background & 0x0F) << 4 | (foreground & 0x0F));
    FrameCharacters frame;
    if (style == SingleFrame)
        frame = SingleLines;
    else if (style == DoubleFrame)
        frame = DoubleLines;
    else {
        const uint8_t c = uint8_t(style);
        frame = {c, c, c, c, c, c};
    }
    const int inner = x2 - x1 - 1;
    writeCell(x1, y1, frame.topLeft, attribute);
    fillRun(x1 + 1, y1, inner, frame.horizontal, attribute);
    writeCell(x2, y1, frame.topRight, attribute);
    for (int y = y1 + 1; y < y2; ++y) {
        writeCell(x1, y, frame.vertical, attribute);
        fillRun(x1 + 1, y, inner, 0, attribute);
        writeCell(x2, y, frame.vertical, attribute);
    }
    writeCell(x1, y2, frame.bottomLeft, attribute);
    fillRun(x1 + 1, y2, inner, frame.horizontal, attribute);
    writeCell(x2, y2, frame.bottomRight, attribute);
}

void openWindow(int x1, int y1, int x2, int y2, int foreground, int background, int style) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const Rectangle saved = savedRectangle(x1, y1, x2, y2);
    // This has to come before drawBox, which overwrites the frame and the interior. There is one
    // save buffer, so a second openWindow before closeWindow saves over the first background. On a
    // false result the window opens all the same, and closeWindow then resets the bounds without
    // restoring the picture.
    backgroundSaved = console::saveRect(saved.left, saved.top, saved.right, saved.bottom, buffers.windowSave);
    drawBox(x1 - 1, y1 - 1, x2 + 1, y2 + 1, foreground, background, style);
    // Just the attribute changes, so the characters under the shadow stay readable. For an
    // interior of (10, 10)-(20, 15) the shadow is row 17 from column 10 to 22 and column 22 from
    // row 10 to 17.
    for (int x = x1; x <= x2 + 2; ++x) writeAttribute(x, y2 + 2, ShadowAttribute);
    for (int y = y1; y <= y2 + 2; ++y) writeAttribute(x2 + 2, y, ShadowAttribute);
    toolkit.windowLeft = x1;
    toolkit.windowTop = y1;
    toolkit.windowRight = x2;
    toolkit.windowBottom = y2;
}

void closeWindow() {
    if (backgroundSaved) {
        const Rectangle saved =
            savedRectangle(toolkit.windowLeft, toolkit.windowTop, toolkit.windowRight, toolkit.windowBottom);
        console::restoreRect(saved.left, saved.top, saved.right, saved.bottom, buffers.windowSave);
    }
    // With the flag down, a second closeWindow does not put an outdated background on the screen.
    backgroundSaved = false;
    toolkit.windowLeft = 1;
    toolkit.windowTop = 1;
    toolkit.windowRight = ScreenColumns;
    toolkit.windowBottom = ScreenRows;
}

// Edits `text` in place and redraws it after each change, keeping a copy of the start text for
// Esc. `text` needs room for maxLength characters and the terminating zero; a maxLength over 79
// counts as 79.
int editLine(uint8_t attribute, char* text, int maxLength) {
    if (!text) return -1;
    const int m = std::clamp(maxLength, 0, EditCopyLength);
    char entry[EditCopyLength + 1];
    std::strncpy(entry, text, EditCopyLength);
    // strncpy writes no terminating zero when the text has 79 characters or more.
    entry[EditCopyLength] = 0;
    int n = std::min(int(std::strlen(entry)), m);
    // A text longer than the field is cut before editing: "HELLO" with a maxLength of 3 becomes
    // "HEL". Esc still brings back "HELLO", as the copy was taken first.
    text[n] = 0;
    const int x0 = toolkit.textX;
    const int y = toolkit.textY;
    int cursor = 0;

    auto print = [&] {
        setTextPosition(x0, y);
        putText(attribute, text);
    };
    // After a deletion the text is one character shorter, and without the blanks its old last
    // character would stay on the screen.
    auto clearAndPrint = [&] {
        setTextPosition(x0, y);
        for (int i = 0; i < m; ++i) putText(attribute, " ");
        print();
    };

    print();
    for (;;) {
        setTextPosition(x0 + cursor, y);
        console::moveCursor(x0 + cursor, y);
        const int key = console::readKey();
        if (key < 0 || key == EscCode) {  // no keyboard at all counts as Esc
            std::memcpy(text, entry, std::strlen(entry) + 1);
            return -1;
        }
        // A key without a character comes as 0 followed by its scan code. Both have to be read
        // here, or Left (0x4B) would be typed as "K".
        if (key == 0) {
            switch (console::readKey()) {
            case HomeScan: cursor = 0; break;
            case EndScan: cursor = n; break;
            case LeftScan:
                if (cursor > 0) --cursor;
                break;
            case RightScan:
                if (cursor < n) ++cursor;
                break;
            case DelScan:
                if (cursor < n) {
                    // The n - cursor bytes include the terminating zero: in "ABCD" with the cursor
                    // at 1, the three bytes "CD" and zero move down, giving "ACD".
                    std::memmove(text + cursor, text + cursor + 1, size_t(n - cursor));
                    --n;
                    clearAndPrint();
                }
                break;
            default: break;
            }
            continue;
        }
        if (key == BackspaceCode) {
            if (cursor > 0) {
                std::memmove(text + cursor - 1, text + cursor, size_t(n - cursor) + 1);
                --cursor;
                --n;
                clearAndPrint();
            }
            continue;
        }
        if (key == EnterCode) return n;
        if (cursor < m) {
            // At full length the last character falls off the end.
            if (n < m) {
                std::memmove(text + cursor + 1, text + cursor, size_t(n - cursor) + 1);
                ++n;
            } else {
                // The terminating zero at text[n] stays in place. In a full "ABC" with the cursor
                // at 1, typing X moves just the B and gives "AXB".
                std::memmove(text + cursor + 1, text + cursor, size_t(n - cursor - 1));
            }
            text[cursor] = char(key);
            ++cursor;
            print();
        }
    }
}

void readKey(uint8_t& ascii, uint8_t& scan) {
    using namespace pc::bda;
    uint8_t head = pc::peekByte(Segment, KeyBufferHead);
    const uint8_t tail = pc::peekByte(Segment, KeyBufferTail);
    if (head == tail) return;
    const uint16_t entry = pc::peekWord(Segment, head);
    head = uint8_t(head + 2);
    // After the entry at 0x3C the head would be 0x3E, so it goes back to 0x1E. It is stored after
    // the entry has been read, because moving it frees that slot for a new key.
    if (head > KeyBufferLast) head = KeyBufferFirst;
    pc::pokeByte(Segment, KeyBufferHead, head);
    scan = uint8_t(entry >> 8);
    ascii = uint8_t(entry);
    if (scan == KeypadEnterScan && ascii == EnterCode) scan = EnterScan;
    // The keypad 7 arrives with scan 0x47 and leaves with 0, while Home on the same key has no
    // digit as its character and keeps 0x47.
    if (ascii >= '0' && ascii <= '9' && scan >= KeypadFirstScan && scan <= KeypadLastScan) scan = 0;
}

void waitForKey() {
    // The test of the buffer takes no interrupts, so a key already there is taken at once; the
    // wait between tests is one for key input (a scripted test may end there).
    if (!pc::hasMachine()) return;
    while (!KeyBuffer::hasKey()) pc::waitPoint(pc::WaitReason::KeyInput);
}

bool nextKey(uint8_t& ascii, uint8_t& scan) {
    if (!pc::hasMachine()) return false;
    waitForKey();
    if (!KeyBuffer::hasKey()) return false;  // no keyboard at all
    // readKey leaves its outputs alone on an empty buffer, so the test above is what makes a true
    // result mean a key was stored.
    readKey(ascii, scan);
    return true;
}

}  // namespace tracker
