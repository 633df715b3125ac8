// The pattern editor's keys on a booted machine with an FM card: the key table (state before,
// key, state after), the exit keys, and the editor sound's register writes.

#include "tracker/editors/exit_keys.h"
#include "tracker/editors/pattern_commands.h"
#include "tracker/editors/pattern_editing.h"

#include "tracker/tests/tracker_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace tracker {
namespace {

// Alt with a letter arrives as character 0, so the scan code alone tells which letter it was.
constexpr uint8_t Alt = 0;
// As in the pattern bytes, the semitone from 1 to 12 is in the high four bits and the octave in
// the low four: note(5, 4) is 0x54, an E of octave 4.
constexpr uint8_t note(int n, int octave) { return uint8_t(n * 16 + octave); }

// The keys run as the tracker runs them, in a new song on the scripted machine; melodic
// instruments 0 to 254 exist (the counts raised as the instrument editor raises them).
class PatternKeys : public quelltest::TrackerTest {
protected:
    // The body runs inside the tracker, where the editor state, the song and its working copy are
    // set up; the checks belong in the body for that reason.
    void inSong(SongMode mode, const std::function<void()>& body) {
        const pc::ScriptedEnd end = runInNewSong(mode, [&] {
            // The counts are raised in the working copy first and then copied to the song, so that
            // both agree before the body presses its first key.
            headerCopy.instrumentCounts.fill(MaxInstruments);
            song.copyFieldsFrom(headerCopy);
            body();
        });
        // This proves that the body ran to its end; without it, a script that stopped early would
        // skip the remaining checks unnoticed.
        EXPECT_EQ(end, pc::ScriptedEnd::Returned);
    }
    void inMelodicSong(const std::function<void()>& body) { inSong(SongMode::Melodic, body); }
    void inPercussiveSong(const std::function<void()>& body) { inSong(SongMode::Percussive, body); }

