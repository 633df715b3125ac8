#pragma once
// Tests of the tracker's parts on a scripted machine: a booted PC with an FM card, the tracker's
// state as a program finds it at its start, and a way to run any tracker function as the DOS
// program on the 80 x 50 screen, with keys typed by the script at chosen times. Afterwards (or in
// a check during the run) the test reads the text page, the chip's registers and the state.
//
//     typeTextAt(10, "q");
//     typeAt(20, pc::PcKey::F4);
//     int key = 0;
//     runInNewSong(SongMode::Melodic, [&] { key = runPatternEditor(); });
//     EXPECT_EQ(key, 0x3E);
//
// A run ends when the function returns, when it calls exitProgram, or when it waits for a key
// and the script has none left (the usual end of a test that types its keys and then looks).

#include "engine/song/song.h"
#include "platform/console/tests/scripted_program.h"

#include <gtest/gtest.h>

#include <functional>

namespace quelltest {

using console::testing::Ms;

class TrackerTest : public ::testing::Test, public console::testing::ScriptedProgram {
protected:
    TrackerTest();
    ~TrackerTest() override;

    // Runs `body` on the 80 x 50 screen (cleared to the mode's grey on black) with the
    // tracker's buffers allocated and attached to headerCopy and written into the Song, as
    // start-up leaves them before the song-type prompt. A second run on the same machine goes
    // on from the state the first left (with buffers allocated afresh).
    pc::ScriptedEnd runOnScreen(const std::function<void()>& body);
    // As runOnScreen, with a new song of `mode` made first (newSong with the instruments
    // cleared): the engine's clock hooked and idle, every pattern empty.
    pc::ScriptedEnd runInNewSong(SongMode mode, const std::function<void()>& body);

    // A new machine with an empty script, and the tracker's state as a program finds it.
    void rebuildMachine(bool withCard = true);

    // The unpacked pattern block `pattern` (valid once a run has allocated the buffers).
    uint8_t* patternBlock(int pattern) const;
};

}  // namespace quelltest
