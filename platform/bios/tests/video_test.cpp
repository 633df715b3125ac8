/*
 * Checks that the video services keep two copies of the state in step: the BIOS data area, which
 * programs may read directly, and the adapter, which determines what is shown. Each test sets
 * something through a service, then compares both copies and, where there is one, the service that
 * reads it back.
 */
#include "bios_machine.h"

#include "platform/bios/video.h"

namespace {

using namespace pc::bda;
using VideoTest = bios::testing::BiosMachine;

struct ModeCase {
    bios::TextMode mode;
    int rows;
    int height;
};

TEST_F(VideoTest, TextModesSetTheDataAreaTheAdapterAndClearThePage) {
    const ModeCase cases[] = {{bios::TextMode::Text80x50, 50, 8}, {bios::TextMode::Text80x25, 25, 16}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.rows);
        // Each round first spoils what the mode set must restore: two cells, the cursor position
        // and a hidden cursor. Row 49 lies below a 25-line screen, so clearing just the visible
        // rows would leave the Y behind.
        machine.video.setCell(5, 3, 'X', 0x4E);
        machine.video.setCell(79, 49, 'Y', 0x1F);
        bios::setCursorPosition(10, 4);
        bios::setCursorShape(0x20, 0x00);
        bios::setTextMode(c.mode);
        EXPECT_EQ(byte(VideoMode), 3);
        EXPECT_EQ(byte(VideoRows), c.rows - 1);
        EXPECT_EQ(bda.word(CharacterHeight), c.height);
        EXPECT_EQ(machine.video.rows(), c.rows);
        EXPECT_EQ(machine.video.characterHeight(), c.height);
        for (auto [column, row] : {std::pair{5, 3}, std::pair{79, 49}, std::pair{0, 0}}) {
            EXPECT_EQ(machine.video.character(column, row), 0x20);
            EXPECT_EQ(machine.video.attribute(column, row), 0x07);
        }
        EXPECT_EQ(machine.video.cursorColumn, 0);
        EXPECT_EQ(machine.video.cursorRow, 0);
        EXPECT_EQ(bda.word(CursorShape), 0x0607);
        EXPECT_FALSE(machine.video.cursorShape.hidden());
        bios::VideoState state = bios::videoState();
        EXPECT_EQ(state.mode, 3);
        EXPECT_EQ(state.columns, 80);
        EXPECT_EQ(state.rows, c.rows);
        EXPECT_EQ(state.characterHeight, c.height);
    }
}

TEST_F(VideoTest, CursorShapeLikeService01h) {
    struct Case {
        uint8_t start, end;
        bool hidden;
    };
    // Bit 0x20 of the start line hides the cursor, so 0x20, 0x60 and 0x2D hide it. The bit is kept
    // as given: 0x2D and 0x0E are stored as 0x2D0E and read back unchanged.
    const Case cases[] = {{0x06, 0x07, false}, {0x20, 0x00, true}, {0x60, 0x07, true}, {0x00, 0x07, false},
                          {0x2D, 0x0E, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.start));
        bios::setCursorShape(c.start, c.end);
        EXPECT_EQ(bda.word(CursorShape), c.start << 8 | c.end);
        EXPECT_EQ(machine.video.cursorShape.startLine, c.start);
        EXPECT_EQ(machine.video.cursorShape.endLine, c.end);
        EXPECT_EQ(machine.video.cursorShape.hidden(), c.hidden);
        pc::CursorShape read = bios::cursorShape();
        EXPECT_EQ(read.startLine, c.start);
        EXPECT_EQ(read.endLine, c.end);
    }
}

TEST_F(VideoTest, CursorPositionPerPageOnlyPageZeroShows) {
    bios::setCursorPosition(79, 24);
    // A position is one word with the row in the high byte: 24 is 0x18 and 79 is 0x4F. Page 1 has
    // the next word.
    EXPECT_EQ(bda.word(CursorPosition), 0x184F);
    EXPECT_EQ(machine.video.cursorColumn, 79);
    EXPECT_EQ(machine.video.cursorRow, 24);
    bios::setCursorPosition(3, 2, 1);
    EXPECT_EQ(bda.word(CursorPosition + 2), 0x0203);
    EXPECT_EQ(machine.video.cursorColumn, 79) << "page 1 is not on the screen";
    bios::CursorPosition page1 = bios::cursorPosition(1);
    EXPECT_EQ(page1.column, 3);
    EXPECT_EQ(page1.row, 2);
    bios::setCursorPosition(1, 1, 9);  // no such page
    EXPECT_EQ(bios::cursorPosition(0).column, 79);
}

}  // namespace