    // The pattern comes from the tracker's own blocks and the layout from the live editor state,
    // so the pointer fits the mode of the song that is running.
    uint8_t* entry(int pattern, int line, int track) { return entryAt(editor, patternBlock(pattern), line, track); }
    uint8_t opl2(uint8_t address) const { return opl2Register(address); }
};

// What the key table looks at, with the values a test starts from.
struct Snapshot {
    // A case names just the fields that differ from these defaults, so a changed default shifts
    // the meaning of many cases at once. With a pattern count of 3, patterns 0 to 2 are in use and
    // 3 is the first unused one.
    int pattern = 1, line = 10, track = 2, column = 0;
    int octave = 4, add = 1, tempo = 6, ciSpeed = 2, editSound = 1;
    int songSaved = 1, patternCount = 3;
    // Comparing all the fields makes each case also check that the key left the others alone.
    bool operator==(const Snapshot&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which shows names and values in
// place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << "pattern " << s.pattern << " line " << s.line << " track " << s.track << " column " << s.column
               << " octave " << s.octave << " add " << s.add << " tempo " << s.tempo << " CI speed " << s.ciSpeed
               << " edit-sound " << s.editSound << " saved " << s.songSaved << " patterns " << s.patternCount;
}

// Tempo, CI speed and pattern count live in the header copy and are carried to the song at the
// end. The copy has to come last, or the song would keep the values of the previous case.
void apply(const Snapshot& s) {
    editor.cursorPattern = uint16_t(s.pattern);
    editor.cursorLine = uint16_t(s.line);
    editor.cursorTrack = uint16_t(s.track);
    editor.cursorColumn = uint16_t(s.column);
    editor.octave = uint16_t(s.octave);
    editor.add = uint16_t(s.add);
    editor.editSound = uint16_t(s.editSound);
    editor.songSaved = uint16_t(s.songSaved);
    headerCopy.tempo = uint16_t(s.tempo);
    headerCopy.ciSpeed = uint16_t(s.ciSpeed);
    headerCopy.patternCount = uint8_t(s.patternCount);
    song.copyFieldsFrom(headerCopy);
}

// The values are given by position, so their order must follow the declaration of the fields in
// Snapshot.
Snapshot taken() {
    return {editor.cursorPattern, editor.cursorLine, editor.cursorTrack, editor.cursorColumn, editor.octave,
            editor.add, headerCopy.tempo, headerCopy.ciSpeed, editor.editSound, editor.songSaved,
            headerCopy.patternCount};
}

TEST_F(PatternKeys, KeyTable) {
    inMelodicSong([&] {
        // A note byte lies between 0 and 255, so -1 cannot be mistaken for an expected value.
        constexpr int NoCheck = -1;
        enum Outcome { Stays, Exits, SidePanel };  // SidePanel: the editor stays and redraws it
        struct Case {
            const char* name;
            Snapshot before;
            uint8_t ascii, scan;
            Snapshot after;
            Outcome outcome = Stays;
            int noteAtCursor = NoCheck;  // the note byte at the cursor's place before the key
        };
        // Several keys share a scan code and differ by character: 0x08 is A# as '7' but lowers the
        // tempo as '{', and 0x22 is a note as 'g' but raises the CI speed with character 0. A case
        // that gives a note byte of 0 also checks that a command key did not enter a note. Page
        // keys move 16 lines, from 10 to 26, and stop at the ends, while Up and Down wrap.
        const Case cases[] = {
            {"Home", {}, 0, 0x47, {.line = 0}},
            {"End", {}, 0, 0x4F, {.line = 63}},
            {"Up wraps", {.line = 0}, 0, 0x48, {.line = 63}},
            {"Down wraps", {.line = 63}, 0, 0x50, {.line = 0}},
            {"PgUp stops at 0", {}, 0, 0x49, {.line = 0}},
            {"PgDn", {}, 0, 0x51, {.line = 26}},
            {"PgDn stops at 63", {.line = 50}, 0, 0x51, {.line = 63}},
            {"Left to the previous track", {}, 0, 0x4B, {.track = 1, .column = 3}},
            {"Left from track 0", {.track = 0}, 0, 0x4B, {.track = 8, .column = 3}},
            {"Right", {.column = 1}, 0, 0x4D, {.column = 2}},
            {"Right from the last track", {.track = 8, .column = 3}, 0, 0x4D, {.track = 0}},
            {"Tab", {.track = 8, .column = 2}, 9, 0x0F, {.track = 0}},
            {"Shift+Tab", {.track = 0, .column = 2}, 0, 0x0F, {.track = 8}},
            {"keypad +", {}, '+', 0x4E, {.pattern = 2}, SidePanel},
            {"keypad + onto the first unused pattern", {.pattern = 2}, '+', 0x4E, {.pattern = 3}, SidePanel},
        {"keypad + on the first unused pattern", {.pattern = 3}, '+', 0x4E, {.pattern = 3}, SidePanel},
            {"keypad + on pattern 63", {.pattern = 63, .patternCount = 64}, '+', 0x4E, {.pattern = 63, .patternCount = 64}, SidePanel},
            {"keypad -", {}, '-', 0x4A, {.pattern = 0}, SidePanel},
            {"keypad - on pattern 0", {.pattern = 0}, '-', 0x4A, {.pattern = 0}, SidePanel},
            {"keypad *", {}, '*', 0x37, {.octave = 5}, SidePanel},
            {"keypad * at 7", {.octave = 7}, '*', 0x37, {.octave = 7}, SidePanel},
            {"keypad /", {}, '/', 0xE0, {.octave = 3}, SidePanel},
            {"keypad / at 0", {.octave = 0}, '/', 0xE0, {.octave = 0}, SidePanel},
            {"add doubled", {}, ']', 0x0A, {.add = 2}, SidePanel},
            {"add 0 doubled", {.add = 0}, ']', 0x0A, {.add = 1}, SidePanel},
            {"add at most 16", {.add = 16}, ']', 0x0A, {.add = 16}, SidePanel},
            {"add halved", {}, '[', 0x09, {.add = 0}, SidePanel},
            {"add 0 halved", {.add = 0}, '[', 0x09, {.add = 0}, SidePanel},
            {"tempo up", {}, '}', 0x0B, {.tempo = 7}, SidePanel},
            {"tempo at most 31", {.tempo = 31}, '}', 0x0B, {.tempo = 31}, SidePanel},
            {"tempo down", {}, '{', 0x08, {.tempo = 5}, SidePanel},
            {"tempo at least 0", {.tempo = 0}, '{', 0x08, {.tempo = 0}, SidePanel},
            {"Alt+G", {}, Alt, 0x22, {.ciSpeed = 3}, SidePanel},
            {"Alt+G at 16", {.ciSpeed = 16}, Alt, 0x22, {.ciSpeed = 16}, SidePanel},
            {"Alt+B", {}, Alt, 0x30, {.ciSpeed = 1}, SidePanel},
            {"Alt+B at 1", {.ciSpeed = 1}, Alt, 0x30, {.ciSpeed = 1}, SidePanel},
            {"Alt+E", {}, Alt, 0x12, {.editSound = 0}, SidePanel},
            {"G is a note, not Alt+G", {}, 'g', 0x22, {.line = 11, .songSaved = 0}, Stays, note(7, 4)},
            {"E is a note, not Alt+E", {}, 'e', 0x12, {.line = 11, .songSaved = 0}, Stays, note(5, 5)},
            {"7 is A#", {}, '7', 0x08, {.line = 11, .songSaved = 0}, Stays, note(11, 5)},
            {"{ is only the tempo", {}, '{', 0x08, {.tempo = 5}, SidePanel, 0},
            {"[ on its own key enters nothing", {}, '[', 0x1A, {}, Stays, 0},
            {"a national letter on that key is F", {}, 0x86, 0x1A, {.line = 11, .songSaved = 0}, Stays, note(6, 6)},
            {"octave 7 upper row", {.octave = 7}, 'q', 0x10, {.octave = 7}, Stays, 0},
            {"a note in the first unused pattern counts it", {.pattern = 3}, 'z', 0x2C,
             {.pattern = 3, .line = 11, .songSaved = 0, .patternCount = 4}, Stays, note(1, 4)},
            {"a note with add 0", {.add = 0}, 'm', 0x32, {.add = 0, .songSaved = 0}, Stays, note(12, 4)},
            {"digit in the effect column", {.column = 1}, 'b', 0x30, {.line = 11, .column = 1, .songSaved = 0}, Stays, 0},
            {"keypad digit", {.column = 2}, '5', 0x00, {.line = 11, .column = 2, .songSaved = 0}},
            {"grey Home in a digit column", {.column = 2}, 0xE0, 0x47, {.line = 0, .column = 2}},
            {"no digit", {.column = 3}, 'g', 0x22, {.column = 3}},
            {"Alt+Z marks nothing", {.pattern = 3}, Alt, 0x2C, {.pattern = 3}},
            {"Alt+W marks nothing", {}, Alt, 0x11, {}},
            {"Ins", {}, 0, 0x52, {}},
            {"Del", {}, 0, 0x53, {}},
            {"Alt+U", {}, Alt, 0x16, {}},
            {"Alt+K", {}, Alt, 0x25, {}},
            {"Alt+C", {}, Alt, 0x2E, {}},
            {"Alt+V", {}, Alt, 0x2F, {}},
            {"Alt+P on the first unused pattern", {.pattern = 3}, Alt, 0x19, {.pattern = 3, .songSaved = 0, .patternCount = 4}},
            {"Alt+O", {}, Alt, 0x18, {.songSaved = 0}},
            {"Alt+X does nothing", {}, Alt, 0x2D, {}, Stays, 0},
            {"F1", {}, 0, 0x3B, {}, Exits, 0},
            {"F10", {}, 0, 0x44, {}, Exits},
            {"Esc", {}, 27, 0x01, {}, Exits},
            {"Ctrl+D", {}, 4, 0x20, {}, Exits, 0},
            {"Alt+D", {}, Alt, 0x20, {}, Exits, 0},
            {"D is a note", {}, 'd', 0x20, {.line = 11, .songSaved = 0}, Stays, note(4, 4)},
            {"Alt+F11", {}, Alt, 0x8B, {}, Exits},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The cases share pattern blocks, so a note left by an earlier case would upset a
            // check for an empty entry.
            std::memset(patternBlock(c.before.pattern), 0, PatternBlockBytes);
            // The state is set in full for each case, which keeps the cases independent of their
            // order.
            apply(c.before);
            const PatternKeyResult result = handlePatternKey(c.ascii, c.scan);
            EXPECT_EQ(taken(), c.after);
            // Leaving the editor and redrawing the side panel are reported separately; a case that
            // just stays expects both to be false.
            EXPECT_EQ(result.exits, c.outcome == Exits);
            EXPECT_EQ(result.sidePanelChanged, c.outcome == SidePanel);
            if (c.noteAtCursor != NoCheck) {
                // The entry is looked up at the position before the key, because a stored note has
                // already moved the cursor on by the add value.
                EXPECT_EQ(entry(c.before.pattern, c.before.line, c.before.track)[0], c.noteAtCursor);
            }
            // The Song has what the copy has.
            EXPECT_EQ(song.tempo, headerCopy.tempo);
            EXPECT_EQ(song.patternCount, headerCopy.patternCount);
        }
    });
}

// The key table compares the song and its working copy; here the engine is asked for its own
// values, so a change that stopped at the header would be caught.
TEST_F(PatternKeys, TempoAndCiSpeedReachTheEngine) {
    inMelodicSong([&] {
        apply({});
        handlePatternKey('}', 0x0B);
        EXPECT_EQ(engine.getTempo(), 7);
        handlePatternKey(Alt, 0x22);
        EXPECT_EQ(engine.getCiSpeed(), 3);
        handlePatternKey(Alt, 0x30);
        // The CI speed was 3 after the step up, so two steps down give 1, the lowest value that
        // the key reaches.
        handlePatternKey(Alt, 0x30);
        EXPECT_EQ(engine.getCiSpeed(), 1);
    });
}

TEST_F(PatternKeys, TrackChangesResetTheInstrumentEditorCursor) {
    inMelodicSong([&] {
        struct Case {
            uint16_t column;
            uint8_t ascii, scan;
            bool resets;
        };
        // A reset goes with a change of track: left from column 0, right from column 3, and Tab in
        // both directions. Left from column 1 and right from column 2 stay on the track and must
        // leave the instrument editor's cursor alone.
        const Case cases[] = {{0, 0, 0x4B, true}, {1, 0, 0x4B, false}, {3, 0, 0x4D, true},
                              {2, 0, 0x4D, false}, {2, 9, 0x0F, true}, {2, 0, 0x0F, true}};
        for (const Case& c : cases) {
            apply({.column = c.column});
            // Both fields start away from zero, so that a reset can be told from a cursor that was
            // at the top already.
            editor.instrumentRow = 5;
            editor.instrumentDigit = 1;
            handlePatternKey(c.ascii, c.scan);
            EXPECT_EQ(editor.instrumentRow == 0 && editor.instrumentDigit == 0, c.resets) << int(c.scan) << " " << c.column;
        }
    });
}

// A plain TEST is enough, since the function decides from the two key bytes and needs no song or
// machine.
TEST(PatternEditorExitKeys, TheKeysOfTheMainLoop) {
    struct Case {
        uint8_t ascii, scan;
        bool exits;
    };
    // Function keys count by scan code whatever the character, as with 'x' and 0x3C. Letters need
    // character 0: 0x1F exits with Alt but not as 's'. Esc needs its character 27 as well. The
    // pairs 0x67 and 0x68, 0x71 and 0x72 stand on both sides of the ends of the Alt function key
    // range.
    const Case cases[] = {
        {0, 0x3B, true},   {0, 0x44, true},  {'x', 0x3C, true},  {0, 0x58, true},  {'5', 0x5B, true},
        {4, 0x20, true},   {27, 0x01, true}, {Alt, 0x1F, true},  {Alt, 0x20, true}, {Alt, 0x14, true},
        {Alt, 0x32, true}, {Alt, 0x23, true}, {Alt, 0x31, true}, {Alt, 0x68, true}, {Alt, 0x71, true},
        {Alt, 0x8B, true}, {0, 0x45, false}, {0, 0x85, false},   {0, 0x57, false}, {'s', 0x1F, false},
        {'t', 0x14, false}, {0, 0x01, false}, {'d', 0x20, false}, {Alt, 0x72, false}, {Alt, 0x67, false},
        {Alt, 0x2C, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isEditorExitKey(c.ascii, c.scan), c.exits) << int(c.ascii) << "/" << int(c.scan);
}

// A melodic track pasted into a percussion track through the keys, and whole patterns carried
// and cleared, in the blocks that the Song (and so the engine) shares.
TEST_F(PatternKeys, ClipboardsThroughTheKeys) {
    inPercussiveSong([&] {
        apply({.track = 2});
        for (int line = 0; line < PatternLines; ++line) {
            uint8_t* e = entry(1, line, 2);
            // The note is there to be dropped by the paste; the effect code and the parameter are
            // what has to arrive on the percussion track.
            e[0] = note(3, 2);
            e[1] = 0x0A;
            // The line number as parameter shows whether each entry came from its own line.
            e[2] = uint8_t(line);
        }
        handlePatternKey(Alt, 0x2F);  // Alt+V
        editor.cursorTrack = 8;
        handlePatternKey(Alt, 0x18);  // Alt+O
        // The song points at the same memory as the editor's block, so an edit needs no copying to
        // reach the engine.
        EXPECT_EQ(song.patterns[1].data, patternBlock(1));
        for (int line = 0; line < PatternLines; ++line) {
            // The byte is the bare effect code: no hit flag appears, because the source was a
            // melodic track.
            EXPECT_EQ(entry(1, line, 8)[0], 0x0A) << line;
            EXPECT_EQ(entry(1, line, 8)[1], line) << line;
        }
        // Alt+C and Alt+P carry a whole pattern; Alt+Z clears one.
        handlePatternKey(Alt, 0x2E);
        // Pattern 5 lies beyond the pattern count that apply set, so the paste reaches a pattern
        // not yet in use.
        editor.cursorPattern = 5;
        handlePatternKey(Alt, 0x19);
        EXPECT_EQ(std::memcmp(patternBlock(5), patternBlock(1), PatternBlockBytes), 0);
        editor.cursorPattern = 1;
        handlePatternKey(Alt, 0x2C);
        EXPECT_EQ(entry(1, 7, 8)[1], 0);
        EXPECT_EQ(entry(5, 7, 8)[1], 7);
    });
}

TEST_F(PatternKeys, EffectNineOnATrackChoosesItsEditorSoundInstrument) {
    inMelodicSong([&] {
        apply({.track = 2, .column = 1, .add = 0});
        // The scan codes 0x0A and 0x0B also belong to the add and tempo keys, so here the
        // character decides that they are digits.
        handlePatternKey('9', 0x0A);
        editor.cursorColumn = 2;
        handlePatternKey('0', 0x0B);
        editor.cursorColumn = 3;
        handlePatternKey('5', 0x06);
        EXPECT_EQ(editor.editSoundInstrument[2], 5);
        EXPECT_EQ(entry(1, 10, 2)[1], 9);
        EXPECT_EQ(entry(1, 10, 2)[2], 0x05);
    });
}

// --- The editor sound ---

// A melodic note keys the track's voice on with the F-number of its finetuned instrument and
// the octave as its block, after programming the instrument.
TEST_F(PatternKeys, AMelodicNoteSoundsWithTheFinetunedFrequency) {
    inMelodicSong([&] {
        struct Case {
            uint8_t ascii, scan;
            int octave;
            int finetune;
            int fNumber;
        };
        // A finetune of 19 steps spans a whole semitone, and the offset is the distance to the
        // neighbouring semitone times the finetune, divided by 19. For A the lower neighbour is 33
        // away, so -7 gives -231 / 19, or -12. At the full -19, C drops by 19 from 343 to 324.
        const Case cases[] = {
            {'n', 0x31, 3, -7, 577 - 12},  // -231 / 19 truncates toward zero: -12, not -13
            {'m', 0x32, 4, 5, 647 + 9},    // 180 / 19
            {'z', 0x2C, 0, -19, 324},      // the semitone below
            {'q', 0x10, 6, 0, 343},        // the upper row: octave 7
            {'p', 0x19, 5, 19, 432 + 24},  // E of octave 7
        };
        Instrument* bank = melodicInstruments(headerCopy);
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.scan));
            Instrument& instrument = bank[3];
            // The instrument is reset first, so that nothing from the previous case reaches the
            // registers.
            instrument = {};
            instrument.ampVibEgKsrMulti[0] = 0x21;
            instrument.ampVibEgKsrMulti[1] = 0x32;
            instrument.finetune = int8_t(c.finetune);
            // Track 4 is tied to instrument 3 through this table, and the two numbers differ so
            // that a mix-up of track and instrument would show.
            editor.editSoundInstrument[4] = 3;
            apply({.track = 4, .octave = c.octave});
            handlePatternKey(c.ascii, c.scan);
            // The Q key plays one octave above the editor's octave and the P key two, so with
            // octave 5 the P key gives block 7.
            const int block = editor.octave + (c.scan == 0x10 || c.scan == 0x19 ? (c.scan == 0x19 ? 2 : 1) : 0);
            EXPECT_EQ(opl2(0xA4), c.fNumber & 0xFF);
            // Bit 5 is key-on, bits 2 to 4 hold the block and bits 0 and 1 the top of the
            // F-number. For the first case the F-number is 565, or 0x235: 0xA4 gets 0x35 and 0xB4
            // gets 0x20 | 3 << 2 | 2, which is 0x2E.
            EXPECT_EQ(opl2(0xB4), 0x20 | block << 2 | c.fNumber >> 8);
            EXPECT_EQ(opl2(0x29), 0x21) << "voice 4's operator 1 holds the instrument";
            EXPECT_EQ(opl2(0x2C), 0x32);
        }
    });
}

