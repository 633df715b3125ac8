// The pattern editor's editing operations on one unpacked pattern block.

#include "tracker/editors/pattern_editing.h"

#include "platform/console/number_fields.h"

#include <array>
#include <cstring>

namespace tracker {

namespace {

// Edits one unpacked pattern block in place, at byte addresses that entryAt works out from line,
// track and the state's lineBytes. Typing takes two steps: pianoKey or hexDigit turns a key into a
// value without changing anything, then enterNote or enterDigit stores it at the cursor, marks the
// song changed and moves the cursor on. The block operations only touch bytes and leave the song's
// saved flag and the cursor to their callers. Melodic and percussion entries differ in size and
// meaning, so code that reads or writes single entries asks isPercussionTrack first.
constexpr uint8_t NoteNibble(uint8_t note) { return uint8_t(note >> 4); }
constexpr uint8_t OctaveNibble(uint8_t note) { return uint8_t(note & 0x0F); }
// Note in the high nibble, octave in the low one: C in octave 4 is 1 * 16 + 4 = 0x14, and the
// release (13, octave 0) is 0xD0.
constexpr uint8_t NoteByte(int note, int octave) { return uint8_t(note * 16 + octave); }

constexpr int NoteC = 1;
constexpr int NoteB = 12;
constexpr int ReleaseNibble = 13;
constexpr int SetInstrumentEffect = 9;
constexpr int FirstPercussionTrack = 6;
// The stride is the same for both kinds of track, so a track copied from one kind can be pasted
// into the other.
constexpr size_t TrackClipboardStride = 3;

// A piano key: the note it plays and how many octaves above the editor's octave.
struct PianoNote {
    uint8_t scan;
    uint8_t note;
    uint8_t octaveOffset;
    char onlyWith;  // the character the key must deliver (0: any)
};

// The keyboard by physical position: the lower row is the octave's white and black keys, with
// its right end going on into the next octave, the upper row the octave above. The digit keys 7,
// 9 and 0 deliver "{", "[" and "}" on some layouts (the tempo and add keys): they are notes only
// as digits.
constexpr std::array<PianoNote, 36> PianoNotes{{
    {0x2C, 1, 0, 0},  {0x1F, 2, 0, 0},   {0x2D, 3, 0, 0},  {0x20, 4, 0, 0},   // Z S X D
    {0x2E, 5, 0, 0},  {0x2F, 6, 0, 0},   {0x22, 7, 0, 0},  {0x30, 8, 0, 0},   // C V G B
    {0x23, 9, 0, 0},  {0x31, 10, 0, 0},  {0x24, 11, 0, 0}, {0x32, 12, 0, 0},  // H N J M
    {0x33, 1, 1, 0},  {0x26, 2, 1, 0},   {0x34, 3, 1, 0},  {0x27, 4, 1, 0},   // , L . ;
    {0x35, 5, 1, 0},                                                          // /
    {0x10, 1, 1, 0},  {0x03, 2, 1, 0},   {0x11, 3, 1, 0},  {0x04, 4, 1, 0},   // Q 2 W 3
    {0x12, 5, 1, 0},  {0x13, 6, 1, 0},   {0x06, 7, 1, 0},  {0x14, 8, 1, 0},   // E R 5 T
    {0x07, 9, 1, 0},  {0x15, 10, 1, 0},  {0x08, 11, 1, '7'}, {0x16, 12, 1, 0},  // 6 Y 7 U
    {0x17, 1, 2, 0},  {0x0A, 2, 2, '9'}, {0x18, 3, 2, 0},  {0x0B, 4, 2, '0'},  // I 9 O 0
    {0x19, 5, 2, 0},  {0x1A, 6, 2, 0},   {0x0D, 7, 2, 0},                      // P [ =
}};

constexpr uint8_t SpaceScan = 0x39;
constexpr uint8_t ReleaseScan = 0x29;  // the key beside 1
// Keypad keys can deliver the same digit characters as the top row, so only the scan code tells
// them apart.
constexpr uint8_t FirstGreyScan = 0x47;

}  // namespace

// Both conditions matter: track 6 of a song with fewer tracks is an ordinary melodic track with
// 3-byte entries.
bool isPercussionTrack(const EditorState& state, int track) {
    return state.trackCount == MaxTracks && track >= FirstPercussionTrack;
}

int entryBytes(const EditorState& state, int track) { return isPercussionTrack(state, track) ? 2 : 3; }

// The 18 is the six melodic entries of 3 bytes that come before the percussion entries. Track 8 of
// a percussive song thus starts at 18 + 2 * 2 = 22 within its line. Line and track are not checked
// here, so the caller must keep both in range.
uint8_t* entryAt(const EditorState& state, uint8_t* pattern, int line, int track) {
    const size_t offset = isPercussionTrack(state, track)
                              ? size_t(line) * state.lineBytes + 18 + 2 * size_t(track - FirstPercussionTrack)
                              : size_t(line) * state.lineBytes + 3 * size_t(track);
    return pattern + offset;
}

const uint8_t* entryAt(const EditorState& state, const uint8_t* pattern, int line, int track) {
    // The cast only reuses the address arithmetic; nothing is written, and the result is const
    // again on return.
    return entryAt(state, const_cast<uint8_t*>(pattern), line, track);
}

int entryEffect(const EditorState& state, const uint8_t* entry, int track) {
    // The mask also drops the hit flag that shares the byte on a percussion track: 0x19 gives
    // effect 9.
    return (isPercussionTrack(state, track) ? entry[0] : entry[1]) & 0x0F;
}

uint8_t transposeNoteUp(uint8_t note) {
    const int n = NoteNibble(note);
    const int octave = OctaveNibble(note);
    // An empty entry has note 0 and a release note 13, so both fall outside 1-12 and come back
    // unchanged.
    if (n < NoteC || n > NoteB || octave > LastOctave) return note;
    if (n < NoteB) return NoteByte(n + 1, octave);
    // B goes on to C of the next octave: 0xC3 becomes 0x14, while 0xC7 has no octave above and
    // stays.
    return octave < LastOctave ? NoteByte(NoteC, octave + 1) : note;
}

uint8_t transposeNoteDown(uint8_t note) {
    const int n = NoteNibble(note);
    const int octave = OctaveNibble(note);
    if (n < NoteC || n > NoteB || octave > LastOctave) return note;
    if (n > NoteC) return NoteByte(n - 1, octave);
    // The reverse step: 0x14 becomes 0xC3, while 0x10 has no octave below and stays.
    return octave > 0 ? NoteByte(NoteB, octave - 1) : note;
}

void transposeTrack(const EditorState& state, uint8_t* pattern, int track, bool up) {
    // A percussion entry has no note byte. Its hit flag 0x10 would read as C in octave 0 and be
    // changed to 0x20.
    if (isPercussionTrack(state, track)) return;
    for (int line = 0; line < PatternLines; ++line) {
        uint8_t& note = entryAt(state, pattern, line, track)[0];
        note = up ? transposeNoteUp(note) : transposeNoteDown(note);
    }
}

void transposePattern(const EditorState& state, uint8_t* pattern, bool up) {
    for (int track = 0; track < state.trackCount; ++track) transposeTrack(state, pattern, track, up);
}

void insertEntry(const EditorState& state, uint8_t* pattern) {
    const int track = state.cursorTrack;
    const size_t bytes = size_t(entryBytes(state, track));
    for (int line = LastLine; line > state.cursorLine; --line)
        std::memcpy(entryAt(state, pattern, line, track), entryAt(state, pattern, line - 1, track), bytes);
    std::memset(entryAt(state, pattern, state.cursorLine, track), 0, bytes);
}

void deleteEntry(const EditorState& state, uint8_t* pattern) {
    const int track = state.cursorTrack;
    const size_t bytes = size_t(entryBytes(state, track));
    // Runs from the top down, for the same reason as insertEntry runs upward: each line is read
    // before it is replaced.
    for (int line = state.cursorLine; line < LastLine; ++line)
        std::memcpy(entryAt(state, pattern, line, track), entryAt(state, pattern, line + 1, track), bytes);
    std::memset(entryAt(state, pattern, LastLine, track), 0, bytes);
}

void clearTrack(const EditorState& state, uint8_t* pattern, int track) {
    const size_t bytes = size_t(entryBytes(state, track));
    for (int line = 0; line < PatternLines; ++line) std::memset(entryAt(state, pattern, line, track), 0, bytes);
}

void clearPattern(uint8_t* pattern) { std::memset(pattern, 0, PatternBlockBytes); }

// The size is fixed whatever the song mode, so both buffers must hold PatternBlockBytes and must
// not overlap.
void copyPattern(const uint8_t* pattern, uint8_t* clipboard) { std::memcpy(clipboard, pattern, PatternBlockBytes); }

void pastePattern(const uint8_t* clipboard, uint8_t* pattern) { std::memcpy(pattern, clipboard, PatternBlockBytes); }

void copyTrack(const EditorState& state, const uint8_t* pattern, int track, uint8_t* clipboard) {
    const bool percussion = isPercussionTrack(state, track);
    for (int line = 0; line < PatternLines; ++line) {
        const uint8_t* entry = entryAt(state, pattern, line, track);
        uint8_t* slot = clipboard + size_t(line) * TrackClipboardStride;
        if (percussion) {
            // The note byte is 0, so these lines reach a melodic track as entries without a note.
            slot[0] = 0;
            slot[1] = entry[0];
            slot[2] = entry[1];
        } else {
            std::memcpy(slot, entry, 3);
        }
    }
}

void pasteTrack(const EditorState& state, const uint8_t* clipboard, int track, uint8_t* pattern) {
    const bool percussion = isPercussionTrack(state, track);
    for (int line = 0; line < PatternLines; ++line) {
        uint8_t* entry = entryAt(state, pattern, line, track);
        const uint8_t* slot = clipboard + size_t(line) * TrackClipboardStride;
        if (percussion) {
            // Only the hit flag and the effect code belong in the first byte of a percussion
            // entry: an odd effect byte from a song file must not become a run byte of the
            // packed form, which the engine reads the block as.
            entry[0] = uint8_t(slot[1] & (PercussionHit | 0x0F));
            entry[1] = slot[2];
        } else {
            std::memcpy(entry, slot, 3);
        }
    }
}

bool cursorLeft(EditorState& state) {
    if (state.cursorColumn > 0) {
        --state.cursorColumn;
        return false;
    }
    state.cursorColumn = LastColumn;
    // The step back from track 0 needs a trackCount of at least 1.
    state.cursorTrack = uint16_t(state.cursorTrack > 0 ? state.cursorTrack - 1 : state.trackCount - 1);
    return true;
}

bool cursorRight(EditorState& state) {
    if (state.cursorColumn < LastColumn) {
        ++state.cursorColumn;
        return false;
    }
    state.cursorColumn = 0;
    state.cursorTrack = uint16_t(state.cursorTrack + 1 < state.trackCount ? state.cursorTrack + 1 : 0);
    return true;
}

void cursorNextTrack(EditorState& state, bool forward) {
    if (forward)
        state.cursorTrack = uint16_t(state.cursorTrack + 1 < state.trackCount ? state.cursorTrack + 1 : 0);
    else
        state.cursorTrack = uint16_t(state.cursorTrack > 0 ? state.cursorTrack - 1 : state.trackCount - 1);
    state.cursorColumn = 0;
}

void advanceCursor(EditorState& state) { state.cursorLine = uint16_t((state.cursorLine + state.add) % PatternLines); }

void markSongChanged(EditorState& state, SongFields& fields) {
    state.songSaved = 0;
    // The count only grows: an edit in pattern 5 of a song with 5 patterns makes it 6, while one
    // in pattern 2 leaves it alone.
    if (state.cursorPattern >= fields.patternCount) fields.patternCount = uint8_t(state.cursorPattern + 1);
}

PianoKey pianoKey(const EditorState& state, uint8_t ascii, uint8_t scan) {
    const bool percussion = isPercussionTrack(state, state.cursorTrack);
    if (scan == SpaceScan) return {PianoAction::Clear, 0, 0};
    // The release travels as note 13 in octave 0, so enterNote can store it with NoteByte like any
    // other note.
    if (scan == ReleaseScan) return percussion ? PianoKey{} : PianoKey{PianoAction::Release, ReleaseNibble, 0};
    for (const PianoNote& key : PianoNotes) {
        if (key.scan != scan) continue;
        if (key.onlyWith != 0 && ascii != uint8_t(key.onlyWith)) return {};
        const int octave = state.octave + key.octaveOffset;
        if (octave > LastOctave) return {};
        return {PianoAction::Note, key.note, uint8_t(octave)};
    }
    return {};
}

bool enterNote(EditorState& state, SongFields& fields, uint8_t* pattern, const PianoKey& key) {
    if (key.action == PianoAction::None) return false;
    uint8_t* entry = entryAt(state, pattern, state.cursorLine, state.cursorTrack);
    if (isPercussionTrack(state, state.cursorTrack)) {
        // Returns before the song is marked or the cursor moved, so a release has no effect at all
        // on a percussion track.
        if (key.action == PianoAction::Release) return false;
        if (key.action == PianoAction::Clear)
            entry[0] = uint8_t(entry[0] & ~PercussionHit);
        else
            entry[0] = uint8_t(entry[0] | PercussionHit);
    } else {
        // Space empties the note byte alone; the entry's effect and parameter stay.
        entry[0] = key.action == PianoAction::Clear ? uint8_t(0) : NoteByte(key.note, key.octave);
    }
    markSongChanged(state, fields);
    advanceCursor(state);
    return true;
}

int hexDigit(uint8_t ascii, uint8_t scan) {
    // Capitals only: the editor's loop has made small letters capitals.
    if (scan >= FirstGreyScan || (ascii >= 'a' && ascii <= 'z')) return -1;
    return console::hexDigitValue(ascii);
}

bool enterDigit(EditorState& state, SongFields& fields, uint8_t* pattern, int digit) {
    if (digit < 0 || digit > 15 || state.cursorColumn < 1 || state.cursorColumn > LastColumn) return false;
    const int track = state.cursorTrack;
    uint8_t* entry = entryAt(state, pattern, state.cursorLine, track);
    const bool percussion = isPercussionTrack(state, track);
    uint8_t& param = percussion ? entry[1] : entry[2];
    switch (state.cursorColumn) {
    case 1:
        // The percussion byte must keep its hit flag, so only the low nibble is replaced. The
        // melodic effect byte holds nothing else and is overwritten whole.
        if (percussion)
            entry[0] = uint8_t((entry[0] & 0xF0) | digit);
        else
            entry[1] = uint8_t(digit);
        break;
    // Each digit replaces its own nibble: A typed in column 2 turns 0x3F into 0xAF, in column 3
    // into 0x3A.
    case 2: param = uint8_t((param & 0x0F) | (digit << 4)); break;
    default: param = uint8_t((param & 0xF0) | digit); break;
    }
    // Checked after the store, so it applies both when the effect has just become 9 and when a
    // parameter digit changes under an existing 9.
    if (entryEffect(state, entry, track) == SetInstrumentEffect) state.editSoundInstrument[size_t(track)] = param;
    markSongChanged(state, fields);
    advanceCursor(state);
    return true;
}

}  // namespace tracker
