// The live display box, drawn by the BIOS user tick while something plays. The tick comes in
// interrupt context between the main program's calls, so the handler keeps the toolkit's text
// position and window bounds as it found them and writes only inside its box. Every cell goes
// into the text page as one word.

#include "tracker/play/play_control.h"

#include "platform/pc/cpu.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

constexpr int BoxLeft = 60, BoxTop = 28, BoxRight = 80;
constexpr int BoxForeground = 12, BoxBackground = 0;
// hidePlayBox's frame: blue on blue in spaces, the screen's background.
constexpr int BlankColour = 1;
constexpr int BlankStyle = ' ';

constexpr int Column = 61;
constexpr int ModeRow = 29;
constexpr int OrderRow = 31;
constexpr int FirstMeterRow = 37;
constexpr int TrackNumberColumn = 78;
constexpr int MeterCells = 17;

constexpr uint8_t ModeAttribute = 0x0A;
constexpr uint8_t LabelAttribute = 0x02;
constexpr uint8_t ValueAttribute = 0x0A;
constexpr uint8_t MuteAttribute = 0x07;
constexpr uint8_t MeterBlankAttribute = 0x00;
constexpr uint8_t TrackNumberAttribute = 0x0F;

constexpr char TripleBar = char(0xF0);

int boxBottom() { return editor.trackCount + FirstMeterRow; }

// The colour of meter cell `cell` (0 at the left): green, then yellow, then red.
uint8_t meterAttribute(int cell) {
    if (cell <= 6) return 0x0A;
    if (cell <= 12) return 0x0E;
    return 0x0C;
}

void putLabel(int row, const char* label) {
    setTextPosition(Column, row);
    putText(LabelAttribute, label);
}

// n cells: the triple bar up to the last two, then "=" and "-", each in its position's colour;
// the rest of the 17 cells blank.
void putMeter(int level) {
    const int n = level < 0 ? 0 : level > FullMeter ? FullMeter : level;
    char cell[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
        cell[0] = i == n - 1 ? '-' : i == n - 2 ? '=' : TripleBar;
        putText(meterAttribute(i), cell);
    }
    for (int i = n; i < MeterCells; ++i) putText(MeterBlankAttribute, " ");
}

void drawLiveDisplay() {
    const bool songMode = editor.playMode == PlayingSong;
    setTextPosition(Column, ModeRow);
    putText(ModeAttribute, songMode ? "Playing song..." : "Playing pattern...");
    if (songMode) {
        putLabel(OrderRow, "Current order:   ");
        putHex(ValueAttribute, engine.getOrder(), 2, true);
    }
    putLabel(OrderRow + 1, "Current pattern: ");
    putHex(ValueAttribute, engine.getPattern(), 2, true);
    putLabel(OrderRow + 2, "Current line:    ");
    putDecimal(ValueAttribute, engine.getLine(), 2, true);
    putLabel(OrderRow + 3, "Current tempo:   ");
    putHex(ValueAttribute, engine.getTempo(), 2, true);
    putLabel(OrderRow + 4, "Current CI speed:");
    putDecimal(ValueAttribute, engine.getCiSpeed(), 2, false);

    for (int track = 0; track < editor.trackCount; ++track) {
        setTextPosition(Column, FirstMeterRow + track);
        if (!engine.trackEnabled[size_t(track)])
            putText(MuteAttribute, "------MUTE------");
        else
            putMeter(engine.getMeterLevel(track));
        setTextPosition(TrackNumberColumn, FirstMeterRow + track);
        putDecimal(TrackNumberAttribute, track, 2, false);
    }
}

}  // namespace

void showPlayBox(int mode) {
    if (!engine.isPlaying() || mode == NotPlaying) return;
    drawBox(BoxLeft, BoxTop, BoxRight, boxBottom(), BoxForeground, BoxBackground, DoubleFrame);
    editor.playMode = uint16_t(mode);
}

void hidePlayBox() {
    editor.lastPlayMode = editor.playMode;
    editor.playMode = NotPlaying;
    drawBox(BoxLeft, BoxTop, BoxRight, boxBottom(), BlankColour, BlankColour, BlankStyle);
}

void onClockTick() {
    // The previous handler first, as an interrupt: the BIOS's (or whoever hooked it before).
    pc::callHandler(buffers.savedUserTick);
    if (editor.playMode == NotPlaying) return;
    const ToolkitState interrupted = saveToolkitState();
    restoreToolkitState(ToolkitState{});  // the full screen's bounds
    drawLiveDisplay();
    restoreToolkitState(interrupted);
}

}  // namespace tracker