TEST_F(PatternKeys, SpaceKeysOffAlsoWithoutEditSound) {
    inMelodicSong([&] {
        apply({.track = 1, .add = 0});
        handlePatternKey('c', 0x2E);  // E-4
        // The value is kept because later checks compare against it: the low five bits are the
        // block and the top of the F-number, which must survive a key-off.
        const uint8_t keyedOn = opl2(0xB1);
        EXPECT_EQ(keyedOn & 0x20, 0x20);
        editor.editSound = 0;
        handlePatternKey(' ', 0x39);
        EXPECT_EQ(opl2(0xB1), keyedOn & 0x1F) << "key-on cleared, block and F-number kept";
        EXPECT_EQ(entry(1, 10, 1)[0], 0);

        // Without Edit-sound a note is entered silently.
        handlePatternKey('c', 0x2E);
        // The voice was keyed off before, so an unchanged register shows that the note was stored
        // without being played.
        EXPECT_EQ(opl2(0xB1), keyedOn & 0x1F);
        EXPECT_EQ(entry(1, 10, 1)[0], note(5, 4));

        // The release keys off only with Edit-sound on.
        editor.editSound = 1;
        handlePatternKey('c', 0x2E);
        // The same note with Edit-sound on brings back exactly the earlier register value, which
        // sets up the key-off by the release.
        EXPECT_EQ(opl2(0xB1), keyedOn);
        handlePatternKey('`', 0x29);
        EXPECT_EQ(opl2(0xB1), keyedOn & 0x1F);
        EXPECT_EQ(entry(1, 10, 1)[0], ReleaseNote);
    });
}

