// The pattern view under key repeat, in the pattern editor on the tracker's scripted machine:
// while Down keys wait, the editor moves the cursor without drawing and without waiting (a wait
// would hold each key up until the next interrupt); once the keyboard is idle the view shows the
// final line.

#include "tracker/editors/pattern_editor.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

#include <gtest/gtest.h>

namespace tracker {
namespace {

class KeyRepeatTest : public quelltest::TrackerTest {};

bool keysWaiting() {
    using namespace pc::bda;
    return pc::peekWord(Segment, KeyBufferHead) != pc::peekWord(Segment, KeyBufferTail);
}

TEST_F(KeyRepeatTest, HeldDownTheKeysAreTakenWithoutWaitingThenTheViewShowsTheFinalLine) {
    constexpr int Presses = 12;
    for (int i = 0; i < Presses; ++i) typeAt(20, pc::PcKey::Down);
    bool waitedWithKeysThere = false;
    clock().onEveryWait([&](pc::ScriptedClock&, pc::Ticks) {
        if (editor.cursorLine >= 1 && editor.cursorLine < Presses && keysWaiting()) waitedWithKeysThere = true;
    });
    checkAt(200, [&] {
        EXPECT_EQ(editor.cursorLine, Presses);
        EXPECT_EQ(text(11, 2, 3), "12");
        EXPECT_EQ(text(11, 77, 78), "0C");
        EXPECT_EQ(text(4, 2, 3), "05");
    });
    typeAt(300, pc::PcKey::F4);
    int key = 0;
    EXPECT_EQ(runInNewSong(SongMode::Melodic,
                           [&] {
                               drawFullScreen();
                               key = runPatternEditor();
                           }),
              pc::ScriptedEnd::Returned);
    EXPECT_EQ(key, 0x3E);
    EXPECT_FALSE(waitedWithKeysThere) << "the editor waited while keys were in the buffer";
}

}  // namespace
}  // namespace tracker
