// The pattern editor's editing operations on a pattern block built in the test: transposing,
// inserting and deleting, clearing, the track clipboard between melodic and percussion tracks,
// the cursor, the piano keys, and note and digit entry with the song marked changed.

#include "tracker/editors/pattern_editing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace tracker {
namespace {

// The semitone sits in the high four bits and the octave in the low four, so note(B, 6) is 0xC6.
// An octave above 15 would spill into the semitone.
constexpr uint8_t note(int n, int octave) { return uint8_t(n * 16 + octave); }
// Semitones count from 1, which leaves the zero byte free for an empty entry. Sharps without a
// constant are written as a step up from the natural note: D + 1, F + 1, G + 1.
constexpr uint8_t C = 1, CSharp = 2, D = 3, E = 5, F = 6, G = 8, A = 10, ASharp = 11, B = 12;

class PatternEditing : public ::testing::Test {
protected:
    // Track count and line width have to change together, since the entry helpers take their
    // layout from the state. The block and the cursor stay as they were, so a test that switches
    // modes refills or clears the block itself before it checks bytes.
    void useSongMode(bool percussive) {
        state.trackCount = uint16_t(percussive ? MaxTracks : MelodicTracks);
        state.lineBytes = uint16_t(percussive ? PercussiveLineBytes : MelodicLineBytes);
    }
    // The pointer leads into the fixture's own block, so writes through it set up the pattern
    // under test. It holds for the current song mode; after useSongMode it has to be taken again.
    uint8_t* entry(int line, int track) { return entryAt(state, block.data(), line, track); }
    // Every byte of the block numbered, so that any byte moved or overwritten shows.
    void fillNumbered() {
        // Because 7 is odd, any 256 consecutive bytes all differ: byte 0 is 1, byte 1 is 8, byte
        // 37 wraps round to 4. An entry shifted by one line therefore cannot look like the one it
        // replaced.
        for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7 + 1);
    }

    // GoogleTest builds a new fixture for each test, so state, fields and block start from their
    // initial values and no test sees the edits of another.
    EditorState state;
    SongFields fields;
    std::array<uint8_t, PatternBlockBytes> block{};
};

// Both functions work on the bare note byte, so no song mode or block is needed. A step past B
// carries into the next octave and a step below C borrows from the one before; at the two ends of
// the range the byte comes back unchanged.
TEST_F(PatternEditing, TransposesNotesAndLeavesTheEndsOfTheRange) {
    struct Case {
        uint8_t before, up, down;
    };
    // B of octave 6 is 0xC6 and goes up to 0x17, C of octave 7, so adding 0x10 to the byte is not
    // enough. B of octave 7 has no step up and C of octave 0 none down, while both still move the
    // other way.
    const Case cases[] = {
        {note(B, 6), note(C, 7), note(ASharp, 6)},
        {note(B, 7), note(B, 7), note(ASharp, 7)},
        {note(C, 1), note(CSharp, 1), note(B, 0)},
        {note(C, 0), note(CSharp, 0), note(C, 0)},
        {ReleaseNote, ReleaseNote, ReleaseNote},
        {0, 0, 0},
        {note(14, 3), note(14, 3), note(14, 3)},  // no note: left alone
        {note(E, 8), note(E, 8), note(E, 8)},     // no octave of the chip
    };
    for (const Case& c : cases) {
        // The cast makes a failure print the byte as a number, since a stream writes a uint8_t as
        // a character.
        EXPECT_EQ(transposeNoteUp(c.before), c.up) << int(c.before);
        EXPECT_EQ(transposeNoteDown(c.before), c.down) << int(c.before);
    }
}

TEST_F(PatternEditing, TransposingAPatternTouchesOnlyItsMelodicTracks) {
    useSongMode(true);
    for (int track = 0; track < MaxTracks; ++track) {
        // In percussive mode tracks 0 to 5 hold three-byte melodic entries and tracks 6 to 10
        // two-byte percussion entries. The first byte of the latter joins the hit flag with a
        // four-bit effect code, so a transpose applied to it would corrupt the hit or the effect.
        entry(5, track)[0] = track < 6 ? note(G, 3) : uint8_t(PercussionHit | 0x0F);
        entry(5, track)[1] = 0x0F;
    }
    const auto before = block;
    // Track 8 is a percussion track, so the whole block has to compare equal afterwards.
    transposeTrack(state, block.data(), 8, true);
    EXPECT_EQ(block, before) << "a percussion track has no notes";
    transposePattern(state, block.data(), true);
    for (int track = 0; track < MaxTracks; ++track)
        EXPECT_EQ(entry(5, track)[0], track < 6 ? note(G + 1, 3) : uint8_t(PercussionHit | 0x0F)) << track;
    EXPECT_EQ(std::memcmp(block.data() + PercussiveLineBytes * 6, before.data() + PercussiveLineBytes * 6,
                          block.size() - PercussiveLineBytes * 6),
              0);
}

