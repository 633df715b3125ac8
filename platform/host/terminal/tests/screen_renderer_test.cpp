/*
 * Draws page snapshots through ScreenRenderer and applies the returned escape sequences to a
 * FakeTerminal, whose cells, cursor and window requests are then compared with the page. The
 * renderer remembers what it has drawn, so successive frames of one renderer should write just the
 * differences, and an unchanged page gives an empty string. Terminal size must be set before the
 * first frame; a new size, a new page height or invalidate() brings a full redraw. Tables cover
 * the helpers for colours, cursor style and the notice shown on a terminal that is too small.
 */
#include "platform/host/terminal/screen_renderer.h"

#include "platform/host/terminal/tests/fake_terminal.h"

#include <gtest/gtest.h>

#include <random>

namespace host::terminal {
namespace {

using testing::FakeTerminal;

// A page of spaces in one attribute, light grey on black by default. The character height follows
// the row count, 8 lines for 50 rows and 16 otherwise, because the cursor's style is worked out
// from it.
ScreenSnapshot blankScreen(int rows, uint8_t attribute = 0x07) {
    ScreenSnapshot s;
    s.rows = rows;
    s.characterHeight = rows == 50 ? 8 : 16;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < PageColumns; ++c) s.setCell(c, r, ' ', attribute);
    return s;
}

// The SGR parameters the renderer must have left in force for a cell of this attribute.
std::string sgrParameters(uint8_t attribute, TerminalProfile profile = {}) {
    // Cuts the two opening characters and the final m, three in all: the sequence for 0x07 becomes
    // "0;37;40".
    std::string s = attributeSequence(profile, attribute);
    return s.substr(2, s.size() - 3);
}

// Compares the page area cell by cell, both glyph and colours. The colours are worked out with the
// default profile, so this suits renderers built without one. A failed ASSERT leaves this helper
// only; the calling test goes on.
void expectShows(const FakeTerminal& terminal, const ScreenSnapshot& screen, CodePage page = CodePage::Cp437) {
    for (int r = 0; r < screen.rows; ++r)
        for (int c = 0; c < PageColumns; ++c) {
            // Compared as numbers, so a failure prints the code points.
            ASSERT_EQ(uint32_t(terminal.cell(c, r).glyph), uint32_t(glyphOf(page, screen.character(c, r))))
                << "cell " << c << "," << r;
            ASSERT_EQ(terminal.cell(c, r).sgr, sgrParameters(screen.attribute(c, r))) << "cell " << c << "," << r;
        }
}

// The low four bits are the foreground, bits 4 to 6 the background and bit 7 blinking. 0x4E is
// foreground 14 on background 4: 93 for yellow, 41 for red. PC and ANSI number the colours
// differently, so blue is 1 in the attribute but 4 in the sequence.
TEST(AttributeSequence, PcColoursAsAnsiColours) {
    struct Case {
        uint8_t attribute;
        bool linuxConsole;
        const char* sequence;
    };
    // The leading 0 in each sequence resets what the cell before left on, so blinking or bold
    // cannot spread to the next one.
    const Case cases[] = {
        {0x07, false, "\x1b[0;37;40m"},    // light grey on black
        {0x4E, false, "\x1b[0;93;41m"},    // yellow on red
        {0x1A, false, "\x1b[0;92;44m"},    // light green on blue
        {0x30, false, "\x1b[0;30;46m"},    // black on cyan
        {0x5F, false, "\x1b[0;97;45m"},    // white on magenta
        {0x26, false, "\x1b[0;33;42m"},    // brown on green
        {0x19, false, "\x1b[0;94;44m"},    // light blue on blue
        {0x0C, false, "\x1b[0;91;40m"},    // light red
        {0x08, false, "\x1b[0;90;40m"},    // dark grey
        {0x8F, false, "\x1b[0;97;40;5m"},  // bit 7: blinking, not a bright background
        {0xF1, false, "\x1b[0;34;47;5m"},
        {0x0E, true, "\x1b[0;1;33;40m"},   // the Linux console brightens with bold
        {0x07, true, "\x1b[0;37;40m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attributeSequence({.linuxConsole = c.linuxConsole}, c.attribute), c.sequence)
            << "attribute " << int(c.attribute);
}

TEST(ScreenRenderer, FirstFrameDrawsTheWholePageAndThenNothingUntilSomethingChanges) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({80, 25});
    ScreenSnapshot screen = blankScreen(25);
    // Puts all 256 character codes and all 256 attributes on the page, from row 0 to column 15 of
    // row 3, so control codes and blinking cells are drawn as well.
    for (int i = 0; i < 256; ++i) screen.setCell(i % 80, i / 80, uint8_t(i), uint8_t(i));
    FakeTerminal terminal(80, 25);
    terminal.apply(renderer.frame(screen));
    expectShows(terminal, screen);
    EXPECT_EQ(terminal.cellsWritten, 80 * 25);
    // The renderer now takes the page as drawn, cursor included, and must not write a single byte.
    EXPECT_EQ(renderer.frame(screen), "");
}

TEST(ScreenRenderer, AFrameAfterOneChangedCellWritesOnlyThatCell) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({80, 25});
    ScreenSnapshot screen = blankScreen(25, 0x1F);
    FakeTerminal terminal(80, 25);
    terminal.apply(renderer.frame(screen));
    // The first frame wrote the whole page; counting restarts here for the second.
    terminal.cellsWritten = 0;

    screen.setCell(40, 12, 0xCD, 0x4E);
    std::string frame = renderer.frame(screen);
    terminal.apply(frame);
    EXPECT_EQ(terminal.cellsWritten, 1);
    expectShows(terminal, screen);
    // Terminal positions count from 1 with the row first, so column 40, row 12 is addressed as
    // 13;41.
    EXPECT_NE(frame.find("\x1b[13;41H"), std::string::npos);
    // Erasing the screen would also end in the right picture if all was redrawn, so its absence is
    // checked separately.
    EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos);
}

