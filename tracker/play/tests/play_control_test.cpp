// Play control through the main loop's keys: F5 and Shift+F5 and the end mark, F8's stop
// position in song and pattern mode, tracing with the order view's row near both ends of the
// list, and a note typed while the pattern plays, heard on its next pass.

#include "tracker/play/play_control.h"

#include "tracker/play/tests/play_fixture.h"
#include "tracker/shell/tracker_state.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tracker {
namespace {

using playtest::Ms;
using playtest::PcKey;
using playtest::PlayTest;
using playtest::SongPlan;

// Only the low byte is shown, so -1 gives "FF" in hexadecimal. In decimal a value from 100 up
// would take three digits; pattern lines stay below that.
std::string twoDigits(const char* format, int value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value & 0xFF);
    return text;
}
std::string hex2(int value) { return twoDigits("%02X", value); }
std::string decimal2(int value) { return twoDigits("%02d", value); }

// F5 starts at order 0 and Shift+F5 at the order editor's order. Where that entry names no pattern
// to play, neither the engine nor the box may start.
TEST_F(PlayTest, PlayingTheSongStartsAtItsOrderUnlessThatHoldsTheEndMark) {
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        bool shift;
        int cursorOrder;
        bool plays;
        // Compared only when the song plays.
        int order;
    };
    // The plain F5 case puts the cursor on order 1 and still expects order 0, so the cursor must
    // not count without Shift. In the end mark case the list has two entries, and order 2 is the
    // first one that buildSong left as the mark.
    const Case cases[] = {
        {"F5 on an empty list", {}, false, 0, false, 0},
        {"F5", {1, 0}, false, 1, true, 0},
        {"Shift+F5 from the order editor's order", {0, 1, 1}, true, 2, true, 2},
        {"Shift+F5 on the end mark", {0, 1}, true, 2, false, 0},
        {"Shift+F5 on an entry with bit 7 set", {0, 0x80, 1}, true, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildMachine();
        typeAt(50, PcKey::F5, {.shift = c.shift});
        checkAt(300, [&] {
            EXPECT_EQ(engine.isPlaying(), c.plays);
            EXPECT_EQ(editor.playMode, c.plays ? PlayingSong : NotPlaying);
            EXPECT_EQ(characterAt(60, 28) == 0xC9, c.plays) << "the box";
            if (c.plays) {
                EXPECT_EQ(engine.getOrder(), c.order);
            }
        });
        endAt(350);
        // runLoop would leave no place to set the cursor: it has to be set after the new song is
        // made and before the main loop takes the key.
        runInNewSong(SongMode::Melodic, [&] {
            buildSong({SongMode::Melodic, c.orders});
            editor.cursorOrder = uint16_t(c.cursorOrder);
            runMainLoop();
        });
    }
}

// Order 0 names pattern 2, so the two numbers differ and the check shows that the pattern came
// from the order list.
TEST_F(PlayTest, AltTWhenNothingPlaysStartsTheSongFromOrderZero) {
    typeAt(50, PcKey::T, {.alt = true});
    checkAt(300, [&] {
        EXPECT_TRUE(engine.isPlaying());
        EXPECT_EQ(editor.playMode, PlayingSong);
        EXPECT_EQ(engine.getOrder(), 0);
        EXPECT_EQ(engine.getPattern(), 2);
    });
    endAt(350);
    runLoop({SongMode::Melodic, {2, 1}});
}

