#pragma once
// Tests of play control and the dialogs on the tracker's scripted machine: a small song built in
// code, and the main loop run as the shell runs it (the user tick hooked, the full screen drawn,
// the pattern editor first, the global keys dispatched), with keys typed by the script.
//
//     typeAt(100, PcKey::F5);
//     checkAt(400, [&] { EXPECT_EQ(boxText(29), "Playing song...    "); });
//     typeAt(500, PcKey::F8, {.shift = true});
//     runLoop({SongMode::Melodic, {0, 1}});

#include "engine/song/song.h"
#include "tracker/tests/tracker_harness.h"

#include <string>
#include <vector>

namespace playtest {

using console::testing::Ms;
using pc::PcKey;

// A song: its mode, its order list (the end mark after these entries), tempo and CI speed. Every
// pattern the list names (and pattern 0) holds a note on every track at lines 0 and 32; every
// bank has one instrument.
struct SongPlan {
    SongMode mode = SongMode::Melodic;
    std::vector<uint8_t> orders{0};
    int tempo = 0;
    int ciSpeed = 1;
};

class PlayTest : public quelltest::TrackerTest {
protected:
    // Inside a run: the song of `plan` in headerCopy and the Song, on a new song's state.
    static void buildSong(const SongPlan& plan);
    // Inside a run: the user tick hooked and the main loop on the full screen, until the run
    // ends.
    [[noreturn]] static void runMainLoop();

    // A new song of the plan's mode, the song built, then the main loop.
    pc::ScriptedEnd runLoop(const SongPlan& plan);

    // The interior of the live display box on a row (columns 61 to 79).
    std::string boxText(int row) const { return text(row, 61, 79); }
};

}  // namespace playtest
