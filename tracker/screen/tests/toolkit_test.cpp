// The toolkit's cells on the 80 x 50 page: frames, clipping, number fields, the status line,
// the highlight bar and the one window with its saved background.

#include "tracker/screen/toolkit.h"

#include "platform/console/keys.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"
#include "tracker/tests/tracker_harness.h"

#include <string>
#include <vector>

namespace tracker {
namespace {

using quelltest::TrackerTest;

// Whole pages are compared, not single cells, so that a stray write anywhere on the screen shows.
class ToolkitTest : public TrackerTest {
protected:
    // Every cell of the page, character and attribute.
    std::vector<uint16_t> page() const {
        // Row by row, with the attribute in the high byte: the cell at (x, y) has the index (y -
        // 1) * 80 + (x - 1).
        std::vector<uint16_t> cells;
        for (int y = 1; y <= ScreenRows; ++y)
            for (int x = 1; x <= ScreenColumns; ++x) cells.push_back(uint16_t(attributeAt(x, y) << 8 | characterAt(x, y)));
        return cells;
    }
    // A page in which every cell differs from its neighbours.
    static void fillPattern() {
        clearScreen(0x07);
        for (int y = 1; y <= ScreenRows; ++y) {
            std::string row;
            // The letter goes up by one with each column and each row, so text put back one cell
            // off would show. Cell (1, 1) holds 'C'.
            for (int x = 1; x <= ScreenColumns; ++x) row += char('A' + (x + y) % 26);
            setTextPosition(1, y);
            // The attribute changes with the row: row 1 has 0x12. None of the 50 rows gets 0x08,
            // the shadow's attribute, so a shadow left behind always differs from the background.
            putText(uint8_t((y % 8) << 4 | (1 + y % 15)), row.c_str());
        }
    }
};

TEST_F(ToolkitTest, ClearScreenFillsThePageWithCharacterZero) {
    runOnScreen([] {
        // The position is moved away first: the x has to land in cell (1, 1), so clearScreen must
        // also set the text position back.
        setTextPosition(30, 30);
        clearScreen(0x10);
        putText(0x1F, "x");
    });
    EXPECT_EQ(characterAt(1, 1), 'x');
    EXPECT_EQ(attributeAt(1, 1), 0x1F);
    EXPECT_EQ(characterAt(80, 50), 0);
    EXPECT_EQ(attributeAt(80, 50), 0x10);
    EXPECT_EQ(characterAt(2, 1), 0);
}

// Styles 1 and 2 are the single and double line frames; the third case shows that another value is
// itself the character for the whole frame. The colours 30 and 34 count as 14 and 2, which makes
// the attribute 0x2E.
TEST_F(ToolkitTest, BoxStylesAndColours) {
    struct Case {
        int style;
        uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
    };
    const Case cases[] = {
        {1, 0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
        {2, 0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
        {'#', '#', '#', '#', '#', '#', '#'},
    };
    for (const Case& c : cases) {
        runOnScreen([&] {
            clearScreen(0x07);
            drawBox(10, 5, 14, 8, 14 + 16, 2 + 32, c.style);  // the colours count modulo 16
        });
        SCOPED_TRACE(c.style);
        EXPECT_EQ(characterAt(10, 5), c.topLeft);
        EXPECT_EQ(characterAt(14, 5), c.topRight);
        EXPECT_EQ(characterAt(10, 8), c.bottomLeft);
        EXPECT_EQ(characterAt(14, 8), c.bottomRight);
        EXPECT_EQ(characterAt(10, 6), c.vertical);
        EXPECT_EQ(characterAt(14, 7), c.vertical);
        EXPECT_EQ(text(5, 11, 13), std::string(3, char(c.horizontal)));
        EXPECT_EQ(text(8, 11, 13), std::string(3, char(c.horizontal)));
        EXPECT_EQ(characterAt(12, 6), 0);  // the interior is cleared
        // Row 7 crosses both sides and the interior, which all take the same attribute. The two
        // checks after it look just outside, to the right and below.
        for (int x = 10; x <= 14; ++x) EXPECT_EQ(attributeAt(x, 7), 0x2E);
        EXPECT_EQ(attributeAt(15, 7), 0x07);
        EXPECT_EQ(attributeAt(12, 9), 0x07);
    }
}

// Opposite corners may be given either way round. A box without width or height, or with a corner
// off the page, draws nothing at all; it is not clipped.
TEST_F(ToolkitTest, BoxCornersInAnyOrderAndOnlyOnTheScreen) {
    std::vector<uint16_t> ordered, reversed;
    runOnScreen([] { clearScreen(0x07); drawBox(3, 4, 20, 9, 15, 1, 2); });
    ordered = page();
    runOnScreen([] { clearScreen(0x07); drawBox(20, 9, 3, 4, 15, 1, 2); });
    reversed = page();
    EXPECT_EQ(ordered, reversed);

    const struct {
        int x1, y1, x2, y2;
    } nothing[] = {{5, 5, 5, 10}, {5, 5, 10, 5}, {0, 5, 10, 10}, {5, 5, 81, 10}, {5, 5, 10, 51}, {5, -1, 10, 10}};
    for (const auto& box : nothing) {
        runOnScreen([&] { clearScreen(0x07); drawBox(box.x1, box.y1, box.x2, box.y2, 15, 1, 1); });
        // A cleared cell is attribute 0x07 with character 0.
        std::vector<uint16_t> blank(size_t(ScreenColumns * ScreenRows), 0x0700);
        EXPECT_EQ(page(), blank) << box.x1 << "," << box.y1 << " " << box.x2 << "," << box.y2;
    }
}

TEST_F(ToolkitTest, TextWithoutAWindowWrapsToTheNextRowAndStopsAtThePageEnd) {
    runOnScreen([] {
        clearScreen(0x10);
        setTextPosition(78, 3);
        putText(0x1E, "abcde");
        setTextPosition(79, 50);
        putText(0x1E, "xyz!");  // past the last cell nothing is written
    });
    EXPECT_EQ(text(3, 78, 80), "abc");
    // The third cell was never written and holds character 0, which text gives as a space.
    EXPECT_EQ(text(4, 1, 3), "de ");
    EXPECT_EQ(text(50, 79, 80), "xy");
    EXPECT_EQ(attributeAt(1, 4), 0x1E);
}

// Only the interior counts, columns 20 to 30 and rows 10 to 12. Of the 15 letters 11 fit on row 10
// and LMNO go to row 11. On row 12 the digits 1 to 6 reach column 30, and 7890 go on from column
// 20 of the same row, because there is no row below. The @ aimed at (5, 3) lands in (20, 10), over
// the A.
TEST_F(ToolkitTest, TextInAWindowWrapsInsideItAndKeepsToItsLastRow) {
    runOnScreen([] {
        clearScreen(0x10);
        openWindow(20, 10, 30, 12, 15, 1, 1);
        setTextPosition(20, 10);
        putText(0x1F, "ABCDEFGHIJKLMNO");  // 15 characters in an interior 11 wide
        setTextPosition(25, 12);
        putText(0x1F, "1234567890");       // on the last interior row: back onto that row
        setTextPosition(5, 3);             // outside: pulled into the interior
        putText(0x1F, "@");
    });
    EXPECT_EQ(text(10, 20, 30), "@BCDEFGHIJK");
    EXPECT_EQ(text(11, 20, 30), "LMNO       ");
    EXPECT_EQ(text(12, 20, 30), "7890 123456");
    EXPECT_EQ(characterAt(21, 13), 0xC4) << "the frame below stays";
    EXPECT_EQ(characterAt(31, 11), 0xB3) << "the frame at the right stays";
}

TEST_F(ToolkitTest, NumberFieldsAtTheTextPosition) {
    runOnScreen([] {
        clearScreen(0x10);
        setTextPosition(1, 5);
        // The width cuts hexadecimal numbers from the left, so 0x1AB shows as "AB". A decimal
        // width of 0 adds no padding.
        putHex(0x1A, 0x7, 2, true);
        putText(0x1A, "|");
        putHex(0x1A, 0x1AB, 2, true);
        putText(0x1A, "|");
        putDecimal(0x1A, 5, 2, false);
        putText(0x1A, "|");
        putDecimal(0x1A, -12, 0, false);
    });
    EXPECT_EQ(text(5, 1, 12), "07|AB| 5|-12");
    EXPECT_EQ(attributeAt(1, 5), 0x1A);
}

TEST_F(ToolkitTest, StatusLineIsCentredOnRowFifty) {
    // By the rule used for 7 characters, a line of 80 would start at column 40 - 40 = 0, which is
    // not on the page; it has to start at column 1.
    const std::string full(80, 'F');
    runOnScreen([&] {
        clearScreen(0x10);
        showStatusLine("F1=Help");  // 7 characters: from column 40 - 3
    });
    EXPECT_EQ(text(50, 37, 43), "F1=Help");
    EXPECT_EQ(characterAt(36, 50), 0);
    // The whole row is coloured, not just the cells under the text.
    EXPECT_EQ(attributeAt(1, 50), 0x4E);
    EXPECT_EQ(attributeAt(80, 50), 0x4E);

    runOnScreen([&] {
        clearScreen(0x10);
        showStatusLine(full.c_str());
    });
    EXPECT_EQ(text(50), full) << "a full line starts at column 1";
    EXPECT_EQ(characterAt(80, 49), 0) << "and nothing lands on the row above";
}

// One character more than the row holds, and the call changes nothing: the earlier text stays.
TEST_F(ToolkitTest, TooLongStatusLineLeavesRowFiftyAsItWas) {
    const std::string tooLong(81, 'L');
    runOnScreen([&] {
        clearScreen(0x10);
        showStatusLine("before");
        showStatusLine(tooLong.c_str());
    });
    EXPECT_EQ(text(50, 37, 42), "before");
    EXPECT_EQ(attributeAt(1, 50), 0x4E);
}

// An open window normally pulls text into its interior. The status line has to reach row 50
// regardless and leave the window's text position alone.
TEST_F(ToolkitTest, StatusLineGoesToRowFiftyWhileAWindowIsOpen) {
    ToolkitState after;
    runOnScreen([&] {
        clearScreen(0x10);
        openWindow(20, 20, 40, 22, 14, 5, 2);
        setTextPosition(21, 21);
        showStatusLine("Saving");
        after = saveToolkitState();
    });
    EXPECT_EQ(text(50, 37, 42), "Saving");
    EXPECT_EQ(after.textX, 21) << "the text position stays";
    EXPECT_EQ(after.textY, 21);
}

TEST_F(ToolkitTest, HighlightBarChangesAttributesOnly) {
    runOnScreen([] {
        clearScreen(0x10);
        setTextPosition(75, 8);
        putText(0x70, "abcdef");
        // Ten cells from column 76 would reach column 85; only 76 to 80 are on the row, and the
        // rest must not go on to row 9.
        setAttributes(76, 8, 10, 0x5D);  // cut at the row's end
        setAttributes(2, 9, 0, 0x5D);    // at least one cell
    });
    EXPECT_EQ(text(8, 75, 80), "abcdef");
    EXPECT_EQ(attributeAt(75, 8), 0x70);
    for (int x = 76; x <= 80; ++x) EXPECT_EQ(attributeAt(x, 8), 0x5D) << x;
    EXPECT_EQ(attributeAt(1, 9), 0x10) << "nothing ran on to the next row";
    EXPECT_EQ(attributeAt(2, 9), 0x5D);
    EXPECT_EQ(attributeAt(3, 9), 0x10);
}

// The corners passed are the interior's. The frame lies one cell outside them, from (16, 20) to
// (63, 27), and the shadow one cell further to the right and below. All of it has to be in the
// saved background, or closeWindow could not bring the page back.
TEST_F(ToolkitTest, WindowFrameShadowAndBoundsAndItsBackgroundComesBack) {
    std::vector<uint16_t> before, open;
    ToolkitState inside, closed;
    runOnScreen([&] {
        fillPattern();
        before = page();
        openWindow(62, 26, 17, 21, 1, 7, 2);  // corners in any order
        inside = saveToolkitState();
        open = page();
        closeWindow();
        closed = saveToolkitState();
    });
    EXPECT_EQ(page(), before);
    EXPECT_EQ(inside.windowLeft, 17);
    EXPECT_EQ(inside.windowTop, 21);
    EXPECT_EQ(inside.windowRight, 62);
    EXPECT_EQ(inside.windowBottom, 26);
    // With no window open, the limits are the whole page again.
    EXPECT_EQ(closed.windowLeft, 1);
    EXPECT_EQ(closed.windowBottom, 50);

    // Both read a saved page by column and row, one while the window was open and one from before
    // it.
    auto cell = [&](int x, int y) { return open[size_t((y - 1) * 80 + (x - 1))]; };
    auto was = [&](int x, int y) { return before[size_t((y - 1) * 80 + (x - 1))]; };
    EXPECT_EQ(cell(16, 20), 0x71C9);  // double frame, blue on grey
    EXPECT_EQ(cell(63, 27), 0x71BC);
    EXPECT_EQ(cell(30, 23), 0x7100);
    // The shadow: row 28 from column 17 to 64 and column 64 from row 21, characters kept.
    EXPECT_EQ(cell(17, 28), uint16_t(0x0800 | (was(17, 28) & 0xFF)));
    EXPECT_EQ(cell(64, 28), uint16_t(0x0800 | (was(64, 28) & 0xFF)));
    EXPECT_EQ(cell(64, 21), uint16_t(0x0800 | (was(64, 21) & 0xFF)));
    // The shadow is shifted one cell from the frame, so the cell below the frame's left edge and
    // the one right of its top edge stay untouched.
    EXPECT_EQ(cell(16, 28), was(16, 28));
    EXPECT_EQ(cell(64, 20), was(64, 20));
    EXPECT_EQ(cell(65, 24), was(65, 24));
}

TEST_F(ToolkitTest, WindowAtTheScreenEdgeComesBackToo) {
    std::vector<uint16_t> before;
    runOnScreen([&] {
        fillPattern();
        before = page();
        openWindow(70, 45, 79, 48, 15, 4, 1);  // the shadow would reach column 81 and row 50
        closeWindow();
    });
    EXPECT_EQ(page(), before);
}

TEST_F(ToolkitTest, ReadKeyTakesFromTheBiosBufferWithTheKeypadRules) {
    struct Case {
        pc::PcKey key;
        pc::Modifiers modifiers;
        uint8_t ascii, scan;
    };
    // Keys without a character give ASCII 0 and their scan code. Digits typed on the keypad with
    // Shift give scan 0, so that a caller does not take Shift+7 for Home.
    const Case cases[] = {
        {pc::PcKey::Enter, {}, 13, 0x1C},
        {pc::PcKey::KeypadEnter, {}, 13, 0x1C},
        {pc::PcKey::Keypad7, {.shift = true}, '7', 0},  // a digit, not Home
        {pc::PcKey::Keypad0, {.shift = true}, '0', 0},
        {pc::PcKey::Keypad7, {}, 0, 0x47},              // Home stays Home
        {pc::PcKey::Digit7, {}, '7', 0x08},
        {pc::PcKey::F1, {.alt = true}, 0, 0x68},
        {pc::PcKey::KeypadDivide, {}, '/', 0xE0},
    };
    for (const Case& c : cases) {
        // The index of the case sets its time: 5 ms, 15 ms, 25 ms and so on.
        typeAt(int(&c - cases) * 10 + 5, c.key, c.modifiers);
    }
    std::vector<std::pair<int, int>> keys;
    runOnScreen([&] {
        while (keys.size() < std::size(cases)) {
            // readKey does not wait: on an empty buffer it returns without a key, so the loop asks
            // first.
            if (!console::keyAvailable()) continue;
            // No case expects 0xAA, so an output that readKey failed to write would show.
            uint8_t ascii = 0xAA, scan = 0xAA;
            readKey(ascii, scan);
            keys.push_back({ascii, scan});
        }
    });
    ASSERT_EQ(keys.size(), std::size(cases));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].first, cases[i].ascii) << "case " << i;
        EXPECT_EQ(keys[i].second, cases[i].scan) << "case " << i;
    }
}

// The BIOS key buffer is a ring of two-byte entries from offset 0x1E to 0x3D, empty when head and
// tail are equal. The first call finds it empty and must not touch its arguments.
TEST_F(ToolkitTest, ReadKeyOnAnEmptyBufferLeavesTheOutputsAndWrapsTheHead) {
    uint8_t ascii = 0x55, scan = 0x66;
    std::vector<int> taken;
    runOnScreen([&] {
        using namespace pc::bda;
        readKey(ascii, scan);
        // A key in the last entry: the head goes back to the buffer's start.
        pc::pokeByte(Segment, KeyBufferHead, 0x3C);
        // With the head on 0x3C and the tail already back at 0x1E, exactly one key waits. Its word
        // 0x2C7A is scan code 0x2C over 'z'. After it the head would be 0x3E, past the ring, so it
        // has to become 0x1E.
        pc::pokeByte(Segment, KeyBufferTail, 0x1E);
        pc::pokeWord(Segment, 0x3C, 0x2C7A);
        uint8_t a = 0, s = 0;
        readKey(a, s);
        taken = {a, s, pc::peekByte(Segment, KeyBufferHead)};
    });
    EXPECT_EQ(ascii, 0x55);
    EXPECT_EQ(scan, 0x66);
    EXPECT_EQ(taken, (std::vector<int>{'z', 0x2C, 0x1E}));
}

}  // namespace
}  // namespace tracker
