/*
 * Resets the tracker's global state around each test and runs a test body as a program on the
 * scripted machine. runInNewSong goes through runOnScreen, so the buffers exist before the new
 * song is made.
 */
#include "tracker/tests/tracker_harness.h"

#include "platform/bios/video.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/buffers.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/tracker_state.h"

namespace quelltest {

TrackerTest::TrackerTest() {
    tracker::resetTrackerState();
    tracker::resetToolkit();
}

TrackerTest::~TrackerTest() {
    // The hooks of the run belong to this test's machine, which goes with the test.
    tracker::resetTrackerState();
    tracker::resetToolkit();
}

pc::ScriptedEnd TrackerTest::runOnScreen(const std::function<void()>& body) {
    return runFunction([&] {
        bios::setTextMode(bios::TextMode::Text80x50);
        tracker::releaseBuffers();
        // The song's fields pass through headerCopy around the allocation, so the copy back also
        // brings the song what allocateBuffers put there.
        tracker::song.copyFieldsTo(tracker::headerCopy);
        const bool allocated = tracker::allocateBuffers();
        EXPECT_TRUE(allocated) << "the tracker's buffers";
        if (!allocated) return;
        tracker::song.copyFieldsFrom(tracker::headerCopy);
        body();
    });
}

pc::ScriptedEnd TrackerTest::runInNewSong(SongMode mode, const std::function<void()>& body) {
    return runOnScreen([&] {
        tracker::headerCopy.songMode = mode;
        tracker::newSong(true);
        body();
    });
}

void TrackerTest::rebuildMachine(bool withCard) {
    // The tracker's state is reset before the base class replaces the machine it was hooked to.
    tracker::resetTrackerState();
    tracker::resetToolkit();
    ScriptedProgram::rebuildMachine(withCard);
}

uint8_t* TrackerTest::patternBlock(int pattern) const {
    return tracker::buffers.patternBlocks[size_t(pattern)];
}

}  // namespace quelltest