// Insert and delete move one track's entries along its lines and nothing else.
TEST_F(PatternEditing, InsertAndDeleteMoveOneTrack) {
    struct Case {
        bool percussive;
        int track;
        int line;
        bool insert;
    };
    const Case cases[] = {
        {false, 4, 10, true}, {false, 4, 10, false}, {false, 8, 63, true}, {false, 0, 63, false},
        {true, 7, 0, true},   {true, 7, 20, false},  {true, 10, 63, true}, {true, 5, 63, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " line " << c.line << (c.insert ? " Ins" : " Del"));
        useSongMode(c.percussive);
        // The block is numbered again for each case, because the case before has already shifted
        // one of its tracks.
        fillNumbered();
        const auto before = block;
        state.cursorTrack = uint16_t(c.track);
        state.cursorLine = uint16_t(c.line);
        c.insert ? insertEntry(state, block.data()) : deleteEntry(state, block.data());

        // The width is three bytes on a melodic track and two on a percussion track; comparing
        // more would run into the neighbouring entry.
        const size_t width = size_t(entryBytes(state, c.track));
        std::vector<uint8_t> empty(width, 0);
        for (int line = 0; line < PatternLines; ++line) {
            int from = line;  // the line whose entry should stand here, -1 for empty
            if (c.insert && line == c.line) from = -1;
            else if (c.insert && line > c.line) from = line - 1;
            else if (!c.insert && line == LastLine) from = -1;
            else if (!c.insert && line >= c.line) from = line + 1;
            const uint8_t* expected = from < 0 ? empty.data() : entryAt(state, before.data(), from, c.track);
            // An ASSERT ends the test at the first wrong entry, since one bad shift would
            // otherwise be reported again for line after line.
            ASSERT_EQ(std::memcmp(entry(line, c.track), expected, width), 0) << "line " << line;
            // The neighbours on the line are untouched.
            for (int other = 0; other < state.trackCount; ++other) {
                if (other == c.track) continue;
                ASSERT_EQ(std::memcmp(entry(line, other), entryAt(state, before.data(), line, other),
                                      size_t(entryBytes(state, other))),
                          0)
                    << "line " << line << " track " << other;
            }
        }
    }
}

TEST_F(PatternEditing, ClearingATrackLeavesTheOthers) {
    useSongMode(true);
    fillNumbered();
    const auto before = block;
    clearTrack(state, block.data(), 9);
    for (int line = 0; line < PatternLines; ++line) {
        EXPECT_EQ(entry(line, 9)[0], 0);
        EXPECT_EQ(entry(line, 9)[1], 0);
        // The second byte of track 8 and the first byte of track 10 are the neighbours' bytes
        // closest to track 9, where a wrong offset or width would show first.
        EXPECT_EQ(entry(line, 8)[1], entryAt(state, before.data(), line, 8)[1]);
        EXPECT_EQ(entry(line, 10)[0], entryAt(state, before.data(), line, 10)[0]);
    }
    // No state is passed, because the whole block is zeroed whatever the song mode.
    clearPattern(block.data());
    EXPECT_EQ(block, decltype(block){});
}