TEST(ScreenRenderer, RandomChangesKeepTheTerminalEqualToThePage) {
    // Wider terminals and one of exactly 80 columns, where the cursor stops at the right edge.
    const TerminalSize sizes[] = {{80, 25}, {80, 50}, {132, 60}};
    for (TerminalSize size : sizes) {
        SCOPED_TRACE(size.columns);
        // The page has 25 or 50 rows whatever the terminal has: the 132 x 60 terminal shows a
        // 50-row page.
        int rows = size.rows >= 50 ? 50 : 25;
        ScreenRenderer renderer;
        renderer.setTerminalSize(size);
        FakeTerminal terminal(size.columns, size.rows);
        ScreenSnapshot screen = blankScreen(rows);
        // The fixed seed gives the same series of numbers on each run, so a failure can be
        // repeated.
        std::mt19937 random(1234);
        for (int frame = 0; frame < 50; ++frame) {
            // From 0 to 39 changes, so some frames may have none at all.
            int changes = int(random() % 40);
            int written = terminal.cellsWritten;
            for (int k = 0; k < changes; ++k) {
                int column = int(random() % 80), row = int(random() % unsigned(rows));
                screen.setCell(column, row, uint8_t(random()), uint8_t(random()));
            }
            terminal.apply(renderer.frame(screen));
            expectShows(terminal, screen);
            // The first frame draws the whole page, so the limit holds from the second on. It is
            // an upper limit because two changes can hit the same cell, or a change can write what
            // was already there.
            if (frame > 0) {
                EXPECT_LE(terminal.cellsWritten - written, changes);
            }
        }
    }
}

TEST(ScreenRenderer, ModeChangeRedrawsEverything) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({80, 50});
    FakeTerminal terminal(80, 50);
    ScreenSnapshot tall = blankScreen(50, 0x1B);
    terminal.apply(renderer.frame(tall));
    // The renderer gets no word of the mode change; it has to notice the new row count in the
    // snapshot.
    ScreenSnapshot shortScreen = blankScreen(25, 0x07);
    shortScreen.setCell(0, 0, 'A', 0x07);
    terminal.apply(renderer.frame(shortScreen));
    expectShows(terminal, shortScreen);
    // The rows below the 25-line page are cleared, not left from the 50-line one.
    EXPECT_EQ(terminal.cell(0, 30).sgr, "0");
}

TEST(ScreenRenderer, LargerTerminalShowsThePageAtTheTopLeft) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({100, 40});
    FakeTerminal terminal(100, 40);
    ScreenSnapshot screen = blankScreen(25);
    // Marks the first and last cell of the page with box corners, 0xC9 and 0xBC in code page 437,
    // which are U+2554 and U+255D.
    screen.setCell(0, 0, 0xC9, 0x1F);
    screen.setCell(79, 24, 0xBC, 0x1F);
    terminal.apply(renderer.frame(screen));
    EXPECT_EQ(uint32_t(terminal.cell(0, 0).glyph), 0x2554u);
    EXPECT_EQ(uint32_t(terminal.cell(79, 24).glyph), 0x255Du);
    // Column 80 is the first one to the right of the page and must stay blank.
    EXPECT_EQ(uint32_t(terminal.cell(80, 24).glyph), uint32_t(U' '));
}

