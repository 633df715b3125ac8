// The pattern view: the track headers on row 3 and sixteen lines of the pattern on rows 4 to 19,
// the line at the cursor always on row 11. Each row: the line number in decimal at column 2, the
// entries of every track from column 5, each closed by a separator, and the line number again in
// hexadecimal. Lines outside the pattern are drawn blank, field by field.

#include "tracker/main_screen/main_screen.h"

#include "engine/song/pattern.h"
#include "tracker/main_screen/drawing_rule.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

constexpr int HeaderRow = 3;
constexpr int FirstRow = 4;
constexpr int ViewRows = 16;
constexpr int CurrentRow = 11;
constexpr int LinesAbove = CurrentRow - FirstRow;
constexpr int LineNumberColumn = 2;
constexpr int FirstTrackColumn = 5;
constexpr int MelodicTrackColumns = 8;
constexpr int PercussionTrackColumns = 5;
constexpr int FirstPercussionTrack = 6;
constexpr int FirstPercussionColumn = FirstTrackColumn + FirstPercussionTrack * MelodicTrackColumns;
// One column right of the first percussion track (53), past its hit mark. The names in the heading
// are five columns apart to match PercussionTrackColumns.
constexpr int PercussionHeaderColumn = 54;

constexpr uint8_t HeaderAttribute = 0x1F;
constexpr uint8_t LineAttribute = 0x07;
constexpr uint8_t CurrentLineAttribute = 0x7F;
constexpr uint8_t SeparatorAttribute = 0x17;

// The high nibble of a note byte that stands for a release; 1 to 12 are notes.
constexpr int ReleaseNibble = 13;

// What a pattern without a block shows: empty entries.
const uint8_t EmptyPattern[MaxPatternBytes] = {};

// Never returns null: a number out of range and a pattern without a block both give the empty
// pattern, so drawLine can index the result unchecked.
const uint8_t* shownPattern(int pattern) {
    if (pattern < 0 || pattern >= MaxPatterns) return EmptyPattern;
    const uint8_t* block = patternBlock(pattern);
    return block ? block : EmptyPattern;
}

void putSpaces(uint8_t attribute, int count) {
    for (int i = 0; i < count; ++i) putText(attribute, " ");
}

void putSeparator() { putText(SeparatorAttribute, " "); }

// Fills exactly MelodicTrackColumns: note 3, space 1, low digit of the second byte 1, third byte
// 2, separator 1. The next entry follows at the text position, so a change of width shifts the
// rest of the row.
void drawMelodicEntry(const uint8_t* entry, uint8_t attribute) {
    if ((entry[0] >> 4) == 0)
        putText(attribute, "---");
    else
        drawNoteName(entry[0], attribute);
    putText(attribute, " ");
    putHex(attribute, entry[1] & 0x0F, 1, false);
    putHex(attribute, entry[2], 2, true);
    putSeparator();
}

// Five columns: the hit mark, one digit, two digits and the separator.
void drawPercussionEntry(const uint8_t* entry, uint8_t attribute) {
    putText(attribute, (entry[0] >> 4) != 0 ? "*" : "-");
    putHex(attribute, entry[0] & 0x0F, 1, false);
    putHex(attribute, entry[1], 2, true);
    putSeparator();
}

// Writes only the heading texts and erases nothing between them, so a change of song mode needs
// the screen cleared first, as drawFullScreen does.
void drawHeaders(bool percussive) {
    const int melodicTracks = percussive ? FirstPercussionTrack : MelodicTracks;
    for (int track = 0; track < melodicTracks; ++track) {
        setTextPosition(trackColumn(track), HeaderRow);
        putText(HeaderAttribute, "Track ");
        putDecimal(HeaderAttribute, track, 0, false);
    }
    if (percussive) {
        setTextPosition(PercussionHeaderColumn, HeaderRow);
        putText(HeaderAttribute, "BD   SD   TT   TC   HH");
    }
}

void drawLine(const uint8_t* pattern, bool percussive, int line, int row) {
    const uint8_t attribute = row == CurrentRow ? CurrentLineAttribute : LineAttribute;
    const bool inPattern = line >= 0 && line < PatternLines;
    const int tracks = tracksPerLine(percussive);
    setTextPosition(LineNumberColumn, row);
    if (inPattern)
        putDecimal(attribute, line, 2, true);
    else
        putSpaces(attribute, 2);
    setTextPosition(FirstTrackColumn, row);
    for (int track = 0; track < tracks; ++track) {
        // Asked for each track, since a percussive song has both kinds of entry on one line.
        const bool melodic = entryWidth(percussive, track) == sizeof(TrackEntry);
        if (!inPattern) {
            putSpaces(attribute, (melodic ? MelodicTrackColumns : PercussionTrackColumns) - 1);
            putSeparator();
            continue;
        }
        // Reached only for lines inside the pattern; a negative line would give an address before
        // the block.
        const uint8_t* entry = pattern + entryOffset(percussive, line, track);
        if (melodic)
            drawMelodicEntry(entry, attribute);
        else
            drawPercussionEntry(entry, attribute);
    }
    if (inPattern)
        putHex(attribute, line, 2, true);
    else
        putSpaces(attribute, 2);
}

}  // namespace

// Depends on the current song's mode: track 7 is at 5 + 8 * 7 = 61 in a melodic song and at 53 + 5
// = 58 in a percussive one.
int trackColumn(int track) {
    if (percussiveSong() && track >= FirstPercussionTrack)
        return FirstPercussionColumn + PercussionTrackColumns * (track - FirstPercussionTrack);
    return FirstTrackColumn + MelodicTrackColumns * track;
}

// The high nibble picks the name and the low three bits the digit after it, so 0x14 is the first
// name followed by 4. Bit 3 is ignored, and nibbles 0, 14 and 15 give dashes.
void drawNoteName(uint8_t note, uint8_t attribute) {
    const int name = note >> 4;
    if (name >= 1 && name <= 12) {
        putText(attribute, NoteNames[name - 1]);
        putDecimal(attribute, note & 0x07, 1, false);
    } else if (name == ReleaseNibble) {
        putText(attribute, "rel");
    } else {
        putText(attribute, "---");
    }
}

void drawPatternView(int pattern, int line) {
    if (skipDrawingWhileKeysWait()) return;
    const bool percussive = percussiveSong();
    const uint8_t* data = shownPattern(pattern);
    drawHeaders(percussive);
    for (int i = 0; i < ViewRows; ++i) drawLine(data, percussive, line - LinesAbove + i, FirstRow + i);
}

}  // namespace tracker
