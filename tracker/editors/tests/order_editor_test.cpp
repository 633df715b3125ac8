// The order editor: the cursor and the box's view row, insert and delete with the end mark,
// digit entry and the entries it refuses, the editor's loop on the screen, and edits that a
// playing song follows at once.

#include "tracker/editors/order_editor.h"

#include "engine/fm/fm_chip.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace tracker {
namespace {

using pc::PcKey;

// PC keyboard scan codes; orderCommand is given nothing else, so a case in the cursor or list
// tables needs no character.
constexpr uint8_t Up = 0x48, Down = 0x50, Left = 0x4B, Right = 0x4D, PgUp = 0x49, PgDn = 0x51, Home = 0x47,
                  End = 0x4F, Ins = 0x52, Del = 0x53;

class OrderEditorTest : public quelltest::TrackerTest {
protected:
    // The EXPECT only records a failure, so the checks after the call still run when the script
    // ends in some other way than by body returning.
    void inSong(const std::function<void()>& body) {
        EXPECT_EQ(runInNewSong(SongMode::Melodic, body), pc::ScriptedEnd::Returned);
    }
};

// In these tests order runs from 0 to 127, viewRow from 0 to 15, and digit is 0 for the high hex
// digit or 1 for the low one. The order less viewRow is the order in the box's first row. Members
// a case leaves out are 0, so {} stands for the top of the list.
struct OrderCursor {
    int order = 0, viewRow = 0, digit = 0;
    bool operator==(const OrderCursor&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OrderCursor& c) {
    return out << "order " << c.order << " view row " << c.viewRow << " digit " << c.digit;
}

// Writes the fields as given, with no clamping, so a case can also start from a cursor that does
// not fit the box.
void apply(const OrderCursor& c) {
    editor.cursorOrder = uint16_t(c.order);
    editor.orderViewRow = uint16_t(c.viewRow);
    editor.orderDigit = uint16_t(c.digit);
}

OrderCursor taken() { return {editor.cursorOrder, editor.orderViewRow, editor.orderDigit}; }

// A list that starts with `entries` and holds the end mark after them.
OrderList listOf(const std::vector<uint8_t>& entries) {
    OrderList list;
    // The fill comes first so that everything after the entries is an end mark. An empty argument
    // gives a list of end marks only, and 128 entries leave no room for one.
    list.fill(OrderEnd);
    for (size_t i = 0; i < entries.size() && i < list.size(); ++i) list[i] = entries[i];
    return list;
}

TEST_F(OrderEditorTest, CursorKeysKeepTheCursorInTheListAndItsRowInTheBox) {
    struct Case {
        const char* name;
        OrderCursor before;
        uint8_t scan;
        OrderCursor after;
    };
    // A page is 16 orders, and the row gives way when the box would leave the list. From order 20
    // on row 5 the box starts at 15; PgUp goes to order 4, where row 5 would start it at -1, so
    // the row becomes 4. From order 100 on row 2, PgDn goes to 116; the last possible start is
    // 112, so the row becomes 4. At either end of the list the order stops, but Left and Right
    // still switch the digit.
    const Case cases[] = {
        {"Up", {.order = 5, .viewRow = 3}, Up, {.order = 4, .viewRow = 2}},
        {"Up on the box's first row", {.order = 20}, Up, {.order = 19}},
        {"Up on order 0", {}, Up, {}},
        {"Down", {.order = 5, .viewRow = 3}, Down, {.order = 6, .viewRow = 4}},
        {"Down on the box's last row", {.order = 20, .viewRow = 15}, Down, {.order = 21, .viewRow = 15}},
        {"Down on order 127", {.order = 127, .viewRow = 15}, Down, {.order = 127, .viewRow = 15}},
        {"Left to the high digit", {.order = 5, .viewRow = 3, .digit = 1}, Left, {.order = 5, .viewRow = 3}},
        {"Left to the order above", {.order = 5, .viewRow = 3}, Left, {.order = 4, .viewRow = 2, .digit = 1}},
        {"Left on order 0", {}, Left, {.digit = 1}},
        {"Right to the low digit", {.order = 5}, Right, {.order = 5, .digit = 1}},
        {"Right to the order below", {.order = 5, .digit = 1}, Right, {.order = 6, .viewRow = 1}},
        {"Right on order 127", {.order = 127, .viewRow = 15, .digit = 1}, Right, {.order = 127, .viewRow = 15}},
        {"PgUp keeps the row", {.order = 40, .viewRow = 5}, PgUp, {.order = 24, .viewRow = 5}},
        {"PgUp near the start", {.order = 20, .viewRow = 5}, PgUp, {.order = 4, .viewRow = 4}},
        {"PgUp on the first page", {.order = 10, .viewRow = 3, .digit = 1}, PgUp, {.digit = 1}},
        {"PgDn keeps the row", {.order = 20, .viewRow = 5}, PgDn, {.order = 36, .viewRow = 5}},
        {"PgDn near the end", {.order = 100, .viewRow = 2}, PgDn, {.order = 116, .viewRow = 4}},
        {"PgDn on the last page", {.order = 120, .viewRow = 8}, PgDn, {.order = 127, .viewRow = 15}},
        {"Home", {.order = 60, .viewRow = 9, .digit = 1}, Home, {.digit = 1}},
        {"End", {.order = 3, .viewRow = 3}, End, {.order = 127, .viewRow = 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets all three cursor fields, so no case depends on where the one before it ended.
        apply(c.before);
        orderCommand(c.scan);
        EXPECT_EQ(taken(), c.after);
    }
}

TEST_F(OrderEditorTest, TheBoxNeverStartsBeforeOrderZero) {
    // Row 10 for order 3 would put order -7 at the top of the box; entering the editor has to
    // lower the row to 3 and leave the order alone.
    apply({.order = 3, .viewRow = 10});
    enterOrderEditor();
    EXPECT_EQ(taken(), (OrderCursor{.order = 3, .viewRow = 3}));
    EXPECT_EQ(editor.activeEditor, OrderEditor);
}

TEST_F(OrderEditorTest, InsAndDelMoveTheListAroundTheCursorAndReachTheEngine) {
    std::vector<uint8_t> full(OrderListSize);
    // Neighbouring entries differ, so a shift by one place shows in the comparison.
    for (size_t i = 0; i < full.size(); ++i) full[i] = uint8_t(i % MaxPatterns);
    std::vector<uint8_t> fullAfterInsert = full;
    // Ins at 126 moves that entry to 127 and drops the old entry 127; nothing else moves.
    fullAfterInsert[127] = full[126];
    // Holds 127 entries; listOf supplies the end mark that Del must bring into order 127.
    std::vector<uint8_t> fullAfterDelete(full.begin() + 1, full.end());

    struct Case {
        const char* name;
        int cursor;
        std::vector<uint8_t> before;
        uint8_t scan;
        std::vector<uint8_t> after;
        // False where the key must leave the list alone, and then the song must stay marked as
        // saved.
        bool changes = true;
    };
    const Case cases[] = {
        {"Ins doubles the entry at the cursor", 1, {0, 1, 2, 3}, Ins, {0, 1, 1, 2, 3}},
        {"Ins loses entry 127", 126, full, Ins, fullAfterInsert},
        {"Ins on order 127 does nothing", 127, full, Ins, full, false},
        {"Del", 0, {0, 1, 2}, Del, {1, 2}},
        {"Del brings the end mark into order 127", 0, full, Del, fullAfterDelete},
        {"Del on order 127", 127, full, Del, std::vector<uint8_t>(full.begin(), full.end() - 1)},
    };
    inSong([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Both copies start out equal, so the later comparison fails if a key edits the
            // header's list and does not pass the change on to the engine.
            headerCopy.orders = engine.orderCopy = listOf(c.before);
            editor.songSaved = 1;
            apply({.order = c.cursor});
            orderCommand(c.scan);
            EXPECT_EQ(headerCopy.orders, listOf(c.after));
            EXPECT_EQ(engine.orderCopy, headerCopy.orders);
            EXPECT_EQ(editor.songSaved, c.changes ? 0 : 1);
            // Only the order is compared: apply left the view row at 0 even for order 127, and
            // this table makes no claim about the row.
            EXPECT_EQ(editor.cursorOrder, c.cursor);
        }
    });
}

TEST_F(OrderEditorTest, DigitEntryTypesPatternNumbersAndRefusesPatternsBeyondTheTable) {
    constexpr bool Taken = true, Refused = false;
    struct Case {
        const char* name;
        OrderCursor before;
        uint8_t entry, ascii;
        bool taken;
        uint8_t after;
        OrderCursor cursorAfter;
    };
    // A digit replaces one half of the byte, and the whole result decides whether it is taken. '4'
    // over 0x05 would give 0x45 and is refused; 'F' gives 0xF5, which counts as an end mark. On
    // 0x45 a low '1' would still give 0x41 and is refused, while a high '2' gives 0x25 and is
    // taken. A refused key changes neither the entry, the cursor nor the saved mark.
    const Case cases[] = {
        {"high digit", {}, 0xFF, '0', Taken, 0x0F, {.digit = 1}},
        {"low digit, on to the next order", {.digit = 1}, 0x0F, '3', Taken, 0x03, {.order = 1, .viewRow = 1}},
        {"small letters", {.order = 2, .viewRow = 2, .digit = 1}, 0x30, 'e', Taken, 0x3E, {.order = 3, .viewRow = 3}},
        {"the box's last row", {.order = 30, .viewRow = 15, .digit = 1}, 0x00, '7', Taken, 0x07, {.order = 31, .viewRow = 15}},
        {"order 127", {.order = 127, .viewRow = 15, .digit = 1}, 0x20, '1', Taken, 0x21, {.order = 127, .viewRow = 15}},
        {"an end mark", {}, 0x05, 'F', Taken, 0xF5, {.digit = 1}},
        {"pattern 0x40 refused", {}, 0x05, '4', Refused, 0x05, {}},
        {"pattern 0x7F refused", {}, 0xFF, '7', Refused, 0xFF, {}},
        {"a low digit keeps such an entry out", {.digit = 1}, 0x45, '1', Refused, 0x45, {.digit = 1}},
        {"and may leave one that came from a file", {.digit = 0}, 0x45, '2', Taken, 0x25, {.digit = 1}},
        {"no hex digit", {}, 0x01, 'g', Refused, 0x01, {}},
    };
    inSong([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            headerCopy.orders = listOf({});
            // The entry is stored directly, which is how a case gets a value such as 0x45 that
            // typing would refuse.
            headerCopy.orders[size_t(c.before.order)] = c.entry;
            engine.orderCopy = headerCopy.orders;
            editor.songSaved = 1;
            apply(c.before);
            EXPECT_EQ(enterOrderDigit(c.ascii), c.taken);
            EXPECT_EQ(headerCopy.orders[size_t(c.before.order)], c.after);
            EXPECT_EQ(taken(), c.cursorAfter);
            EXPECT_EQ(editor.songSaved, c.taken ? 0 : 1);
            EXPECT_EQ(engine.orderCopy, headerCopy.orders);
        }
    });
}

// --- The editor's loop ---
// The scripts start well after the new song's start-up, so that the editor is waiting.

TEST_F(OrderEditorTest, TypedPatternNumbersShowInTheBoxAndReachTheSong) {
    typeTextAt(100, "03");
    // The two digits turn the end mark 0xFF into 0x0F and then 0x03, and the cursor steps to order
    // 1. Ins there doubles an end mark, so the list and the cursor stay as they were.
    typeAt(200, PcKey::Insert);
    typeAt(300, PcKey::F2);
    int key = 0;
    inSong([&] { key = runOrderEditor(); });
    EXPECT_EQ(key, 0x3C);
    EXPECT_EQ(song.orders, listOf({0x03, 0xFF}));
    EXPECT_EQ(taken(), (OrderCursor{.order = 1, .viewRow = 1}));
    EXPECT_EQ(text(32, 3, 8), "00  03");
    EXPECT_EQ(text(33, 3, 8), "01  FF");
    EXPECT_EQ(attributeAt(7, 33), 0x0F);  // the order under the cursor
    EXPECT_EQ(attributeAt(7, 32), 0x07);
    // The video cursor counts from 0 and the screen helpers from 1. Column 7 is the high digit of
    // the entry, in line with digit 0.
    EXPECT_EQ(machine().video.cursorColumn + 1, 7);
    EXPECT_EQ(machine().video.cursorRow + 1, 33);
}

// A song of patterns 0, 1 and 2 plays; while pattern 0 plays, the keys change the list. The
// song goes on with what the new list names: the engine's copy of the list follows each edit,
// and the chip sounds the note of the pattern now at order 1 (unedited, pattern 1's E-4).
TEST_F(OrderEditorTest, AnEditWhileTheSongPlaysChangesWhatItPlaysNext) {
    struct Case {
        const char* name;
        // Called only after the machine is rebuilt, so that the keys are scripted on the machine
        // that runs the case.
        std::function<void(OrderEditorTest&)> keys;
        OrderList orderCopy;
        int patternAtOrder1;
        int block, fNumber;  // of the note on line 0 of that pattern
    };
    const Case cases[] = {
        {"order 1 typed as pattern 2",
         [](OrderEditorTest& t) {
             t.typeAt(100, PcKey::Down);
             t.typeTextAt(110, "02");
         },
         listOf({0, 2, 2}), 2, 5, FmChip::noteFrequency(8, 0)},
        {"Ins on order 0", [](OrderEditorTest& t) { t.typeAt(100, PcKey::Insert); }, listOf({0, 0, 1, 2}), 0, 4,
         FmChip::noteFrequency(1, 0)},
        {"Del on order 0, which plays", [](OrderEditorTest& t) { t.typeAt(100, PcKey::Delete); }, listOf({1, 2}), 2,
         5, FmChip::noteFrequency(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh machine and fresh state, since its script times count from the
        // start and the previous case left a song and an edited list behind.
        rebuildMachine();
        resetTrackerState();
        resetToolkit();
        c.keys(*this);
        OrderList copyAfterKeys{};
        // Taken while pattern 0 still plays, which shows that the edit reaches the engine at once
        // and not at the next pattern change.
        checkAt(300, [&] { copyAfterKeys = engine.orderCopy; });
        // No expected value is -1, so the case fails if the check at 700 never runs.
        int pattern = -1, order = -1, block = -1, fNumber = -1;
        // CI speed 8 and tempo 0: a pattern lasts 64 / 145.6 Hz = 440 ms.
        checkAt(700, [&] {
            order = engine.getOrder();
            pattern = engine.getPattern();
            // Register 0xB0 holds the key-on bit, three bits of block and the top two bits of the
            // F-number; 0xA0 holds the low eight. For example, 0x32 in 0xB0 means block 4 and
            // 0x200 plus the value of 0xA0.
            block = (opl2Register(0xB0) >> 2) & 7;
            fNumber = (opl2Register(0xB0) & 3) << 8 | opl2Register(0xA0);
        });
        typeAt(900, PcKey::F2);
        inSong([&] {
            // The high half of the byte is the note and the low half the octave, so 0x85 is note 8
            // in octave 5, matching block 5 and noteFrequency(8, 0) in the table.
            patternBlock(0)[0] = 0x14;  // C-4
            patternBlock(1)[0] = 0x54;  // E-4
            patternBlock(2)[0] = 0x85;  // G-5
            headerCopy.patternCount = 3;
            headerCopy.orders = listOf({0, 1, 2});
            headerCopy.tempo = 0;
            headerCopy.ciSpeed = 8;
            // The engine is started on song, so the header's edits must be copied there first;
            // playing must also start before runOrderEditor, which does not return until F2.
            song.copyFieldsFrom(headerCopy);
            engine.startPlaying(song, 0, true, false);
            runOrderEditor();
        });
        EXPECT_EQ(copyAfterKeys, c.orderCopy);
        // After Del the song still goes on to order 1, which now holds pattern 2; pattern 1 has
        // moved up to order 0 and is passed over.
        EXPECT_EQ(order, 1);
        EXPECT_EQ(pattern, c.patternAtOrder1);
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(fNumber, c.fNumber);
    }
}

}  // namespace
}  // namespace tracker
