/*
 * Empties the song being edited and sets the layout that goes with its type. The work is done on
 * headerCopy, editor and engine, and headerCopy is copied into song as the last step but one, so
 * the Song receives a complete empty header. The song mode is read and not reset here, so a caller
 * picks it first, as the title screen does with its prompt.
 */
#include "tracker/shell/new_song.h"

#include "platform/dos/memory.h"
#include "tracker/play/play_control.h"
#include "tracker/shell/tracker_state.h"

#include <cstring>

namespace tracker {

void applySongModeLayout() {
    const bool percussive = percussiveSong();
    editor.trackCount = uint16_t(tracksPerLine(percussive));
    editor.lineBytes = uint16_t(lineBytes(percussive));
}

void newSong(bool clearInstruments) {
    // Started and stopped at once: the chip initialised, the clock hooked, the engine idle.
    engine.startPlaying(song, 0, true, false);
    // Idle before the engine's layout fields, the song text and the pattern blocks change below.
    stopSong();

    engine.percussionMode = percussiveSong();
    // Fills editor's two layout fields, which the next two lines pass on to the engine and the
    // packed sizes below also use.
    applySongModeLayout();
    engine.lineBytes = editor.lineBytes;
    engine.trackCount = editor.trackCount;

    if (headerCopy.songText) dos::farFree(headerCopy.songText);
    // Cleared so that the next new song does not free the same block again.
    headerCopy.songText = nullptr;

    editor.cursorLine = 0;
    editor.cursorPattern = 0;
    editor.cursorTrack = 0;
    editor.cursorColumn = 0;
    editor.octave = 4;
    editor.cursorOrder = 0;
    editor.orderDigit = 0;
    editor.orderViewRow = 0;
    editor.instrumentRow = 0;
    editor.instrumentDigit = 0;
    editor.selectedInstrument.fill(0);
    // The main loop tests this after each global key; left set, it would bring the title screen
    // back after the next one.
    editor.songTypeRequest = 0;
    editor.drawWhileKeysPending = 1;
    engine.currentPattern = 0;
    editor.songSaved = 1;
    editor.songFileName[0] = 0;

    headerCopy.patternCount = 0;
    headerCopy.tempo = 1;
    headerCopy.ciSpeed = 1;
    headerCopy.slideEveryTick = 1;
    headerCopy.useTrackInstruments = 0;
    std::memset(headerCopy.name, 0, sizeof headerCopy.name);
    headerCopy.orders.fill(OrderEnd);
    // Computed from the order list, so it has to follow the fill above.
    headerCopy.lastOrder = computeLastOrder(headerCopy.orders);

    for (int track = 0; track < MaxTracks; ++track) {
        editor.trackOn[size_t(track)] = 1;
        engine.enableTrack(track);
    }

    // Every block empty; an unpacked pattern counts as packed at its full length.
    for (PatternSlot& slot : headerCopy.patterns) {
        if (slot.data) std::memset(slot.data, 0, PatternBlockBytes);
        slot.packedSize = uint16_t(PatternLines * editor.lineBytes);
    }
    if (buffers.fileWork) std::memset(buffers.fileWork, 0, PatternBlockBytes);

    if (clearInstruments) {
        editor.instrumentsSaved = 1;
        headerCopy.instrumentCounts.fill(0);
        for (int kind = 0; kind < InstrumentKindCount; ++kind) {
            void* bank = headerCopy.instruments[size_t(kind)];
            if (bank) std::memset(bank, 0, AttachedInstruments * instrumentRecordSize(InstrumentKind(kind)));
        }
        editor.editSoundInstrument.fill(0);
    }
    // Instruments kept with changes not saved: the new song is not saved either.
    if (!editor.instrumentsSaved) editor.songSaved = 0;
    // A request to keep the instruments thus lasts for one new song; the next one clears them
    // again unless asked anew.
    editor.clearInstrumentsOnNew = 1;

    song.copyFieldsFrom(headerCopy);
    chip.setPercussionMode(percussiveSong() ? 1 : 0);
}

}  // namespace tracker
