// The nine-line pattern view around the line being played (rows 15 to 23, the line being
// played on row 19), and note names.

#include "player/player_display.h"
#include "engine/song/pattern.h"
#include "player/player_state.h"
#include "player/screen_output.h"

namespace player {

namespace {

constexpr int FirstRow = 15;
constexpr int ViewLines = 9;
constexpr int LinesAbove = 4;
constexpr uint8_t PlayedLineAttribute = 0x7F;
constexpr uint8_t LineAttribute = 0x07;
constexpr uint8_t SeparatorAttribute = 0x11;
constexpr uint8_t OutsideAttribute = 0x00;


// The field widths of one row: line number, the melodic entries (note, space, effect and
// parameter), the percussion entries (hit, effect and parameter), the line number in hex.
constexpr int LineNumberWidth = 2;
// Three cells of note and octave, a space, one effect digit and two parameter digits. With its
// separator an entry takes 8 cells, so a nine-track row is 3 + 9 * 8 + 3 = 78 cells, columns 2 to
// 79.
constexpr int MelodicEntryWidth = 7;
constexpr int PercussionEntryWidth = 4;

void putSeparator() { putCharacter(SeparatorAttribute, ' '); }

void putBlankField(int width) {
    for (int i = 0; i < width; ++i) putCharacter(OutsideAttribute, ' ');
    putSeparator();
}

// With MaxTracks tracks the first six are melodic and the rest percussion, the same split as in
// trackOfKey.
int melodicTracks() { return run.trackCount == MaxTracks ? 6 : MelodicTracks; }

// Uses the same field widths as drawLine, so it covers whatever an earlier line left on the row.
void drawOutsideRow() {
    putBlankField(LineNumberWidth);
    for (int track = 0; track < melodicTracks(); ++track) putBlankField(MelodicEntryWidth);
    for (int track = melodicTracks(); track < run.trackCount; ++track) putBlankField(PercussionEntryWidth);
    putBlankField(LineNumberWidth);
}

void drawLine(int line, uint8_t attribute) {
    putDecimal(attribute, line, 2, true);
    putSeparator();
    for (int track = 0; track < melodicTracks(); ++track) {
        const CellContents cell = engine.readCell(line, track, run.patternBuffer);
        // putNote writes nothing for note 0, which would move the rest of the row three cells to
        // the left.
        if (cell.note != 0)
            putNote(attribute, cell.note, cell.octave);
        else
            putText(attribute, "---");
        putCharacter(attribute, ' ');
        putHex(attribute, cell.effect, 0, false);
        putHex(attribute, cell.param, 2, true);
        putSeparator();
    }
    for (int track = melodicTracks(); track < run.trackCount; ++track) {
        const CellContents cell = engine.readCell(line, track, run.patternBuffer);
        putCharacter(attribute, cell.note ? '*' : '-');
        putHex(attribute, cell.effect, 0, false);
        putHex(attribute, cell.param, 2, true);
        putSeparator();
    }
    putHex(attribute, line, 2, true);
    putSeparator();
}

}  // namespace

void putNote(uint8_t attribute, int note, int octave) {
    if (note == 0) return;
    if (note > 12) {
        putText(attribute, "rel");
        return;
    }
    putText(attribute, NoteNames[note - 1]);
    // The octave is the low digit of the note byte: a damaged song's 10 to 15 are shown as its
    // hexadecimal digit, so that the note keeps to its three cells.
    putHex(attribute, octave & 0x0F, 0, false);
}

void drawPlayerPatternView() {
    // Read once for all nine rows, because the clock interrupt can move the song on while they are
    // drawn.
    const int playedLine = engine.getLine();
    for (int i = 0; i < ViewLines; ++i) {
        const int line = playedLine - LinesAbove + i;
        setTextPosition(2, FirstRow + i);
        if (line < 0 || line >= PatternLines)
            drawOutsideRow();
        else
            drawLine(line, line == playedLine ? PlayedLineAttribute : LineAttribute);
    }
}

}  // namespace player
