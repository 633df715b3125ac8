// Playing, stopping and tracing: the tracker's keys onto the playback engine.

#include "tracker/play/play_control.h"

#include "engine/keyboard/key_buffer.h"
#include "platform/pc/cpu.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

// The order view's rows (16) and the row a followed order sits on.
constexpr int OrderViewRows = 16;
constexpr int FollowRow = 8;
constexpr int LastOrder = OrderListSize - 1;
constexpr uint8_t EndMark = 0x80;  // bit 7 of an order entry
// A frame of the screen (60 a second), and the highest CI speed whose interrupts (18.2 a second
// times the CI speed) come no faster than frames.
constexpr pc::Ticks TraceFrameTicks = pc::ticksFromMilliseconds(1000) / 60;
constexpr int FrameCiSpeed = 3;

// Starts the engine on the working copy: silenced for the restart, every track that is
// switched off kept silent.
void startFromHeaderCopy(int start, bool patternOnly) {
    engine.pausePlaying();
    song.copyFieldsFrom(headerCopy);
    engine.startPlaying(song, start, true, patternOnly);
    for (int track = 0; track < editor.trackCount; ++track)
        if (!editor.trackOn[size_t(track)]) engine.disableTrack(track);
    engine.resumePlaying();
}

// The order view's cursor on `order`, on row 8 of the box; on the rows above near the start of
// the list, on the rows below near its end, so that the box never shows past order 127.
void followOrder(int order) {
    editor.cursorOrder = uint16_t(order);
    int row = FollowRow;
    if (order < FollowRow)
        row = order;
    else if (order + (OrderViewRows - 1 - FollowRow) > LastOrder)
        row = order - (LastOrder + 1 - OrderViewRows);
    editor.orderViewRow = uint16_t(row);
}

}  // namespace

void playSong(int order) {
    if (order < 0 || order > LastOrder) return;
    if (headerCopy.orders[size_t(order)] & EndMark) return;
    startFromHeaderCopy(order, false);
    showPlayBox(PlayingSong);
    traceSong();
}

void playPattern() {
    startFromHeaderCopy(editor.cursorPattern, true);
    showPlayBox(PlayingPattern);
    traceSong();
}

void stopSong() {
    if (engine.isPlaying()) {
        hidePlayBox();
        // The editor sound goes on with the instruments the song had reached.
        for (int track = 0; track < MaxTracks; ++track)
            editor.editSoundInstrument[size_t(track)] = engine.getTrackInstrument(track);
    }
    engine.stopPlaying();
}

void stopSongAtPosition() {
    if (engine.isPlaying()) {
        const int pattern = engine.getPattern();
        if (pattern >= 0 && pattern < MaxPatterns) {
            editor.cursorPattern = uint16_t(pattern);
            editor.cursorLine = engine.getLine();
            if (editor.playMode == PlayingSong) followOrder(engine.getOrder());
        }
    }
    stopSong();
}

void traceSong() {
    if (!engine.isPlaying()) {
        playSong(0);  // which traces in its turn
        return;
    }
    if (!pc::hasMachine()) return;  // no keyboard: nothing could end the trace
    // The views are drawn again when the position they show has moved. Between key tests the
    // trace waits for the next interrupt, or at a CI speed whose interrupts come faster than the
    // screen is shown, for the next frame of the screen: lines that pass faster than that would
    // not be seen anyway.
    int shownPattern = -1, shownLine = -1, shownOrder = -1;
    bool drawn = false;
    // The views are drawn whole, without the key test of their own (which would wait for one
    // more interrupt each time): a key ends the trace at the next test anyway.
    const uint16_t drawWhileKeysPending = editor.drawWhileKeysPending;
    editor.drawWhileKeysPending = 0;
    while (!KeyBuffer::hasKey()) {
        const int pattern = engine.getPattern();
        const int line = engine.getLine();
        if (!drawn || pattern != shownPattern || line != shownLine) {
            drawPatternView(pattern, line);
            shownPattern = pattern;
            shownLine = line;
        }
        if (editor.playMode == PlayingSong) {
            const int order = engine.getOrder();
            if (!drawn || order != shownOrder) {
                followOrder(order);
                drawOrderView();
                shownOrder = order;
            }
        }
        drawn = true;
        if (engine.getCiSpeed() > FrameCiSpeed)
            pc::waitPoint(pc::WaitReason::Sleep, TraceFrameTicks);
        else
            pc::waitPoint(pc::WaitReason::Poll);
    }
    editor.drawWhileKeysPending = drawWhileKeysPending;
}

}  // namespace tracker
