// newSong: the editing state, headerCopy and the Song brought to an empty song of either mode.

#include "tracker/shell/new_song.h"

#include "platform/dos/memory.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

#include <algorithm>
#include <cstring>

namespace tracker {
namespace {

using quelltest::TrackerTest;

// Takes a void pointer so that pattern blocks and instrument banks, which have different types, go
// through the same byte check.
bool allZero(const void* block, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(block);
    return std::all_of(p, p + bytes, [](uint8_t b) { return b == 0; });
}

// Everything a song being edited changes, for newSong to undo.
void makeChanges() {
    // Each number here differs from the one the tests expect after newSong, so a field that
    // newSong forgot shows up as a failure.
    editor.cursorPattern = 5;
    editor.cursorLine = 40;
    editor.cursorTrack = 3;
    editor.cursorColumn = 2;
    editor.octave = 7;
    editor.cursorOrder = 9;
    editor.orderDigit = 1;
    editor.orderViewRow = 4;
    editor.instrumentRow = 3;
    editor.instrumentDigit = 1;
    editor.selectedInstrument.fill(7);
    editor.songTypeRequest = 1;
    editor.songSaved = 0;
    // The track is switched off in the editor and through the engine, because the test checks
    // trackOn and trackEnabled separately.
    editor.trackOn[4] = 0;
    engine.disableTrack(4);
    editor.editSoundInstrument.fill(3);
    std::strcpy(editor.songFileName, "OLD.QSG");
    headerCopy.patternCount = 6;
    headerCopy.tempo = 9;
    headerCopy.ciSpeed = 4;
    headerCopy.orders[0] = 2;
    std::strcpy(headerCopy.name, "Old song");
    // The text comes from dos::farAllocate because song texts are given back with dos::farFree, as
    // resetTrackerState does. "a text" takes 7 of the 8 bytes with its terminating zero.
    headerCopy.songText = static_cast<char*>(dos::farAllocate(8));
    std::strcpy(headerCopy.songText, "a text");
    headerCopy.instrumentCounts.fill(3);
    // 12 * 3 = 36 bytes, one stretch for the three instruments counted above. The last changed
    // byte is at index 35, which the test for kept instruments reads back.
    std::memset(headerCopy.instruments[0], 0x3F, 12 * 3);
    patternBlock(5)[100] = 0x41;
    buffers.fileWork[10] = 0x77;
    // The Song gets the changed fields too, so that newSong has to reset both records and not just
    // headerCopy.
    song.copyFieldsFrom(headerCopy);
}

TEST_F(TrackerTest, NewSongIsEmptyAndEveryTrackOn) {
    // makeChanges writes through headerCopy's pattern and bank pointers, so it has to run where
    // the buffers are already attached.
    runInNewSong(SongMode::Melodic, [] {
        makeChanges();
        newSong(true);
    });
    EXPECT_EQ(headerCopy.tempo, 1);
    EXPECT_EQ(headerCopy.ciSpeed, 1);
    EXPECT_EQ(headerCopy.slideEveryTick, 1);
    EXPECT_EQ(headerCopy.useTrackInstruments, 0);
    EXPECT_EQ(headerCopy.patternCount, 0);
    // An unused order cannot be 0, because 0 is a valid entry that plays pattern 0.
    EXPECT_TRUE(std::all_of(headerCopy.orders.begin(), headerCopy.orders.end(), [](uint8_t o) { return o == 0xFF; }));
    EXPECT_STREQ(headerCopy.name, "");
    EXPECT_EQ(headerCopy.songText, nullptr);
    EXPECT_EQ(editor.octave, 4);
    // The cursor fields are unsigned, so the sum is 0 only if each one is 0. Left as makeChanges
    // set them, they would give 5 + 40 + 3 + 2 = 50.
    EXPECT_EQ(editor.cursorPattern + editor.cursorLine + editor.cursorTrack + editor.cursorColumn, 0);
    EXPECT_EQ(editor.cursorOrder + editor.orderDigit + editor.orderViewRow, 0);
    EXPECT_EQ(editor.instrumentRow + editor.instrumentDigit, 0);
    EXPECT_TRUE(std::all_of(editor.selectedInstrument.begin(), editor.selectedInstrument.end(), [](uint8_t i) { return i == 0; }));
    EXPECT_EQ(editor.songTypeRequest, 0);
    EXPECT_EQ(editor.drawWhileKeysPending, 1);
    EXPECT_EQ(editor.songSaved, 1);
    EXPECT_STREQ(editor.songFileName, "");
    EXPECT_EQ(editor.clearInstrumentsOnNew, 1);
    for (int track = 0; track < MaxTracks; ++track) {
        EXPECT_EQ(editor.trackOn[size_t(track)], 1) << track;
        EXPECT_EQ(engine.trackEnabled[size_t(track)], 1) << track;
    }
    for (int pattern = 0; pattern < MaxPatterns; ++pattern) {
        // The whole block of 1792 bytes is checked, although a melodic pattern uses only 64 * 27 =
        // 1728 of them; the last 64 bytes must not keep old notes either.
        EXPECT_TRUE(allZero(patternBlock(pattern), PatternBlockBytes)) << pattern;
        EXPECT_EQ(headerCopy.patterns[size_t(pattern)].packedSize, 64 * 27) << pattern;
    }
    EXPECT_TRUE(allZero(buffers.fileWork, PatternBlockBytes));
    // The Song has the same fields, and the engine is hooked but idle.
    EXPECT_EQ(song.tempo, 1);
    EXPECT_EQ(song.orders[0], 0xFF);
    // Compares addresses, not contents: the Song must point at the tracker's own block, or later
    // edits would not be heard.
    EXPECT_EQ(song.patterns[5].data, patternBlock(5));
    EXPECT_TRUE(engine.clockInstalled);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.currentPattern, 0);
}

TEST_F(TrackerTest, NewSongLayoutFollowsTheSongMode) {
    struct Case {
        SongMode mode;
        uint16_t tracks, lineBytes;
        uint8_t rhythmRegister;  // bit 5: percussion mode
    };
    const Case cases[] = {{SongMode::Melodic, 9, 27, 0x00}, {SongMode::Percussive, 11, 28, 0x20}};
    for (const Case& c : cases) {
        rebuildMachine();
        // The body is empty because the setup of the new song is itself what this test looks at.
        runInNewSong(c.mode, [] {});
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(editor.trackCount, c.tracks);
        EXPECT_EQ(editor.lineBytes, c.lineBytes);
        EXPECT_EQ(engine.trackCount, c.tracks);
        EXPECT_EQ(engine.lineBytes, c.lineBytes);
        EXPECT_EQ(engine.percussionMode, c.mode == SongMode::Percussive);
        // Pattern 63 is the last one, so the size has reached the whole table: 64 * 27 = 1728
        // melodic, 64 * 28 = 1792 percussive, which fills a block exactly.
        EXPECT_EQ(headerCopy.patterns[63].packedSize, 64 * c.lineBytes);
        EXPECT_EQ(opl2Register(0xBD) & 0x20, c.rhythmRegister);
        EXPECT_EQ(song.songMode, c.mode);
    }
}

TEST_F(TrackerTest, NewSongKeepsTheInstrumentsUnlessAskedToClearThem) {
    runInNewSong(SongMode::Melodic, [] {
        makeChanges();
        // With the instruments marked as saved, keeping them leaves nothing unsaved, which is why
        // songSaved is expected to be 1 below.
        editor.instrumentsSaved = 1;
        newSong(false);
    });
    EXPECT_EQ(headerCopy.instrumentCounts[0], 3);
    EXPECT_EQ(static_cast<uint8_t*>(headerCopy.instruments[0])[35], 0x3F);
    EXPECT_EQ(editor.editSoundInstrument[2], 0) << "the engine's instruments, as stopping the song leaves them";
    EXPECT_EQ(editor.songSaved, 1);

    runInNewSong(SongMode::Melodic, [] {
        makeChanges();
        newSong(true);
    });
    EXPECT_EQ(headerCopy.instrumentCounts[0], 0);
    // Covers all 256 records of each kind, not just the three that makeChanges counted and filled.
    for (int kind = 0; kind < InstrumentKindCount; ++kind)
        EXPECT_TRUE(allZero(headerCopy.instruments[size_t(kind)], 256 * instrumentRecordSize(InstrumentKind(kind))));
    EXPECT_EQ(editor.instrumentsSaved, 1);
}

TEST_F(TrackerTest, KeptInstrumentsWithChangesLeaveTheNewSongUnsaved) {
    runInNewSong(SongMode::Melodic, [] {
        makeChanges();
        // The kept instruments hold changes that are not on disk. They become part of the new
        // song, so it must count as unsaved even though its patterns are empty.
        editor.instrumentsSaved = 0;
        newSong(false);
    });
    EXPECT_EQ(editor.songSaved, 0);
    EXPECT_EQ(editor.instrumentsSaved, 0);
    EXPECT_EQ(headerCopy.instrumentCounts[0], 3);
}

}  // namespace
}  // namespace tracker
