#pragma once
// The pattern editor's editing operations: small functions over the editing state and one
// unpacked pattern block (64 lines of `lineBytes` bytes, the layout EditorState holds for the
// song mode), on which the editor's key commands and its note and digit entry are built.
//
// An entry of a melodic track is 3 bytes: note (note 1-12 or 13 for the release in the high
// nibble, octave 0-7 in the low nibble, 0 empty), effect, parameter. An entry of a percussion
// track (6-10 of a percussive song) is 2 bytes: the hit flag 0x10 with the effect code in the
// low nibble, parameter. The cursor columns of an entry: 0 the note or hit, 1 the effect code,
// 2 and 3 the parameter's high and low digits.

#include "engine/song/song.h"
#include "tracker/shell/tracker_state.h"

#include <cstdint>

namespace tracker {

inline constexpr int LastLine = PatternLines - 1;
inline constexpr int LastOctave = 7;
inline constexpr int MaxAdd = 16;
inline constexpr int LastColumn = 3;

// --- The layout ---

bool isPercussionTrack(const EditorState& state, int track);
// 3 on a melodic track, 2 on a percussion track.
int entryBytes(const EditorState& state, int track);
uint8_t* entryAt(const EditorState& state, uint8_t* pattern, int line, int track);
const uint8_t* entryAt(const EditorState& state, const uint8_t* pattern, int line, int track);
// The effect code of an entry (the low nibble of its effect byte).
int entryEffect(const EditorState& state, const uint8_t* entry, int track);

// --- Block operations (the cursor's track and line where they take one) ---

// A note byte a half note up or down. Empty entries, releases and the notes at the ends of the
// range (B-7 up, C-0 down) stay as they are, as does anything that is not a note 1-12 in an
// octave 0-7.
uint8_t transposeNoteUp(uint8_t note);
uint8_t transposeNoteDown(uint8_t note);
// Every note of one melodic track a half note up (`up`) or down; nothing on a percussion track.
void transposeTrack(const EditorState& state, uint8_t* pattern, int track, bool up);
// Every melodic track of the pattern.
void transposePattern(const EditorState& state, uint8_t* pattern, bool up);

// An empty entry at the cursor: the entries from the cursor's line to line 62 move one line
// down, line 63's entry is lost.
void insertEntry(const EditorState& state, uint8_t* pattern);
// The entry at the cursor removed: the entries below move one line up, line 63 becomes empty.
void deleteEntry(const EditorState& state, uint8_t* pattern);
void clearTrack(const EditorState& state, uint8_t* pattern, int track);
// The whole block (MaxPatternBytes).
void clearPattern(uint8_t* pattern);
void copyPattern(const uint8_t* pattern, uint8_t* clipboard);
void pastePattern(const uint8_t* clipboard, uint8_t* pattern);
// The track clipboard holds 3 bytes a line: a melodic entry as it is, a percussion entry as 0
// followed by its two bytes. Pasting gives a melodic entry the 3 bytes, a percussion entry the
// last two (a melodic track pasted into a percussion track keeps effects and parameters and
// drops the notes).
void copyTrack(const EditorState& state, const uint8_t* pattern, int track, uint8_t* clipboard);
void pasteTrack(const EditorState& state, const uint8_t* clipboard, int track, uint8_t* pattern);

// --- The cursor ---

// Left and right through the four columns of each track, on to the neighbouring track (the last
// track and track 0 are neighbours). True when the track changed.
bool cursorLeft(EditorState& state);
bool cursorRight(EditorState& state);
// Tab: the next track (`forward`) or the previous one, column 0.
void cursorNextTrack(EditorState& state, bool forward);
// After an entry: down by `add` lines, round to line 0 after line 63.
void advanceCursor(EditorState& state);

// The song has changes not saved; the pattern at the cursor counts as in use.
void markSongChanged(EditorState& state, SongFields& fields);

// --- Note entry ---

enum class PianoAction : uint8_t {
    None,     // the key picks nothing (or not on this track, or beyond octave 7)
    Note,     // note 1-12 in `octave`
    Release,  // the key beside 1, melodic tracks only
    Clear,    // Space
};

struct PianoKey {
    PianoAction action = PianoAction::None;
    uint8_t note = 0;
    uint8_t octave = 0;
};

// What the key does on the cursor's track: the two rows of the keyboard by scan code (the lower
// row from `octave`, the upper row an octave higher), 7, 9 and 0 only with those digits as their
// characters.
PianoKey pianoKey(const EditorState& state, uint8_t ascii, uint8_t scan);

// Stores the key's note in the entry at the cursor (a melodic note byte, or the hit flag of a
// percussion entry), marks the song changed and moves the cursor on. False, changing nothing,
// for PianoAction::None.
bool enterNote(EditorState& state, SongFields& fields, uint8_t* pattern, const PianoKey& key);

// --- Digit entry ---

// 0-15 for the characters 0-9 and A-F (capitals) with a scan code below the keypad's grey keys
// (0x47); -1 otherwise.
int hexDigit(uint8_t ascii, uint8_t scan);

// Puts the digit into the cursor's column (1 effect code, 2 and 3 the parameter's digits) of
// the entry at the cursor; an entry whose effect is now 9 (set instrument) makes its parameter
// the editor sound's instrument of the track. Marks the song changed and moves the cursor on.
// False, changing nothing, for a digit outside 0-15 or the note column.
bool enterDigit(EditorState& state, SongFields& fields, uint8_t* pattern, int digit);

}  // namespace tracker