TEST_F(PatternKeys, APercussionNoteStrikesItsSound) {
    inPercussiveSong([&] {
        apply({.track = 7});  // snare drum
        handlePatternKey('z', 0x2C);
        // In register 0xBD, 0x20 switches the chip to percussion mode and the low five bits strike
        // the drums, 0x08 being the snare.
        EXPECT_EQ(opl2(0xBD), 0x20 | 0x08);
        EXPECT_EQ(entry(1, 10, 7)[0], PercussionHit);
        editor.cursorTrack = 6;  // bass drum
        handlePatternKey('z', 0x2C);
        EXPECT_EQ(opl2(0xBD), 0x20 | 0x10 | 0x08) << "the snare drum's bit stays";
        editor.cursorTrack = 10;  // hi-hat
        editor.editSound = 0;
        handlePatternKey('z', 0x2C);
        // The hi-hat's bit, 0x01, is absent, although the hit itself is stored.
        EXPECT_EQ(opl2(0xBD), 0x20 | 0x10 | 0x08) << "silent without Edit-sound";
        EXPECT_EQ(entry(1, 12, 10)[0], PercussionHit);
        // Space on a percussion track takes the hit away and sounds nothing.
        editor.cursorLine = 12;
        handlePatternKey(' ', 0x39);
        EXPECT_EQ(entry(1, 12, 10)[0], 0);
        // The release is no key of a percussion track.
        const Snapshot before = taken();
        handlePatternKey('`', 0x29);
        // The add value is still 1, so an accepted key would have moved the cursor and made the
        // snapshots differ.
        EXPECT_EQ(taken(), before);
    });
}

}  // namespace
}  // namespace tracker
