#include "tracker/shell/tracker_state.h"

#include "platform/dos/memory.h"

namespace tracker {

// In this order: the engine holds a reference to the chip, and the Song, destroyed first,
// stops the engine.
FmChip chip;
PlaybackEngine engine{chip};
Song song;
KeyGuard guard;

EditorState editor;
SongFields headerCopy;
TrackerBuffers buffers;

namespace {

void release(void* block) {
    if (block) dos::farFree(block);
}

}  // namespace

void releaseBuffers() {
    release(buffers.windowSave);
    for (uint8_t* block : buffers.patternBlocks) release(block);
    release(buffers.patternClipboard);
    release(buffers.trackClipboard);
    for (void* bank : buffers.instrumentBanks) release(bank);
    release(buffers.instrumentClipboard);
    release(buffers.fileWork);
    const pc::InterruptHandler savedUserTick = buffers.savedUserTick;
    const bool userTickInstalled = buffers.userTickInstalled;
    buffers = TrackerBuffers{};
    buffers.savedUserTick = savedUserTick;
    buffers.userTickInstalled = userTickInstalled;
}

void resetTrackerState() {
    releaseBuffers();
    buffers = TrackerBuffers{};
    editor = EditorState{};
    // The Song shares the buffers just freed: it forgets them, freeing only its text.
    release(song.SongFields::songText);
    song.clear();
    headerCopy = SongFields{};
    // A run that was cut short (a test's) leaves its hooks on a machine that is gone.
    guard = KeyGuard{};
    engine.clockInstalled = false;
    engine.playing = false;
    engine.running = true;
    engine.masterVolume = FullVolume;
    engine.savedMasterVolume = NoSavedVolume;
    engine.cancelMasterFade();
    engine.trackEnabled.fill(1);
}

}  // namespace tracker
