// Playing, stopping and tracing: the tracker's keys onto the playback engine.

#include "tracker/play/play_control.h"

#include "platform/console/keys.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

// The order view's rows (16) and the row a followed order sits on.
constexpr int OrderViewRows = 16;
constexpr int FollowRow = 8;
constexpr int LastOrder = OrderListSize - 1;
constexpr uint8_t EndMark = 0x80;  // bit 7 of an order entry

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
    // Each key test waits for the next interrupt (a poll), so the views are drawn again only
    // when the position they show has moved.
    int shownPattern = -1, shownLine = -1, shownOrder = -1;
    bool drawn = false;
    while (!console::keyAvailable()) {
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
    }
}

}  // namespace tracker