// F8 while playing takes the editors to the engine's position before it stops. After a song the
// order editor moves too; after a single pattern it stays where it was, at order 9 on row 2.
TEST_F(PlayTest, F8MovesTheEditorsToTheStopPosition) {
    struct Case {
        const char* name;
        PcKey key;
        int order, line;
        int pattern;  // where the engine is then
        // The order view has 16 rows on a list of 128, so its first order is at most 112. Order
        // 0x7C is 124 and lands on row 124 - 112 = 12, while order 5 fits on row 5 with the list
        // unscrolled.
        int cursorOrder, orderViewRow;
    };
    const Case cases[] = {
        {"the song at order 5", PcKey::F5, 5, 40, 0x12, 5, 5},
        {"the song at order 0x7C", PcKey::F5, 0x7C, 1, 0x12, 0x7C, 12},
        {"a pattern: the order editor stays", PcKey::F6, 0, 20, 3, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildMachine();
        typeAt(50, c.key);
        // The engine is put on the wanted place 200 ms before F8. The line must not move on in
        // between, since cursorLine is expected to be exactly this one; the song runs at tempo 31.
        checkAt(200, [&] {
            if (c.key == PcKey::F5) engine.jumpToOrder(c.order);
            engine.seekLine(c.line);
        });
        typeAt(400, PcKey::F8);
        // No endAt is scripted: the run ends when the main loop asks for a key after the last one
        // typed, which also shows that F8 led back to waiting in an editor.
        EXPECT_EQ(runInNewSong(SongMode::Melodic,
                               [&] {
                                   // All 128 entries are given, so no end mark stands before order
                                   // 0x7C.
                                   std::vector<uint8_t> orders(128, 0);
                                   orders[5] = orders[0x7C] = 0x12;
                                   buildSong({SongMode::Melodic, orders, 31, 1});
                                   // The editors start away from the engine's position, so a match
                                   // afterwards can only come from F8.
                                   editor.cursorPattern = 3;
                                   editor.cursorOrder = 9;
                                   editor.orderViewRow = 2;
                                   runMainLoop();
                               }),
                  pc::ScriptedEnd::WaitingForKey);
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_EQ(editor.playMode, NotPlaying);
        EXPECT_EQ(editor.cursorPattern, c.pattern);
        EXPECT_EQ(editor.cursorLine, c.line);
        EXPECT_EQ(editor.cursorOrder, c.cursorOrder);
        EXPECT_EQ(editor.orderViewRow, c.orderViewRow);
        // The box blanked to the screen's blue, and the pattern editor on the stop position.
        EXPECT_EQ(attributeAt(60, 28), 0x11);
        EXPECT_EQ(attributeAt(70, 40), 0x11);
        EXPECT_EQ(text(11, 2, 3), decimal2(c.line));
        EXPECT_EQ(text(21, 13, 14), hex2(c.pattern)) << text(21);
    }
}

// The playing order stays on row 8 while the list can scroll. Near the start the view cannot go
// above order 0, so order 5 is on row 5. Near the end its first order stops at 128 - 16 = 112, so
// order 120 is still on row 8, 121 on row 9 and 127 on row 15.
TEST_F(PlayTest, TracingKeepsThePlayingOrderOnRowEightOfTheOrderViewInsideTheList) {
    struct Case {
        int order, row;
    };
    const Case cases[] = {{0, 0}, {5, 5}, {7, 7}, {8, 8}, {60, 8}, {120, 8}, {121, 9}, {127, 15}};
    // F5 is the only key typed. Tracing lasts until a key is in the buffer, so it goes on through
    // all the cases.
    typeAt(50, PcKey::F5);
    // Each case takes 200 ms of one single run: the jump first, and the check 100 ms later.
    int time = 100;
    for (const Case& c : cases) {
        // The callbacks run only after this loop has ended. Holding c by reference is valid
        // because it names an element of cases, which lives as long as the test; time changes and
        // must be passed by value.
        checkAt(time, [&c] { engine.jumpToOrder(c.order); });
        checkAt(time + 100, [&c, this] {
            SCOPED_TRACE(c.order);
            EXPECT_EQ(editor.cursorOrder, c.order);
            EXPECT_EQ(editor.orderViewRow, c.row);
            EXPECT_EQ(text(32 + c.row, 3, 4), hex2(c.order)) << "the playing order on its row";
            EXPECT_EQ(text(32, 3, 4), hex2(c.order - c.row)) << "the view's first order";
            EXPECT_EQ(text(47, 3, 4), hex2(c.order - c.row + 15)) << "and its last";
            // The pattern view at the playing line; the editor's own line stays.
            EXPECT_EQ(text(11, 2, 3), decimal2(engine.getLine()));
            // Tracing moves the picture but not the editor's own line, which was set to 9 before
            // the main loop.
            EXPECT_EQ(editor.cursorLine, 9);
        });
        time += 200;
    }
    endAt(time);
    runInNewSong(SongMode::Melodic, [&] {
        buildSong({SongMode::Melodic, std::vector<uint8_t>(128, 0), 31, 1});
        editor.cursorLine = 9;
        runMainLoop();
    });
}

// The typed note has to reach the playing engine without a restart. The test listens at the sound
// chip's ports and notes every write that has voice 1 keyed on.
TEST_F(PlayTest, ANoteTypedWhileThePatternPlaysIsHeardOnItsNextPass) {
    struct KeyOn {
        int time, line;
        uint8_t high;
    };
    std::vector<KeyOn> voice1;
    // A write to the data port does not say which register it is for, so the number last written
    // to the address port 0x388 is kept.
    uint8_t address = 0;
    machine().ports.setTrace([&](const pc::PortAccess& access) {
        if (!access.write) return;
        if (access.port == 0x388) address = access.value;
        // 0xB1 is the key-on register of voice 1, which plays track 1, and 0x20 is its key bit.
        // Writes that key the voice off are left out.
        if (access.port == 0x389 && address == 0xB1 && (access.value & 0x20))
            voice1.push_back({int(access.time / Ms), engine.getLine(), access.value});
    });
    typeAt(50, PcKey::F6);
    const int typedAt = 300;
    typeTextAt(typedAt, "e");
    endAt(900);
    uint8_t typed = 0;
    runInNewSong(SongMode::Melodic, [&] {
        buildSong({SongMode::Melodic, {0}, 0, 16});
        // Only track 0 plays, on line 0; the cursor on track 1, line 10, without the editor sound.
        std::fill_n(patternBlock(0), MaxPatternBytes, 0);
        patternBlock(0)[0] = 0x14;
        editor.cursorTrack = 1;
        editor.cursorLine = 10;
        // With the editor sound off, a key-on of voice 1 has to come from the playing pattern.
        editor.editSound = 0;
        runMainLoop();
    });
    // The trace refers to local variables of this test, so it has to be removed before they go.
    machine().ports.setTrace({});
    typed = patternBlock(0)[entryOffset(false, 10, 1)];
    // The note is in the upper four bits of the entry, 0 meaning none, and the octave in the lower
    // bits.
    ASSERT_NE(typed >> 4, 0) << "the note is in the block";
    ASSERT_FALSE(voice1.empty()) << "voice 1 never keyed on";
    EXPECT_GT(voice1.front().time, typedAt) << "nothing on voice 1 before the note was typed";
    EXPECT_LT(voice1.front().time, typedAt + 250) << "within the next pass (64 lines take 0.22 s)";
    EXPECT_EQ(voice1.front().line, 10);
    // Bits 2 to 4 of the register hold the block, the chip's octave: 0x31 gives (0x31 >> 2) & 7 =
    // 4.
    EXPECT_EQ((voice1.front().high >> 2) & 7, typed & 7) << "the note's octave as the block";
    EXPECT_GE(voice1.size(), 2u) << "and on the pass after";
}

}  // namespace
}  // namespace tracker
