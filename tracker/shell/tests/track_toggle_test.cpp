// Alt+F1 to Alt+F11: the tracks on and off, in the editing state and in the engine.

#include "tracker/shell/track_toggle.h"

#include "platform/pc/cpu.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

namespace tracker {
namespace {

using quelltest::Ms;
using quelltest::TrackerTest;

TEST_F(TrackerTest, EveryTrackTogglesInEitherSongMode) {
    for (SongMode mode : {SongMode::Melodic, SongMode::Percussive}) {
        rebuildMachine();
        runInNewSong(mode, [] {
            // Runs over all 11 tracks in both modes: tracks 9 and 10 can be switched even in a
            // melodic song, which has only 9.
            for (int track = 0; track < MaxTracks; ++track) {
                toggleTrack(track);
                EXPECT_EQ(editor.trackOn[size_t(track)], 0) << track;
                EXPECT_EQ(engine.trackEnabled[size_t(track)], 0) << track;
            }
            // A second toggle brings track 4 back, so it is the only one on at the end. The two
            // calls after it must change nothing.
            toggleTrack(4);
            toggleTrack(11);  // no such track
            toggleTrack(-1);
        });
        for (int track = 0; track < MaxTracks; ++track) {
            EXPECT_EQ(editor.trackOn[size_t(track)], track == 4 ? 1 : 0) << track;
            EXPECT_EQ(engine.trackEnabled[size_t(track)], track == 4 ? 1 : 0) << track;
        }
    }
}

TEST_F(TrackerTest, ATrackSwitchedOffWhileASongPlaysIsSilencedAtOnce) {
    uint8_t keyedBefore = 0, keyedAfter = 0, otherAfter = 0;
    runInNewSong(SongMode::Melodic, [&] {
        // C-4 on tracks 1 and 2 of line 0, and pattern 0 in the order list.
        uint8_t* line = patternBlock(0);
        // A track takes 3 bytes of a line, so track 1 starts at byte 3 and track 2 at byte 6.
        line[3 * 1] = 0x14;
        line[3 * 2] = 0x14;
        headerCopy.orders[0] = 0;
        headerCopy.patternCount = 1;
        headerCopy.tempo = 0;
        headerCopy.instrumentCounts[0] = 1;
        // The engine is started with the Song, so the changes made in headerCopy have to be copied
        // there first.
        song.copyFieldsFrom(headerCopy);
        engine.startPlaying(song, 0, true, false);
        pc::waitPoint(pc::WaitReason::Sleep, 300 * Ms);
        keyedBefore = opl2Register(0xB2) & 0x20;
        toggleTrack(2);
        // Read with no wait after the toggle, so the key-off cannot come from a later tick of the
        // engine.
        keyedAfter = opl2Register(0xB2) & 0x20;
        otherAfter = opl2Register(0xB1) & 0x20;
    });
    EXPECT_EQ(keyedBefore, 0x20);
    EXPECT_EQ(keyedAfter, 0) << "keyed off by the toggle itself";
    EXPECT_EQ(otherAfter, 0x20);
    EXPECT_EQ(engine.trackEnabled[2], 0);
}

TEST_F(TrackerTest, ATrackSwitchedOffWhileNothingPlaysWritesNothingToTheChip) {
    uint8_t before = 0, after = 0;
    runInNewSong(SongMode::Melodic, [&] {
        // The note is keyed straight on the chip while the engine is idle, so a key-off from
        // toggleTrack would show as a changed register.
        chip.noteOn(2, 4, 0x200);
        before = opl2Register(0xB2);
        toggleTrack(2);
        after = opl2Register(0xB2);
    });
    EXPECT_EQ(before & 0x20, 0x20);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tracker