TEST(ScreenRenderer, ResizeRedrawsEverything) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({80, 25});
    ScreenSnapshot screen = blankScreen(25);
    FakeTerminal first(80, 25);
    first.apply(renderer.frame(screen));
    renderer.setTerminalSize({90, 30});
    // A new terminal starts without the old picture, so a renderer that sent just differences
    // would leave it incomplete.
    FakeTerminal second(90, 30);
    second.apply(renderer.frame(screen));
    EXPECT_EQ(second.cellsWritten, 80 * 25);
    // Neither the page nor the size has changed since the last frame, so any output comes from
    // invalidate() alone.
    renderer.invalidate();
    EXPECT_NE(renderer.frame(screen), "");
}

// The style depends on how much of the cell the scan lines cover: 4 to 7 is four of eight lines, a
// half, while 14 to 15 is two of sixteen, an underline. Bit 5 of the start line hides the cursor
// whatever the rest says, which is why 0x60 is hidden too.
TEST(CursorStyle, FromScanLinesAndCharacterHeight) {
    struct Case {
        uint8_t start, end;
        int height;
        CursorStyle style;
    };
    const Case cases[] = {
        {6, 7, 8, CursorStyle::Underline},    // 80 x 50 default
        {13, 14, 16, CursorStyle::Underline}, // 80 x 25 default
        {14, 15, 16, CursorStyle::Underline},
        {4, 7, 8, CursorStyle::Half},         // lower half
        {8, 15, 16, CursorStyle::Half},
        {0, 7, 8, CursorStyle::Block},
        {0, 15, 16, CursorStyle::Block},
        {0, 31, 8, CursorStyle::Block},       // end line past the cell: the cell's last line
        {0x20, 7, 8, CursorStyle::Hidden},    // start line bit 5
        {0x60, 0, 16, CursorStyle::Hidden},   // the player's hidden cursor
        {7, 6, 8, CursorStyle::Hidden},       // start below end shows nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursorStyle({c.start, c.end}, c.height), c.style) << int(c.start) << "-" << int(c.end) << "/" << c.height;
}

TEST(ScreenRenderer, CursorIsPlacedShapedAndHidden) {
    // One frame in a series. shapeParameters is the shape the terminal holds afterwards, which on
    // a hidden step is the one left by an earlier frame.
    struct Step {
        int column, row;
        pc::CursorShape shape;
        bool visible;
        const char* shapeParameters;  // what the terminal's cursor shape is after the frame
    };
    const Step steps[] = {
        {5, 3, {13, 14}, true, "3"},      // underline: blinking underline
        {6, 3, {8, 15}, true, "5"},       // half: blinking bar
        {7, 4, {0, 15}, true, "1"},       // block: blinking block
        {7, 4, {0x20, 15}, false, "1"},   // hidden, shape kept
        {7, 4, {0, 15}, true, "1"},
        {0, 25, {13, 14}, false, "1"},    // below the page: hidden
    };
    // One renderer and one terminal serve all the steps, so each starts from the cursor the step
    // before left. The order of the table therefore matters.
    ScreenRenderer renderer;
    renderer.setTerminalSize({80, 25});
    FakeTerminal terminal(80, 25);
    ScreenSnapshot screen = blankScreen(25);
    for (const Step& step : steps) {
        screen.cursorColumn = step.column;
        screen.cursorRow = step.row;
        screen.cursorShape = step.shape;
        std::string frame = renderer.frame(screen);
        terminal.apply(frame);
        EXPECT_EQ(terminal.cursorVisible, step.visible) << step.column;
        EXPECT_EQ(terminal.cursorShape, step.shapeParameters) << step.column;
        // A hidden cursor may stand anywhere, so its position is checked just when it shows.
        if (step.visible) {
            EXPECT_EQ(terminal.cursorColumn, step.column);
            EXPECT_EQ(terminal.cursorRow, step.row);
        }
    }
    // Unchanged cursor: nothing to write.
    EXPECT_EQ(renderer.frame(screen), "");
}

// A frame that finds the page as drawn still looks at everything that shapes the cursor: the
// same scan lines are half of an 8-line cell and a quarter of a 16-line one.
TEST(ScreenRenderer, TheCursorFollowsTheCharacterHeightAlone) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({80, 25});
    FakeTerminal terminal(80, 25);
    ScreenSnapshot screen = blankScreen(25);
    screen.cursorShape = {4, 7};
    screen.characterHeight = 8;
    terminal.apply(renderer.frame(screen));
    EXPECT_EQ(terminal.cursorShape, "5");
    // Neither the cells, the position nor the scan lines change here. Skipping the cursor because
    // the page is the same would leave the half shape standing.
    screen.characterHeight = 16;
    terminal.apply(renderer.frame(screen));
    EXPECT_EQ(terminal.cursorShape, "3");
    EXPECT_EQ(renderer.frame(screen), "");
}

