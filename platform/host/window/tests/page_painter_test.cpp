/*
 * Checks the painter by reading single dots of its picture and the changed column ranges, with
 * small made-up fonts in place of the console fonts. The fixture starts from a blank grey-on-black
 * page with a hidden cursor, so that whatever a test sees comes from the cells it set. The later
 * tests need no painter: they check the cursor-line and blink-time functions on tables of numbers.
 */
#include "platform/host/window/page_painter.h"

#include <gtest/gtest.h>

namespace host::window {
namespace {

using terminal::ScreenSnapshot;

constexpr uint32_t Black = 0xFF000000u;
uint32_t colour(int index) { return 0xFF000000u | TextColours[size_t(index)]; }

// Fonts of our own: 'A' has its left half drawn on every other line, the full block is full.
PcFont testFont(int height) {
    PcFont font;
    font.height = height;
    for (int y = 0; y < height; ++y) {
        font.glyphs['A'][size_t(y)] = y % 2 == 0 ? 0xF0 : 0x00;
        font.glyphs[0xDB][size_t(y)] = 0xFF;
    }
    return font;
}

class PagePainterTest : public ::testing::Test {
protected:
    // The painter refers to the fonts, so they are declared before it and destroyed after it.
    PcFont font16 = testFont(16), font8 = testFont(8);
    PagePainter painter{font16, font8};
    ScreenSnapshot screen = blankScreen(25, 16);

