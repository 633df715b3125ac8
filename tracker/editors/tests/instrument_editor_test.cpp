// The instrument editor on a booted machine: the key table for each kind (cursor and record
// before and after), copy and paste across kinds at the end of the banks, and the editor's
// loop with its exit keys, the detailed editor's entry and the sound of an edited instrument.

#include "tracker/editors/instrument_editor.h"

#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

namespace tracker {
namespace {

using pc::PcKey;

constexpr uint8_t Up = 0x48, Down = 0x50, Left = 0x4B, Right = 0x4D, Home = 0x47, End = 0x4F, TabKey = 0x0F;
constexpr uint8_t KeypadPlus = 0x4E, KeypadMinus = 0x4A;

class InstrumentEditorTest : public quelltest::TrackerTest {
protected:
    void inSong(SongMode mode, const std::function<void()>& body) {
        EXPECT_EQ(runInNewSong(mode, body), pc::ScriptedEnd::Returned);
    }
    // A new machine and the tracker as a program finds it, for the next case of a table.
    void nextCase() {
        rebuildMachine();
        resetTrackerState();
        resetToolkit();
    }
    static uint8_t* bank(InstrumentKind kind) { return static_cast<uint8_t*>(headerCopy.instruments[size_t(kind)]); }
    static uint8_t* record(InstrumentKind kind, int number) {
        return bank(kind) + size_t(number) * instrumentRecordSize(kind);
    }
    // Every byte of every bank distinct from its neighbours, and different between the kinds.
    static void fillBanks() {
        for (int kind = 0; kind < InstrumentKindCount; ++kind) {
            const size_t bytes = AttachedInstruments * instrumentRecordSize(InstrumentKind(kind));
            for (size_t i = 0; i < bytes; ++i) bank(InstrumentKind(kind))[i] = uint8_t(i * 7 + kind * 40 + 1);
        }
    }
};

// The instrument editor's cursor and selection, for the kind of the track it stands on.
struct Cursor {
    int track = 0, row = 0, digit = 0, selected = 0, count = 0;
    bool operator==(const Cursor&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cursor& c) {
    return out << "track " << c.track << " row " << c.row << " digit " << c.digit << " instrument " << c.selected
               << " count " << c.count;
}

size_t kindOf(int track) { return size_t(trackInstrumentKind(true, track)); }

void apply(const Cursor& c) {
    editor.cursorTrack = uint16_t(c.track);
    editor.instrumentRow = uint16_t(c.row);
    editor.instrumentDigit = uint16_t(c.digit);
    editor.selectedInstrument[kindOf(c.track)] = uint8_t(c.selected);
    headerCopy.instrumentCounts[kindOf(c.track)] = uint8_t(c.count);
}

Cursor taken() {
    const size_t kind = kindOf(editor.cursorTrack);
    return {editor.cursorTrack, editor.instrumentRow, editor.instrumentDigit, editor.selectedInstrument[kind],
            headerCopy.instrumentCounts[kind]};
}

// Track 0 is melodic, 6 the bass drum, 7 the snare drum, 10 the hi-hat (a percussive song).
// The record starts as 0x50, 0x51, ... so that each byte shows which one a key wrote.
TEST_F(InstrumentEditorTest, KeyTableForEachKind) {
    inSong(SongMode::Percussive, [&] {
        constexpr int NoByte = -1;
        struct Case {
            const char* name;
            Cursor before;
            uint8_t ascii, scan;
            Cursor after;
            int byte = NoByte;  // the record byte the key writes
            uint8_t value = 0;  // and its value after
        };
        const Case cases[] = {
            // Melodic: rows 0 to 11, byte = row.
            {"Down", {.row = 4}, 0, Down, {.row = 5}},
            {"Down on the finetune row", {.row = 11}, 0, Down, {.row = 11}},
            {"Up on row 0", {.digit = 1}, 0, Up, {.digit = 1}},
            {"Left from a high digit", {.row = 3}, 0, Left, {.row = 2, .digit = 1}},
            {"Left from a low digit", {.row = 3, .digit = 1}, 0, Left, {.row = 3}},
            {"Left on the first row", {}, 0, Left, {.digit = 1}},
            {"Right from a high digit", {.row = 4}, 0, Right, {.row = 4, .digit = 1}},
            {"Right from a low digit", {.row = 4, .digit = 1}, 0, Right, {.row = 5}},
            {"Right on the last row", {.row = 11, .digit = 1}, 0, Right, {.row = 11}},
            {"Home", {.row = 7, .digit = 1}, 0, Home, {}},
            {"End", {.row = 3, .digit = 1}, 0, End, {.row = 11}},
            {"high digit", {.row = 2}, '3', 0x04, {.row = 2, .digit = 1, .count = 1}, 2, 0x32},
            {"low digit, on to the next row", {.row = 2, .digit = 1}, 'f', 0x21, {.row = 3, .count = 1}, 2, 0x5F},
            {"low digit on the last row", {.row = 11, .digit = 1}, 'A', 0x1E, {.row = 11, .count = 1}, 11, 0x5A},
            {"keypad digit", {.row = 1}, '9', 0x00, {.row = 1, .digit = 1, .count = 1}, 1, 0x91},
            {"no hex digit", {.row = 2}, 'g', 0x22, {.row = 2}},
            {"one past the last in use comes into use", {.selected = 5, .count = 5}, '1', 0x02,
             {.digit = 1, .selected = 5, .count = 6}, 0, 0x10},
            {"one in use keeps the count", {.selected = 1, .count = 5}, '1', 0x02,
             {.digit = 1, .selected = 1, .count = 5}, 0, 0x10},
            {"keypad +", {.selected = 1, .count = 3}, '+', KeypadPlus, {.selected = 2, .count = 3}},
            {"keypad + to one past the last", {.selected = 2, .count = 3}, '+', KeypadPlus, {.selected = 3, .count = 3}},
            {"keypad + not beyond", {.selected = 3, .count = 3}, '+', KeypadPlus, {.selected = 3, .count = 3}},
            {"keypad + on an empty bank", {}, '+', KeypadPlus, {}},
            {"keypad + on 254", {.selected = 254, .count = 255}, '+', KeypadPlus, {.selected = 254, .count = 255}},
            {"keypad -", {.selected = 3, .count = 3}, '-', KeypadMinus, {.selected = 2, .count = 3}},
            {"keypad - on 0", {.count = 3}, '-', KeypadMinus, {.count = 3}},
            {"Tab", {.track = 4, .row = 5, .digit = 1}, 9, TabKey, {.track = 5}},
            {"Tab from the last track", {.track = 10, .row = 9, .digit = 1}, 9, TabKey, {.track = 0}},
            {"Shift+Tab from track 0", {.row = 5}, 0, TabKey, {.track = 10}},
            // Bass drum: rows 0 to 7, 9 and 10 (bytes 8 and 9).
            {"bass drum Down over row 8", {.track = 6, .row = 7}, 0, Down, {.track = 6, .row = 9}},
            {"bass drum Up over row 8", {.track = 6, .row = 9}, 0, Up, {.track = 6, .row = 7}},
            {"bass drum Right over row 8", {.track = 6, .row = 7, .digit = 1}, 0, Right, {.track = 6, .row = 9}},
            {"bass drum Left over row 8", {.track = 6, .row = 9}, 0, Left, {.track = 6, .row = 7, .digit = 1}},
            {"bass drum End", {.track = 6, .row = 2}, 0, End, {.track = 6, .row = 10}},
            {"bass drum Down on row 10", {.track = 6, .row = 10}, 0, Down, {.track = 6, .row = 10}},
            {"bass drum row 9 is byte 8", {.track = 6, .row = 9}, '7', 0x08, {.track = 6, .row = 9, .digit = 1, .count = 1}, 8, 0x78},
            {"bass drum row 10 is byte 9", {.track = 6, .row = 10, .digit = 1}, '7', 0x08, {.track = 6, .row = 10, .count = 1}, 9, 0x57},
            // Snare drum, one operator: rows 0, 2, 4, 6 and 9 (bytes 0 to 4).
            {"snare drum Down", {.track = 7}, 0, Down, {.track = 7, .row = 2}},
            {"snare drum Up", {.track = 7, .row = 2}, 0, Up, {.track = 7}},
            {"snare drum Right to the next row", {.track = 7, .row = 4, .digit = 1}, 0, Right, {.track = 7, .row = 6}},
            {"snare drum row 4 is byte 2", {.track = 7, .row = 4}, 'c', 0x2E, {.track = 7, .row = 4, .digit = 1, .count = 1}, 2, 0xC2},
            {"snare drum last row", {.track = 7, .row = 9, .digit = 1}, '0', 0x0B, {.track = 7, .row = 9, .count = 1}, 4, 0x50},
            // Hi-hat, one operator.
            {"hi-hat Down from row 6 to the waveform", {.track = 10, .row = 6}, 0, Down, {.track = 10, .row = 9}},
            {"hi-hat Up from the waveform", {.track = 10, .row = 9}, 0, Up, {.track = 10, .row = 6}},
            {"hi-hat End", {.track = 10, .row = 2, .digit = 1}, 0, End, {.track = 10, .row = 9}},
            {"hi-hat Down on the last row", {.track = 10, .row = 9}, 0, Down, {.track = 10, .row = 9}},
            {"hi-hat row 6 is byte 3", {.track = 10, .row = 6, .digit = 1}, 'e', 0x12, {.track = 10, .row = 9, .count = 1}, 3, 0x5E},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            editor.selectedInstrument.fill(0);
            headerCopy.instrumentCounts.fill(0);
            apply(c.before);
            editor.songSaved = 1;
            editor.instrumentsSaved = 1;
            const InstrumentKind kind = trackInstrumentKind(true, c.before.track);
            uint8_t* bytes = record(kind, c.before.selected);
            std::vector<uint8_t> expected(instrumentRecordSize(kind));
            for (size_t i = 0; i < expected.size(); ++i) expected[i] = bytes[i] = uint8_t(0x50 + i);
            if (c.byte != NoByte) expected[size_t(c.byte)] = c.value;

            instrumentCommand(c.ascii, c.scan);
            enterInstrumentDigit(c.ascii);

            EXPECT_EQ(taken(), c.after);
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + expected.size()), expected);
            const uint16_t saved = c.byte == NoByte ? 1 : 0;
            EXPECT_EQ(editor.songSaved, saved);
            EXPECT_EQ(editor.instrumentsSaved, saved);
        }
    });
}

// The clipboard takes 12 bytes from the start of the record, whatever its kind: a shorter
// record brings the records after it along, and beyond the bank's 256 records come zeros.
// A paste writes as many bytes as the record it lands on holds.
TEST_F(InstrumentEditorTest, CopyAndPasteAcrossKindsAtTheEndOfTheBanks) {
    inSong(SongMode::Percussive, [&] {
        struct Case {
            const char* name;
            int fromTrack, fromRecord, toTrack, toRecord;
            int inBank;  // bytes of the copy that lie in the source bank
        };
        const Case cases[] = {
            {"snare drum to melodic", 7, 3, 0, 0, 12},
            {"the last snare drum record to melodic", 7, 254, 0, 254, 10},
            {"the last hi-hat record to the bass drum", 10, 254, 6, 7, 10},
            {"the last bass drum record to melodic", 6, 254, 0, 9, 12},
            {"melodic to the last top cymbal record", 0, 254, 9, 254, 12},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            fillBanks();
            headerCopy.instrumentCounts.fill(0);
            editor.instrumentsSaved = 1;
            const InstrumentKind from = trackInstrumentKind(true, c.fromTrack);
            const InstrumentKind to = trackInstrumentKind(true, c.toTrack);
            const uint8_t* source = record(from, c.fromRecord);
            std::vector<uint8_t> copy(source, source + c.inBank);
            copy.resize(12, 0);

            apply({.track = c.fromTrack, .selected = c.fromRecord});
            instrumentCommand(0, 0x2E);  // Alt+C
            EXPECT_EQ(std::vector<uint8_t>(buffers.instrumentClipboard, buffers.instrumentClipboard + 12), copy);

            const std::vector<uint8_t> next(record(to, c.toRecord + 1), record(to, c.toRecord + 1) + instrumentRecordSize(to));
            apply({.track = c.toTrack, .selected = c.toRecord, .count = 0});
            instrumentCommand('p', 0x19);  // P without Alt pastes too
            const uint8_t* pasted = record(to, c.toRecord);
            EXPECT_EQ(std::vector<uint8_t>(pasted, pasted + instrumentRecordSize(to)),
                      std::vector<uint8_t>(copy.begin(), copy.begin() + long(instrumentRecordSize(to))));
            EXPECT_EQ(std::vector<uint8_t>(record(to, c.toRecord + 1), record(to, c.toRecord + 1) + next.size()), next);
            EXPECT_EQ(headerCopy.instrumentCounts[size_t(to)], c.toRecord + 1);
            EXPECT_EQ(editor.instrumentsSaved, 0);
        }
    });
}

TEST_F(InstrumentEditorTest, TheCKeyCopiesTheRecordAndThenEntersItsDigit) {
    inSong(SongMode::Melodic, [&] {
        uint8_t* bytes = record(InstrumentKind::Melodic, 0);
        bytes[0] = 0x21;
        apply({});
        instrumentCommand('c', 0x2E);
        enterInstrumentDigit('c');
        EXPECT_EQ(buffers.instrumentClipboard[0], 0x21);
        EXPECT_EQ(bytes[0], 0xC1);
    });
}

// --- The editor's loop ---
// The scripts start well after the new song's start-up, so that each check finds the editor
// waiting for its next key.

TEST_F(InstrumentEditorTest, TypedDigitsReachTheSongAndThePanelUntilAnExitKey) {
    typeTextAt(100, "3f");
    typeAt(300, PcKey::F2);
    int key = 0;
    inSong(SongMode::Melodic, [&] {
        editor.instrumentRow = 2;
        editor.selectedInstrument[0] = 4;
        key = runInstrumentEditor();
    });
    EXPECT_EQ(key, 0x3C);
    EXPECT_EQ(record(InstrumentKind::Melodic, 4)[2], 0x3F);
    EXPECT_EQ(editor.instrumentRow, 3);
    EXPECT_EQ(editor.instrumentDigit, 0);
    EXPECT_EQ(song.instrumentCounts[0], 5);
    EXPECT_EQ(editor.activeEditor, InstrumentEditor);
    EXPECT_EQ(text(27, 55, 56), "3F");
    EXPECT_EQ(text(23, 25, 48), "Instrument 04 - Melodic ");
}

TEST_F(InstrumentEditorTest, ExitKeysEndTheEditorAndOtherKeysDoNot) {
    struct Case {
        const char* name;
        PcKey key;
        pc::Modifiers modifiers;
        int scan;
    };
    const Case cases[] = {
        {"F7", PcKey::F7, {}, 0x41},
        {"Esc", PcKey::Escape, {}, 0x01},
        {"Alt+N", PcKey::N, {.alt = true}, 0x31},
        {"Shift+F5", PcKey::F5, {.shift = true}, 0x58},
        {"Alt+F11", PcKey::F11, {.alt = true}, 0x8B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        typeAt(100, PcKey::N);  // N alone is neither a command nor a digit
        typeAt(200, c.key, c.modifiers);
        int key = 0;
        inSong(SongMode::Melodic, [&] { key = runInstrumentEditor(); });
        EXPECT_EQ(key, c.scan);
        EXPECT_EQ(editor.instrumentsSaved, 1);
    }
}

TEST_F(InstrumentEditorTest, TheDetailedEditorRunsBesideAStarAndItsEditsMarkNothing) {
    typeAt(100, PcKey::I);
    typeAt(200, PcKey::Down);
    typeAt(300, PcKey::N);
    bool starShown = false;
    checkAt(400, [&] { starShown = characterAt(57, 33) == '*' && attributeAt(57, 33) == 0x2E; });
    typeAt(500, PcKey::I, {.alt = true});
    typeAt(600, PcKey::F2);
    int key = 0;
    inSong(SongMode::Melodic, [&] {
        record(InstrumentKind::Melodic, 0)[8] = 0x3E;
        editor.instrumentRow = 8;
        key = runInstrumentEditor();
    });
    EXPECT_TRUE(starShown);
    EXPECT_EQ(key, 0x3C);
    EXPECT_EQ(record(InstrumentKind::Melodic, 0)[8], 0x0F);
    EXPECT_EQ(characterAt(57, 33), ' ');
    EXPECT_EQ(text(33, 55, 56), "0F");
    EXPECT_EQ(editor.instrumentRow, 8);
    EXPECT_EQ(editor.instrumentsSaved, 1);
    EXPECT_EQ(editor.songSaved, 1);
    EXPECT_EQ(song.instrumentCounts[0], 0);
}

TEST_F(InstrumentEditorTest, AnExitKeyInTheDetailedEditorEndsTheInstrumentEditor) {
    typeAt(100, PcKey::I);
    typeAt(200, PcKey::F7);
    int key = 0;
    inSong(SongMode::Percussive, [&] {
        editor.cursorTrack = 8;
        editor.instrumentRow = 4;
        key = runInstrumentEditor();
    });
    EXPECT_EQ(key, 0x41);
    EXPECT_EQ(characterAt(57, 29), ' ');
}

TEST_F(InstrumentEditorTest, IOnTheFinetuneRowDoesNothing) {
    typeAt(100, PcKey::I);
    bool starShown = true;
    checkAt(200, [&] { starShown = characterAt(57, 36) == '*'; });
    typeAt(300, PcKey::Digit5);  // a digit for the instrument editor, not for a details box
    typeAt(400, PcKey::F2);
    inSong(SongMode::Melodic, [&] {
        editor.instrumentRow = 11;
        editor.instrumentDigit = 1;
        runInstrumentEditor();
    });
    EXPECT_FALSE(starShown);
    EXPECT_EQ(record(InstrumentKind::Melodic, 0)[11], 0x05);
}

// Typing brings the instrument into use, so the engine finds it and programs its bytes into
// the voice when the track takes it (the pattern editor's sound, effect 9, the song's start).
TEST_F(InstrumentEditorTest, AnEditedInstrumentIsWhatTheVoiceGetsProgrammed) {
    typeTextAt(100, "2132");
    typeAt(200, PcKey::Down);
    typeAt(210, PcKey::Down);
    typeTextAt(300, "f4");
    typeAt(400, PcKey::F2);
    inSong(SongMode::Melodic, [&] {
        editor.selectedInstrument[0] = 3;
        runInstrumentEditor();
        engine.setTrackInstrument(0, 3);
    });
    EXPECT_EQ(opl2Register(0x20), 0x21);  // channel 0's operator 1
    EXPECT_EQ(opl2Register(0x23), 0x32);  // and operator 2
    EXPECT_EQ(opl2Register(0x60), 0xF4);  // attack and decay of operator 1
}

}  // namespace
}  // namespace tracker