TEST(ScreenRenderer, LinuxConsoleShapesTheCursorItsOwnWay) {
    ScreenRenderer renderer({.linuxConsole = true});
    renderer.setTerminalSize({80, 25});
    FakeTerminal terminal(80, 25);
    ScreenSnapshot screen = blankScreen(25);
    // The same scan lines give "5" on other terminals; the Linux console has its own sequence for
    // the shape, recorded here with a question mark.
    screen.cursorShape = {8, 15};
    terminal.apply(renderer.frame(screen));
    EXPECT_EQ(terminal.cursorShape, "?4");
}

TEST(ScreenRenderer, TooSmallTerminalAsksToGrowAndShowsANotice) {
    ScreenRenderer renderer;
    // A 50-row page on 24 rows: the width fits, and the height alone makes the terminal too small.
    renderer.setTerminalSize({80, 24});
    FakeTerminal terminal(80, 24);
    ScreenSnapshot screen = blankScreen(50);
    screen.setCell(0, 0, 'X', 0x07);
    terminal.apply(renderer.frame(screen));
    ASSERT_EQ(terminal.windowOps.size(), 1u);
    // The request names rows before columns.
    EXPECT_EQ(terminal.windowOps[0], "8;50;80");
    EXPECT_FALSE(terminal.cursorVisible);
    std::string all;
    // The line breaks keep the end of one row from joining the start of the next into text that is
    // not on the screen.
    for (int r = 0; r < 24; ++r) all += terminal.rowText(r) + "\n";
    EXPECT_NE(all.find("80 x 50"), std::string::npos) << all;
    EXPECT_NE(all.find("80 x 24"), std::string::npos) << all;
    EXPECT_EQ(all.find('X'), std::string::npos) << "no part of the page on a terminal too small for it";

    // The page changing behind the notice writes nothing; the request is not repeated.
    screen.setCell(1, 0, 'Y', 0x07);
    EXPECT_EQ(renderer.frame(screen), "");
    // Still too small, but a new size: the notice must be drawn again with the new numbers,
    // without a second request to grow.
    renderer.setTerminalSize({80, 30});
    FakeTerminal stillSmall(80, 30);
    stillSmall.apply(renderer.frame(screen));
    EXPECT_TRUE(stillSmall.windowOps.empty());
    std::string now;
    for (int r = 0; r < 30; ++r) now += stillSmall.rowText(r) + "\n";
    EXPECT_NE(now.find("80 x 30"), std::string::npos) << now;

    // Large enough: the page comes back whole.
    renderer.setTerminalSize({80, 50});
    FakeTerminal large(80, 50);
    large.apply(renderer.frame(screen));
    // The page includes the Y set while the notice was up, so changes made behind it are not lost.
    expectShows(large, screen);
}

TEST(ScreenRenderer, ResizeRequestNeverShrinksTheTerminal) {
    ScreenRenderer renderer;
    renderer.setTerminalSize({120, 30});
    FakeTerminal terminal(120, 30);
    terminal.apply(renderer.frame(blankScreen(50)));
    ASSERT_EQ(terminal.windowOps.size(), 1u);
    // Each direction takes the larger of page and terminal: 50 rows instead of 30, but 120 columns
    // kept although the page needs 80.
    EXPECT_EQ(terminal.windowOps[0], "8;50;120");
}

TEST(SizeNotice, CentredAndWrappedToTheTerminal) {
    // From a terminal with room to spare down to one where the text must wrap and may not fit
    // whole.
    const TerminalSize sizes[] = {{80, 24}, {40, 10}, {20, 8}, {12, 3}};
    for (TerminalSize actual : sizes) {
        std::vector<NoticeLine> lines = placeSizeNotice({80, 50}, actual);
        ASSERT_FALSE(lines.empty());
        std::string text;
        for (const NoticeLine& line : lines) {
            // Lines must end inside the terminal, as one that ran over the edge would wrap and
            // spoil the layout.
            EXPECT_LE(line.column + int(line.text.size()), actual.columns) << line.text;
            EXPECT_LT(line.row, actual.rows);
            // Centred: the margins differ by at most one.
            int right = actual.columns - line.column - int(line.text.size());
            // An odd remainder cannot be split evenly: 11 characters in 80 columns leave 69, so 34
            // on one side and 35 on the other.
            EXPECT_LE(std::abs(right - line.column), 1) << line.text;
            // Joined with spaces, so that a size broken over two lines at a space is still found
            // below.
            text += line.text + " ";
        }
        // On the 12 x 3 terminal there may be no room for both sizes, so there just the placing of
        // the lines is checked.
        if (actual.rows >= 6) {
            EXPECT_NE(text.find("80 x 50"), std::string::npos) << text;
            char now[16];
            std::snprintf(now, sizeof now, "%d x %d", actual.columns, actual.rows);
            EXPECT_NE(text.find(now), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace host::terminal