TEST_F(PatternEditing, AMelodicTrackPastedIntoAPercussionTrackKeepsEffectsAndDropsNotes) {
    useSongMode(true);
    for (int line = 0; line < PatternLines; ++line) {
        uint8_t* melodic = entry(line, 2);
        melodic[0] = note(1 + line % 12, line % 8);
        melodic[1] = uint8_t(line % 16);
        melodic[2] = uint8_t(line * 3);
    }
    // The clipboard uses the three-byte melodic form for both kinds of track, which is what lets a
    // track of one kind be pasted into the other.
    std::array<uint8_t, TrackClipboardBytes> clipboard{};
    copyTrack(state, block.data(), 2, clipboard.data());
    pasteTrack(state, clipboard.data(), 7, block.data());
    for (int line = 0; line < PatternLines; ++line) {
        EXPECT_EQ(entry(line, 7)[0], uint8_t(line % 16)) << "the hit flag is 0, the effect code kept";
        EXPECT_EQ(entry(line, 7)[1], uint8_t(line * 3));
    }

    // A percussion track as 0 and its two bytes: pasted into a percussion track as it was, into
    // a melodic track without a note.
    entry(0, 7)[0] = PercussionHit | 0x0A;
    copyTrack(state, block.data(), 7, clipboard.data());
    EXPECT_EQ(clipboard[0], 0);
    EXPECT_EQ(clipboard[1], PercussionHit | 0x0A);
    pasteTrack(state, clipboard.data(), 10, block.data());
    EXPECT_EQ(entry(0, 10)[0], PercussionHit | 0x0A);
    pasteTrack(state, clipboard.data(), 0, block.data());
    EXPECT_EQ(entry(0, 0)[0], 0);
    EXPECT_EQ(entry(0, 0)[2], 0);

    // An effect byte of a song file that is no effect code gives no run byte in a percussion
    // entry.
    clipboard[1] = 0xF3;
    // The hit flag and the low four bits are all that is taken from the byte: 0xF3 becomes a hit
    // with effect code 3.
    pasteTrack(state, clipboard.data(), 8, block.data());
    EXPECT_EQ(entry(0, 8)[0], PercussionHit | 0x03);
}

TEST_F(PatternEditing, TheCursorWrapsOverTracksAndColumns) {
    useSongMode(false);
    struct Case {
        uint16_t track, column;
        bool right;
        uint16_t newTrack, newColumn;
        bool trackChanged;
    };
    // Columns run from 0 to 3. Left from column 0 lands on column 3 of the track before, and right
    // from column 3 on column 0 of the next; the track itself wraps between 0 and 8.
    const Case cases[] = {
        {0, 0, false, 8, 3, true}, {3, 2, false, 3, 1, false}, {3, 0, false, 2, 3, true},
        {8, 3, true, 0, 0, true},  {3, 3, true, 4, 0, true},   {3, 1, true, 3, 2, false},
    };
    for (const Case& c : cases) {
        state.cursorTrack = c.track;
        state.cursorColumn = c.column;
        // The move happens inside this check, so the track and column checks have to come after
        // it. The return value reports a change of track, not whether the cursor moved.
        EXPECT_EQ(c.right ? cursorRight(state) : cursorLeft(state), c.trackChanged);
        EXPECT_EQ(state.cursorTrack, c.newTrack);
        EXPECT_EQ(state.cursorColumn, c.newColumn);
    }
    useSongMode(true);
    state.cursorTrack = 10;
    state.cursorColumn = 2;
    // The flag gives the direction, true for forward. The column goes back to 0, unlike a step
    // left into the previous track.
    cursorNextTrack(state, true);
    EXPECT_EQ(state.cursorTrack, 0);
    EXPECT_EQ(state.cursorColumn, 0);
    cursorNextTrack(state, false);
    EXPECT_EQ(state.cursorTrack, 10);
}