    static ScreenSnapshot blankScreen(int rows, int height) {
        ScreenSnapshot s;
        s.rows = rows;
        s.characterHeight = height;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < terminal::PageColumns; ++c) s.setCell(c, r, ' ', 0x07);
        s.cursorShape = {0x20, 0x00};  // hidden
        return s;
    }
    uint32_t dot(int x, int y) const { return painter.pixels()[size_t(y) * PictureWidth + size_t(x)]; }
};

TEST_F(PagePainterTest, ACellShowsItsGlyphInTheAttributesColours) {
    screen.setCell(3, 2, 'A', 0x4E);  // yellow on red
    ASSERT_TRUE(painter.paint(screen, {}));
    const int left = 3 * 8, top = 2 * 16;
    EXPECT_EQ(dot(left, top), colour(0xE));
    EXPECT_EQ(dot(left + 3, top), colour(0xE));
    EXPECT_EQ(dot(left + 4, top), colour(0x4));
    EXPECT_EQ(dot(left, top + 1), colour(0x4));
    EXPECT_EQ(dot(left, top + 15), colour(0x4));
    EXPECT_EQ(dot(left - 1, top), Black);  // the blank cell beside, grey on black
}

TEST_F(PagePainterTest, TheFiftyLineModeDrawsEightLineCells) {
    screen = blankScreen(50, 8);
    screen.setCell(79, 49, 0xDB, 0x1F);
    ASSERT_TRUE(painter.paint(screen, {}));
    EXPECT_EQ(dot(639, 399), colour(0xF));
    EXPECT_EQ(dot(632, 392), colour(0xF));
    EXPECT_EQ(dot(632, 391), Black);
    EXPECT_EQ(painter.cellHeight(), 8);
}

TEST_F(PagePainterTest, BlinkingTextKeepsToTheDarkBackgroundsAndGoesAtTheBlinkPhase) {
    screen.setCell(0, 0, 0xDB, 0xCE);  // blinking yellow on red (not light red)
    ASSERT_TRUE(painter.paint(screen, {.textShown = true}));
    EXPECT_EQ(dot(0, 0), colour(0xE));
    EXPECT_TRUE(painter.blinks());
    // Only the text phase differs from the first paint, so the one cell with bit 7 set is all that
    // is redrawn.
    ASSERT_TRUE(painter.paint(screen, {.textShown = false}));
    EXPECT_EQ(dot(0, 0), colour(0x4));
    EXPECT_EQ(painter.changedCells(0).from, 0);
    EXPECT_EQ(painter.changedCells(0).to, 1);
    EXPECT_GE(painter.changedCells(1).from, painter.changedCells(1).to);  // nothing else
}

TEST_F(PagePainterTest, OnlyWhatChangedIsPaintedAgain) {
    ASSERT_TRUE(painter.paint(screen, {}));
    EXPECT_FALSE(painter.paint(screen, {}));  // nothing changed: no new picture
    EXPECT_FALSE(painter.blinks());
    // Both phases change, but no cell has the blink bit and the cursor is hidden, so no cell
    // becomes dirty.
    EXPECT_FALSE(painter.paint(screen, {.textShown = false, .cursorShown = false}));  // nothing blinks

    screen.setCell(10, 5, 'A', 0x07);
    screen.setCell(20, 5, 'A', 0x07);
    ASSERT_TRUE(painter.paint(screen, {}));
    for (int row = 0; row < 25; ++row) {
        const auto cells = painter.changedCells(row);
        if (row == 5) {
            EXPECT_EQ(cells.from, 10);
            // A row keeps one range, not a list: cells 10 and 20 give 10 to before 21, with the
            // unchanged cells between them included.
            EXPECT_EQ(cells.to, 21);
        } else {
            EXPECT_GE(cells.from, cells.to) << "row " << row;
        }
    }
}

TEST_F(PagePainterTest, TheCursorCoversItsLinesInTheCharactersColourAndBlinks) {
    // A blank character has no dots of its own, so any yellow in this cell comes from the cursor.
    screen.setCell(5, 1, ' ', 0x1E);
    screen.cursorColumn = 5;
    screen.cursorRow = 1;
    screen.cursorShape = {6, 7};  // the BIOS's underline, stretched over 16 lines: 12 to 15
    ASSERT_TRUE(painter.paint(screen, {}));
    const int left = 5 * 8, top = 16;
    EXPECT_EQ(dot(left, top + 11), colour(0x1));
    EXPECT_EQ(dot(left, top + 12), colour(0xE));
    EXPECT_EQ(dot(left + 7, top + 15), colour(0xE));
    EXPECT_TRUE(painter.blinks());
    ASSERT_TRUE(painter.paint(screen, {.cursorShown = false}));
    EXPECT_EQ(dot(left, top + 12), colour(0x1));

    // Moved: the old cell loses it, the new one gets it.
    screen.cursorColumn = 6;
    // The cursor is shown again and has moved at once. Cell 5 goes back to its blue background,
    // and cell 6 shows the cursor in its own grey, not in the yellow of the cell it left.
    ASSERT_TRUE(painter.paint(screen, {}));
    EXPECT_EQ(dot(left, top + 12), colour(0x1));
    EXPECT_EQ(dot(left + 8, top + 12), colour(0x7));
}

TEST(CursorLines, FollowTheCrtControllersStartAndEndLines) {
    struct Case {
        pc::CursorShape shape;
        int height;
        CursorLines lines;
    };
    // Stretching depends on the end line: 7 is below 8 and is scaled, 14 is not. An end of 31 is
    // cut to 15, but a start of 20 lies outside a 16-line cell and leaves no cursor.
    const Case cases[] = {
        {{6, 7}, 8, {true, 6, 7}},
        {{6, 7}, 16, {true, 12, 15}},   // the CGA-style shape stretched
        {{0, 7}, 16, {true, 0, 15}},
        {{13, 14}, 16, {true, 13, 14}},  // a VGA shape as it is
        {{0x20, 7}, 8, {}},              // bit 5: hidden
        {{7, 6}, 8, {}},                 // start below end: none
        {{14, 31}, 16, {true, 14, 15}},  // cut at the cell
        {{20, 25}, 16, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursorLines(c.shape, c.height), c.lines)
            << int(c.shape.startLine) << "-" << int(c.shape.endLine) << " in " << c.height << " lines";
}

TEST(BlinkPhase, FollowsTheVgasFrameCount) {
    EXPECT_EQ(blinkPhaseAt(0), (BlinkPhase{true, true}));
    EXPECT_EQ(blinkPhaseAt(114), (BlinkPhase{true, true}));    // 7 frames of 70 Hz
    EXPECT_EQ(blinkPhaseAt(115), (BlinkPhase{true, false}));   // 8 frames: the cursor goes
    EXPECT_EQ(blinkPhaseAt(229), (BlinkPhase{false, true}));   // 16 frames: the text goes
    // 458 ms is 32 frames, a full cycle of the text and two of the cursor, so both are shown
    // again.
    EXPECT_EQ(blinkPhaseAt(458), (BlinkPhase{true, true}));
    EXPECT_EQ(nextBlinkChange(0), 115u);
    // A time that is itself a change yields the following one, so a caller that feeds the result
    // back in moves forward.
    EXPECT_EQ(nextBlinkChange(115), 229u);
}

}  // namespace
}  // namespace host::window
