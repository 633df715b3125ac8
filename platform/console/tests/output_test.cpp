/*
 * Checks console output by what it leaves in the cells, the attributes and the cursor. The fixture
 * gives each test its own machine with 50 rows of dots in attribute 0x01, so a dot in an expected
 * string marks a cell that output did not touch. Many checks read a little beyond the window to
 * show that its surroundings stay as they were.
 */
#include "platform/console/output.h"
#include "platform/console/tests/console_fixture.h"

namespace console {
namespace {

using OutputTest = testing::ConsoleTest;

TEST_F(OutputTest, PrintWrapsInsideTheWindowAndKeepsTheCursorThere) {
    setWindow(10, 5, 20, 7);
    setTextAttribute(0x1E);
    EXPECT_EQ(print("Hello, %s! %d", "world", 12345), 19);
    // The window is 11 columns wide, so "Hello, worl" fills its first row and the other 8
    // characters leave the cursor at column 9. Columns 9 and 21 lie just outside.
    EXPECT_EQ(text(9, 21, 5), ".Hello, worl.");
    EXPECT_EQ(text(9, 21, 6), ".d! 12345....");
    EXPECT_EQ(attribute(10, 5), 0x1E);
    EXPECT_EQ(attribute(9, 5), 0x01);
    EXPECT_EQ(cursorColumn(), 9);
    EXPECT_EQ(cursorRow(), 2);
    // The hardware cursor and the BIOS data area agree, absolute and from 0.
    EXPECT_EQ(machine.video.cursorColumn, 17);
    EXPECT_EQ(machine.video.cursorRow, 5);
    // Row 5 is the high byte and column 10 + 9 - 2 = 17 (0x11) the low one.
    EXPECT_EQ(pc::peekWord(pc::bda::Segment, pc::bda::CursorPosition), 0x0511);
}

TEST_F(OutputTest, LineEndsAndControlCharacters) {
    // The rows are the expected cells, and column and row the expected cursor.
    struct Case {
        const char* output;
        const char* row1;
        const char* row2;
        int column, row;
    };
    const Case cases[] = {
        {"ab\ncd", "ab....", "..cd..", 5, 2},   // a line feed keeps the column
        {"ab\r\ncd", "ab....", "cd....", 3, 2},
        {"abc\rX", "Xbc...", "......", 2, 1},
        {"abc\b\bX", "aXc...", "......", 3, 1},
        {"\b\bab\a", "ab....", "......", 3, 1},  // not back past the edge
        {"123456", "123456", "......", 1, 2},     // the last column wraps at once
    };
    for (const Case& c : cases) {
        // reset() restores neither cells nor cursor, so the dots are drawn again and setWindow
        // homes the cursor for each case.
        reset();
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 10; ++column) machine.video.setCell(column - 1, row - 1, '.', 1);
        setWindow(1, 1, 6, 3);
        print("%s", c.output);
        EXPECT_EQ(text(1, 6, 1), c.row1) << c.output;
        EXPECT_EQ(text(1, 6, 2), c.row2) << c.output;
        EXPECT_EQ(cursorColumn(), c.column) << c.output;
        EXPECT_EQ(cursorRow(), c.row) << c.output;
    }
}

TEST_F(OutputTest, OutputScrollsTheWindowOnly) {
    setWindow(3, 2, 8, 4);
    setTextAttribute(0x4E);
    print("one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(text(1, 10, 1), "..........");
    // The third line feed leaves the three-row window, so it scrolls once and "one" is lost.
    EXPECT_EQ(text(1, 10, 2), "..two.....");  // what was under the text scrolls with it
    EXPECT_EQ(text(1, 10, 3), "..three...");
    EXPECT_EQ(text(1, 10, 4), "..four  ..");
    EXPECT_EQ(text(1, 10, 5), "..........");
    EXPECT_EQ(attribute(8, 4), 0x4E);  // the new row is blank in the text attribute
    EXPECT_EQ(cursorRow(), 3);
    // A long text scrolls as often as it needs to.
    print("\r\n%0299d", 0);
    // The line feed scrolls to a fresh row; 299 zeros then fill 49 rows of 6 and put 5 in the
    // last, leaving one blank and the cursor at column 6.
    EXPECT_EQ(text(3, 8, 3), "000000");
    EXPECT_EQ(text(3, 8, 4), "00000 ");
    EXPECT_EQ(cursorColumn(), 6);
    EXPECT_EQ(cursorRow(), 3);
}

TEST_F(OutputTest, ColoursChangeTheirPartOfTheAttribute) {
    setTextAttribute(0x17);
    setTextColour(0x8C);  // blinking light red
    // 0x17 keeps its background 0x10 and takes 0x8C whole.
    EXPECT_EQ(textAttribute(), 0x9C);
    setTextBackground(4);
    EXPECT_EQ(textAttribute(), 0xCC);
    setTextColour(7);
    // Colour 7 has bit 7 clear, so the blink goes and background 0x40 stays.
    EXPECT_EQ(textAttribute(), 0x47);
    setTextBackground(0x0F);
    // Only the low three bits of 0x0F count, so no blink bit appears.
    EXPECT_EQ(textAttribute(), 0x77);
}

TEST_F(OutputTest, CursorMovesOnlyInsideTheWindow) {
    setWindow(10, 5, 20, 7);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 1);
    moveCursor(3, 2);
    EXPECT_EQ(cursorColumn(), 3);
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(machine.video.cursorColumn, 11);
    EXPECT_EQ(machine.video.cursorRow, 5);
    // The window has 11 columns and 3 rows, so 12 and 4 are the first positions beyond it.
    const int outside[][2] = {{0, 1}, {1, 0}, {12, 1}, {1, 4}, {-5, -5}};
    for (const auto& p : outside) {
        moveCursor(p[0], p[1]);
        EXPECT_EQ(cursorColumn(), 3);
        EXPECT_EQ(cursorRow(), 2);
    }
    moveCursor(11, 3);
    EXPECT_EQ(cursorColumn(), 11);
    EXPECT_EQ(cursorRow(), 3);
}

TEST_F(OutputTest, InvalidWindowsAreIgnored) {
    setWindow(10, 5, 20, 7);
    // Each entry breaks one rule: the four screen edges in turn, then left past right and top past
    // bottom.
    const int invalid[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {20, 1, 10, 25},
                              {1, 9, 80, 8}};
    for (const auto& w : invalid) {
        setWindow(w[0], w[1], w[2], w[3]);
        Window now = window();
        EXPECT_EQ(now.left, 10);
        EXPECT_EQ(now.bottom, 7);
    }
}

TEST_F(OutputTest, ClearingFillsTheWindowInTheTextAttribute) {
    setWindow(2, 2, 4, 3);
    setTextAttribute(0x70);
    print("abc");
    clearWindow();
    EXPECT_EQ(text(1, 5, 1), ".....");
    EXPECT_EQ(text(1, 5, 2), ".   .");
    EXPECT_EQ(text(1, 5, 3), ".   .");
    EXPECT_EQ(text(1, 5, 4), ".....");
    EXPECT_EQ(attribute(3, 3), 0x70);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 1);
    print("xyz");
    moveCursor(2, 1);
    clearToEndOfLine();
    // Clearing starts at the cursor's own cell, so y and z go and x stays.
    EXPECT_EQ(text(1, 5, 2), ".x  .");
    EXPECT_EQ(cursorColumn(), 2);
}

TEST_F(OutputTest, FullScreenWindowFollowsTheTextMode) {
    clearWindow();
    EXPECT_EQ(text(1, 1, 25), " ");
    EXPECT_EQ(text(1, 1, 26), ".");
    machine.video.setMode(50, 8);
    EXPECT_EQ(window().bottom, 50);
    clearWindow();
    EXPECT_EQ(text(80, 80, 50), " ");
    // This bottom equals the mode's last row, so the window counts as full height and shrinks with
    // the next mode.
    setWindow(1, 1, 80, 50);
    machine.video.setMode(25, 16);
    EXPECT_EQ(window().bottom, 25);
    moveCursor(1, 25);
    print("x\r\n");  // scrolls within the 25 rows
    // The line feed on row 25 moves the x up to row 24.
    EXPECT_EQ(text(1, 1, 24), "x");
    EXPECT_EQ(cursorRow(), 25);
}

TEST_F(OutputTest, WriteAndPutCharacter) {
    write("ab");
    putCharacter('c');
    // The dot in column 4 shows that nothing was drawn after the text's end.
    EXPECT_EQ(text(1, 4, 1), "abc.");
    EXPECT_EQ(cursorColumn(), 4);
}

}  // namespace
}  // namespace console