TEST_F(PatternEditing, PianoKeysByPositionAndOctave) {
    struct Case {
        int octave;
        uint8_t ascii, scan;
        int track;
        PianoAction action;
        uint8_t note, octaveOut;
    };
    const Case cases[] = {
        {4, 'Z', 0x2C, 0, PianoAction::Note, C, 4},        {4, 'M', 0x32, 0, PianoAction::Note, B, 4},
        {4, ',', 0x33, 0, PianoAction::Note, C, 5},        {4, '/', 0x35, 0, PianoAction::Note, E, 5},
        {4, 'Q', 0x10, 0, PianoAction::Note, C, 5},        {4, '=', 0x0D, 0, PianoAction::Note, F + 1, 6},
        {6, 'Q', 0x10, 0, PianoAction::Note, C, 7},        {6, 'I', 0x17, 0, PianoAction::None, 0, 0},
        {7, 'M', 0x32, 0, PianoAction::Note, B, 7},        {7, 'Q', 0x10, 0, PianoAction::None, 0, 0},
        {7, ',', 0x33, 0, PianoAction::None, 0, 0},        {0, 'Y', 0x15, 0, PianoAction::Note, A, 1},
        {3, '7', 0x08, 0, PianoAction::Note, ASharp, 4},   {3, '&', 0x08, 0, PianoAction::None, 0, 0},
        {3, '9', 0x0A, 0, PianoAction::Note, CSharp, 5},   {3, '(', 0x0A, 0, PianoAction::None, 0, 0},
        {3, '0', 0x0B, 0, PianoAction::Note, D + 1, 5},    {3, 0x86, 0x1A, 0, PianoAction::Note, F, 5},
        {3, '8', 0x09, 0, PianoAction::None, 0, 0},        {3, 'A', 0x1E, 0, PianoAction::None, 0, 0},
        {3, '`', 0x29, 0, PianoAction::Release, 13, 0},    {3, '`', 0x29, 6, PianoAction::None, 0, 0},
        {3, ' ', 0x39, 0, PianoAction::Clear, 0, 0},       {3, ' ', 0x39, 10, PianoAction::Clear, 0, 0},
        {3, 'Z', 0x2C, 6, PianoAction::Note, C, 3},
    };
    useSongMode(true);
    for (const Case& c : cases) {
        state.octave = uint16_t(c.octave);
        state.cursorTrack = uint16_t(c.track);
        const PianoKey key = pianoKey(state, c.ascii, c.scan);
        SCOPED_TRACE(testing::Message() << "octave " << c.octave << " scan " << int(c.scan) << " track " << c.track);
        EXPECT_EQ(key.action, c.action);
        // With no action the note and octave carry no meaning, so they are not compared.
        if (c.action == PianoAction::None) continue;
        EXPECT_EQ(key.note, c.note);
        EXPECT_EQ(key.octave, c.octaveOut);
    }
}

TEST_F(PatternEditing, NoteEntryStoresMarksAndMovesOn) {
    useSongMode(true);
    state.cursorPattern = 4;
    fields.patternCount = 2;
    state.cursorTrack = 1;
    state.cursorLine = 63;
    state.add = 1;
    // Pattern 4 lies beyond the two counted patterns, so storing into it raises the count to 5,
    // one more than its index.
    EXPECT_TRUE(enterNote(state, fields, block.data(), {PianoAction::Note, D, 3}));
    EXPECT_EQ(entry(63, 1)[0], note(D, 3));
    EXPECT_EQ(state.cursorLine, 0) << "on from line 63 to line 0 of the same pattern";
    EXPECT_EQ(state.songSaved, 0);
    EXPECT_EQ(fields.patternCount, 5);

    state.add = 16;
    EXPECT_TRUE(enterNote(state, fields, block.data(), {PianoAction::Release, 13, 0}));
    EXPECT_EQ(entry(0, 1)[0], ReleaseNote);
    EXPECT_EQ(state.cursorLine, 16);
    state.cursorLine = 0;
    EXPECT_TRUE(enterNote(state, fields, block.data(), {PianoAction::Clear, 0, 0}));
    EXPECT_EQ(entry(0, 1)[0], 0);

    // A hit keeps the effect code; Space takes the hit away and keeps it too.
    state.add = 0;
    state.cursorLine = 0;
    state.cursorTrack = 9;
    entry(0, 9)[0] = 0x0C;
    // Pitch and octave are ignored on a percussion track: G of octave 2 stores the hit flag and
    // nothing else.
    EXPECT_TRUE(enterNote(state, fields, block.data(), {PianoAction::Note, G, 2}));
    EXPECT_EQ(entry(0, 9)[0], PercussionHit | 0x0C);
    EXPECT_TRUE(enterNote(state, fields, block.data(), {PianoAction::Clear, 0, 0}));
    EXPECT_EQ(entry(0, 9)[0], 0x0C);
    EXPECT_EQ(state.cursorLine, 0);

    // A key that picks nothing changes nothing.
    state.songSaved = 1;
    const auto before = block;
    EXPECT_FALSE(enterNote(state, fields, block.data(), {}));
    EXPECT_EQ(block, before);
    EXPECT_EQ(state.songSaved, 1);
}

