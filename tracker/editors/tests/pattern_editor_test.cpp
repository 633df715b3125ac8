// The pattern editor's loop on the 80 x 50 screen: keys typed on the machine's keyboard go
// through the BIOS and readKey into the editor, the pattern view and the side panel follow,
// the hardware cursor stands on the cursor's column on row 11, and a key of the main loop ends
// the editor with the Song and its working copy alike.

#include "tracker/editors/pattern_editing.h"
#include "tracker/editors/pattern_editor.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "tracker/tests/tracker_harness.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tracker {
namespace {

using pc::PcKey;
constexpr pc::Modifiers Shift{.shift = true};
constexpr pc::Modifiers Alt{.alt = true};

class PatternEditorLoop : public quelltest::TrackerTest {
protected:
    // Runs the editor in a new song until the script's keys are used up or a key ends it.
    int edit(SongMode mode = SongMode::Melodic) {
        int key = -1;
        runInNewSong(mode, [&] {
            drawFullScreen();
            key = runPatternEditor();
        });
        return key;
    }
    uint8_t noteAt(int line, int track) const { return entryAt(editor, patternBlock(0), line, track)[0]; }
};

TEST_F(PatternEditorLoop, ANoteTypedIsStoredShownAndTheEditorEndsWithTheMainLoopsKey) {
    typeTextAt(10, "q");
    typeAt(30, PcKey::F4);
    EXPECT_EQ(edit(), 0x3E);
    EXPECT_EQ(noteAt(0, 0), 0x15) << "C-5: the upper row is an octave above the octave 4";
    EXPECT_EQ(editor.cursorLine, 1);
    EXPECT_EQ(editor.activeEditor, PatternEditor);
    EXPECT_EQ(editor.songSaved, 0);
    EXPECT_EQ(headerCopy.patternCount, 1);
    EXPECT_EQ(song.patternCount, 1);
    // Line 0 now stands just above the current line.
    EXPECT_EQ(text(10, 2, 9), "00 C-5 0");
    EXPECT_EQ(text(11, 2, 3), "01");
}

// Keys of the keyboard as the BIOS delivers them: Alt with letters as character 0, keypad / with
// scan 0xE0, keypad digits (with Num Lock) as digits, the same keys without Num Lock as the
// cursor keys they share.
TEST_F(PatternEditorLoop, KeysThroughTheBios) {
    typeAt(10, PcKey::G, Alt);             // CI speed 2
    typeAt(20, PcKey::KeypadDivide);       // octave 3
    typeAt(30, PcKey::KeypadMultiply);     // octave 4
    typeAt(40, PcKey::KeypadMultiply);     // octave 5
    typeAt(50, PcKey::Right);              // column 1
    typeAt(60, PcKey::NumLock);
    typeAt(70, PcKey::Keypad7);            // effect 7, line 1
    typeAt(80, PcKey::NumLock);
    typeAt(90, PcKey::Keypad7);            // Home: line 0
    typeAt(100, PcKey::Escape);
    EXPECT_EQ(edit(), 0x01);
    EXPECT_EQ(headerCopy.ciSpeed, 2);
    EXPECT_EQ(editor.octave, 5);
    EXPECT_EQ(entryAt(editor, patternBlock(0), 0, 0)[1], 7);
    EXPECT_EQ(editor.cursorLine, 0);
}

TEST_F(PatternEditorLoop, TheHardwareCursorStandsOnTheCursorsColumn) {
    struct Case {
        SongMode mode;
        std::vector<std::pair<PcKey, pc::Modifiers>> keys;
        int column;
    };
    const Case cases[] = {
        {SongMode::Melodic, {}, 5},
        {SongMode::Melodic, {{PcKey::Right, {}}, {PcKey::Right, {}}}, 10},
        {SongMode::Melodic, {{PcKey::Tab, {}}, {PcKey::Right, {}}}, 17},
        {SongMode::Melodic, {{PcKey::Left, {}}}, 5 + 8 * 8 + 6},
        {SongMode::Percussive, {{PcKey::Tab, Shift}, {PcKey::Right, {}}, {PcKey::Right, {}}, {PcKey::Right, {}}},
         53 + 5 * 4 + 3},
        {SongMode::Percussive, {{PcKey::Tab, Shift}, {PcKey::Tab, Shift}, {PcKey::Tab, Shift}, {PcKey::Tab, Shift},
                                {PcKey::Tab, Shift}, {PcKey::Right, {}}}, 53 + 1},
    };
    for (const Case& c : cases) {
        resetTrackerState();
        resetToolkit();
        rebuildMachine();
        int ms = 10;
        for (const auto& [key, modifiers] : c.keys) {
            typeAt(ms, key, modifiers);
            ms += 10;
        }
        edit(c.mode);
        EXPECT_EQ(machine().video.cursorColumn + 1, c.column) << c.keys.size();
        EXPECT_EQ(machine().video.cursorRow + 1, 11);
    }
}

TEST_F(PatternEditorLoop, TheSidePanelFollowsItsCommands) {
    typeAt(10, PcKey::KeypadMultiply);
    typeAt(20, PcKey::E, Alt);
    edit();
    EXPECT_EQ(text(24, 1, 14), "Octave:      5");
    EXPECT_EQ(text(26, 1, 15), "Edit-sound: Off");
}

}  // namespace
}  // namespace tracker
