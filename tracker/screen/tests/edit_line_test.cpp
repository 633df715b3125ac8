// editLine, the one-line input field of every dialog, driven by typed keys.

#include "tracker/screen/toolkit.h"
#include "tracker/tests/tracker_harness.h"

#include "platform/console/output.h"

#include <cstring>
#include <string>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::TrackerTest;

// Runs one editLine call per edit and keeps what it returned. The members hold their starting
// values until editLine returns, so a run that ends while it still waits leaves length at -2,
// which is neither a length nor the -1 of Esc.
class EditLineTest : public TrackerTest {
protected:
    // Types `keys` (one every 5 ms from 10 ms; a key is a PcKey or a text) and runs editLine on
    // `start` with the maximum length at column 10, row 20.
    struct Key {
        PcKey key = PcKey::Escape;
        const char* text = nullptr;
    };
    // The keys are put into the script first and editLine runs afterwards, reading them as they
    // arrive. The start text must fit the buffer with its ending zero, so at most 63 characters.
    void edit(const std::string& start, int maxLength, std::initializer_list<Key> keys) {
        int ms = 10;
        for (const Key& key : keys) {
            if (key.text)
                typeTextAt(ms, key.text);
            else
                typeAt(ms, key.key);
            // The step is the same for a whole text as for one key.
            ms += 5;
        }
        std::strcpy(buffer, start.c_str());
        runOnScreen([&] {
            clearScreen(0x10);
            setTextPosition(10, 20);
            length = editLine(0x1F, buffer, maxLength);
            // Reached only if editLine has returned.
            cursorColumn = console::cursorColumn();
        });
    }

    char buffer[64] = {};
    int length = -2;
    int cursorColumn = 0;
};

// The cursor starts on the first character and typing inserts: "ab" into "SONG" gives "abSONG". A
// "\n" at the end of a typed text ends the input as Enter does.
TEST_F(EditLineTest, KeysEditTheText) {
    struct Case {
        const char* name;
        std::string start;
        int maxLength;
        std::initializer_list<Key> keys;
        int length;
        const char* result;
    };
    // At the maximum length an insertion pushes the last character out: x at position 1 of "ABCD"
    // gives "AxBC". With the cursor already at the end there is no room, and the text stays as it
    // is.
    const Case cases[] = {
        {"typing inserts at the start", "SONG", 10, {{.text = "ab"}, {PcKey::Enter}}, 6, "abSONG"},
        {"End, then type", "SONG", 10, {{PcKey::End}, {.text = ".QSG\n"}}, 8, "SONG.QSG"},
        {"Left and Right stop at the ends", "AB", 10,
         {{PcKey::Left}, {PcKey::Right}, {PcKey::Right}, {PcKey::Right}, {.text = "x\n"}}, 3, "ABx"},
        {"Del removes at the cursor", "ABCD", 10, {{PcKey::Right}, {PcKey::Delete}, {PcKey::Enter}}, 3, "ACD"},
        {"Del at the end does nothing", "AB", 10, {{PcKey::End}, {PcKey::Delete}, {PcKey::Enter}}, 2, "AB"},
        {"Backspace removes before the cursor", "ABCD", 10, {{PcKey::End}, {PcKey::Backspace}, {PcKey::Enter}}, 3, "ABC"},
        {"Backspace at the start does nothing", "AB", 10, {{PcKey::Backspace}, {PcKey::Enter}}, 2, "AB"},
        {"Home goes back", "AB", 10, {{PcKey::End}, {PcKey::Home}, {.text = "1\n"}}, 3, "1AB"},
        {"at full length the last character falls off", "ABCD", 4, {{PcKey::Right}, {.text = "x\n"}}, 4, "AxBC"},
        {"no typing past the maximum", "ABCD", 4, {{PcKey::End}, {.text = "x\n"}}, 4, "ABCD"},
        {"a longer start is cut to the maximum", "ABCDEF", 3, {{PcKey::Enter}}, 3, "ABC"},
        {"keypad Enter ends too", "AB", 10, {{PcKey::KeypadEnter}}, 2, "AB"},
        {"other extended keys are ignored", "AB", 10, {{PcKey::F5}, {PcKey::Up}, {PcKey::Enter}}, 2, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetToolkit();
        rebuildMachine();
        edit(c.start, c.maxLength, c.keys);
        EXPECT_EQ(length, c.length);
        EXPECT_STREQ(buffer, c.result);
        // The field starts in column 10, so its last character is in column 9 + length: "SONG.QSG"
        // fills columns 10 to 17.
        EXPECT_EQ(text(20, 10, 9 + int(std::strlen(c.result))), c.result) << "the field shows the text";
    }
}

// Before Esc the field holds "xyAME.QSG": two characters inserted and the N deleted. The caller's
// buffer has to hold the old text all the same.
TEST_F(EditLineTest, EscAfterTypingGivesMinusOneAndTheTextAsItWas) {
    edit("NAME.QSG", 39, {{.text = "xy"}, {PcKey::Delete}, {PcKey::Escape}});
    EXPECT_EQ(length, -1);
    EXPECT_STREQ(buffer, "NAME.QSG");
}

TEST_F(EditLineTest, DeletingClearsTheWholeFieldBeforeShowingTheText) {
    // The first Backspace comes at the start of the field and removes nothing, so the two after
    // End leave 5 - 2 = 3 characters.
    edit("ABCDE", 8, {{PcKey::Backspace}, {PcKey::End}, {PcKey::Backspace}, {PcKey::Backspace}, {PcKey::Enter}});
    EXPECT_EQ(length, 3);
    EXPECT_EQ(text(20, 10, 17), "ABC     ");
    // With a maximum of 8 the field covers columns 10 to 17. Column 18 lies outside and keeps the
    // screen's colour.
    EXPECT_EQ(attributeAt(17, 20), 0x1F) << "the field is cleared in its own colour";
    EXPECT_EQ(attributeAt(18, 20), 0x10);
}

// No key ends the input, so the cursor is looked at while editLine waits.
TEST_F(EditLineTest, TheHardwareCursorFollowsTheInsertionPoint) {
    edit("ABC", 10, {{PcKey::End}, {PcKey::Left}});
    // The run ends while editLine waits for the next key, with the cursor after "AB".
    EXPECT_EQ(cursorColumn, 0) << "editLine has not returned";
    // The video hardware counts from 0 and the toolkit from 1: column 10 is 9 there, plus the two
    // characters before the cursor, and row 20 is 19.
    EXPECT_EQ(machine().video.cursorColumn, 9 + 2);
    EXPECT_EQ(machine().video.cursorRow, 19);
}

}  // namespace
}  // namespace tracker