TEST_F(PatternEditing, DigitsFillTheThreeEffectColumns) {
    struct Case {
        bool percussive;
        int track;
        uint16_t column;
        int digit;
        uint8_t firstBefore, paramBefore;  // first byte (note or hit), parameter
        uint8_t first, effect, param;      // after; `effect` is the melodic effect byte
    };
    // Column 1 sets the effect code, column 2 the high digit of the parameter and column 3 the low
    // one. Digit 7 in column 2 turns 0x3C into 0x7C, and 0xF in column 3 turns it into 0x3F. On
    // percussion tracks column 1 shares its byte with the hit flag, which must survive.
    const Case cases[] = {
        {false, 3, 1, 0xA, note(C, 4), 0x00, note(C, 4), 0x0A, 0x00},
        {false, 3, 2, 0x7, note(C, 4), 0x3C, note(C, 4), 0x00, 0x7C},
        {false, 3, 3, 0xF, note(C, 4), 0x3C, note(C, 4), 0x00, 0x3F},
        {true, 6, 1, 0x5, PercussionHit | 0x02, 0x11, PercussionHit | 0x05, 0, 0x11},
        {true, 10, 2, 0x0, PercussionHit | 0x02, 0x91, PercussionHit | 0x02, 0, 0x01},
        {true, 8, 3, 0xE, 0x02, 0x91, 0x02, 0, 0x9E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " column " << c.column);
        useSongMode(c.percussive);
        block.fill(0);
        state.cursorTrack = uint16_t(c.track);
        state.cursorColumn = c.column;
        state.cursorLine = 30;
        state.add = 2;
        uint8_t* e = entry(30, c.track);
        e[0] = c.firstBefore;
        // The parameter is the last byte of an entry: index 1 on percussion tracks, index 2 on
        // melodic ones.
        e[c.percussive ? 1 : 2] = c.paramBefore;
        EXPECT_TRUE(enterDigit(state, fields, block.data(), c.digit));
        EXPECT_EQ(e[0], c.first);
        if (!c.percussive) {
            EXPECT_EQ(e[1], c.effect);
        }
        EXPECT_EQ(e[c.percussive ? 1 : 2], c.param);
        EXPECT_EQ(state.cursorLine, 32);
    }
}

TEST_F(PatternEditing, EffectNineSetsTheEditorSoundInstrumentOfItsTrack) {
    useSongMode(false);
    state.cursorTrack = 2;
    state.add = 0;
    for (uint16_t column = 1; column <= 3; ++column) {
        state.cursorColumn = column;
        // The array is indexed by column, so its first element is never used. Columns 1 to 3 spell
        // effect 9 with parameter 05, and an add of 0 keeps all three digits in one entry.
        const int digits[] = {0, 9, 0, 5};
        enterDigit(state, fields, block.data(), digits[column]);
    }
    EXPECT_EQ(state.editSoundInstrument[2], 5);
    EXPECT_EQ(state.editSoundInstrument[1], 0);
    // A parameter above 0x7F is an unsigned instrument number.
    state.cursorColumn = 2;
    // The high digit of 0x05 becomes C, giving 0xC5. That is 197 as an instrument number; read as
    // a signed byte it would be negative.
    enterDigit(state, fields, block.data(), 0xC);
    EXPECT_EQ(state.editSoundInstrument[2], 0xC5);
}

TEST_F(PatternEditing, HexDigitsComeFromTheCharacterNotFromGreyKeys) {
    struct Case {
        uint8_t ascii, scan;
        int digit;
    };
    // Keypad digits arrive with scan code 0 and count as digits, while the same character with a
    // keypad scan code such as 0x4C is refused.
    const Case cases[] = {
        {'0', 0x0B, 0}, {'9', 0x0A, 9}, {'A', 0x1E, 10}, {'F', 0x21, 15}, {'7', 0x00, 7},  // keypad 7
        {'G', 0x22, -1}, {'a', 0x1E, -1},  // capitals only (the loop converts)
        {'5', 0x4C, -1},  {'.', 0x53, -1}, {'+', 0x4E, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(hexDigit(c.ascii, c.scan), c.digit) << c.ascii;

    state.cursorColumn = 0;
    EXPECT_FALSE(enterDigit(state, fields, block.data(), 4)) << "the note column takes no digit";
    state.cursorColumn = 1;
    // The value -1 is what hexDigit returns for a key that is no digit, so its result can be
    // passed straight on. A refused digit leaves the song marked as saved.
    EXPECT_FALSE(enterDigit(state, fields, block.data(), -1));
    EXPECT_EQ(state.songSaved, 1);
}

}  // namespace
}  // namespace tracker
