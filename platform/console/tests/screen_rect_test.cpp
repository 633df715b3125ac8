/*
 * Saves and restores a rectangle of the text screen and compares the result with the machine's
 * video page. The first test wipes the screen between the two calls, the second passes corners
 * that must be refused. The calls take inclusive corners counted from 1, while machine.video
 * counts from 0, so column 20, row 10 is cell (19, 9).
 */
#include "platform/console/screen_rect.h"
#include "platform/console/tests/console_fixture.h"

#include <vector>

namespace console {
namespace {

using ScreenRectTest = testing::ConsoleTest;

TEST_F(ScreenRectTest, SavedRectangleComesBackCellForCell) {
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            machine.video.setCell(column, row, uint8_t('A' + (column + row) % 26), uint8_t(row * 16 + column % 16));
    // Columns 20 to 30 and rows 10 to 13 make 11 by 4 cells, with a character byte and an
    // attribute byte for each.
    std::vector<uint8_t> saved(11 * 4 * 2);
    ASSERT_TRUE(saveRect(20, 10, 30, 13, saved.data()));
    EXPECT_EQ(saved[0], machine.video.character(19, 9));
    EXPECT_EQ(saved[1], machine.video.attribute(19, 9));
    EXPECT_EQ(saved[2 * 11], machine.video.character(19, 10));  // rows follow each other

    const std::vector<uint8_t> before(machine.video.page(), machine.video.page() + 4000);
    setWindow(1, 1, 80, 25);
    setTextAttribute(0x00);
    clearWindow();
    ASSERT_TRUE(restoreRect(20, 10, 30, 13, saved.data()));
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            bool inside = column >= 19 && column <= 29 && row >= 9 && row <= 12;
            size_t cell = size_t(row * 80 + column) * 2;
            EXPECT_EQ(machine.video.character(column, row), inside ? before[cell] : ' ');
        }
    }
}

TEST_F(ScreenRectTest, RectanglesOutsideTheScreenAreRefused) {
    std::vector<uint8_t> buffer(80 * 50 * 2, 0xAA);
    const int invalid[][4] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26}, {5, 1, 4, 10},
                              {1, 5, 10, 4}};
    for (const auto& r : invalid) {
        EXPECT_FALSE(saveRect(r[0], r[1], r[2], r[3], buffer.data()));
        EXPECT_FALSE(restoreRect(r[0], r[1], r[2], r[3], buffer.data()));
    }
    // A refused save must not touch the buffer, and a refused restore must not bring its filler to
    // the screen.
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(machine.video.character(0, 0), '.');
    EXPECT_FALSE(saveRect(1, 1, 1, 1, nullptr));
    // The limits follow the current mode: row 26 was refused before, row 50 is now accepted.
    machine.video.setMode(50, 8);
    EXPECT_TRUE(saveRect(1, 1, 80, 50, buffer.data()));
    EXPECT_TRUE(restoreRect(1, 1, 80, 50, buffer.data()));
}

}  // namespace
}  // namespace console
