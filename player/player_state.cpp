#include "player/player_state.h"

#include "platform/dos/memory.h"

namespace player {

// In this order: the engine holds a reference to the chip, and the Song, destroyed first,
// stops the engine.
FmChip chip;
PlaybackEngine engine{chip};
Song song;
KeyGuard guard;

PlayerRun run;
LoopState loop;
DisplayState display;

void resetPlayerState() {
    for (int i = 0; i < run.songs.count; ++i) dos::farFree(run.songs.entries[i]);
    if (run.patternBuffer) dos::farFree(run.patternBuffer);
    run = PlayerRun{};
    loop = LoopState{};
    display = DisplayState{};
    // A run that was cut short (a test's) leaves its hooks on a machine that is gone.
    guard = KeyGuard{};
    engine.clockInstalled = false;
    engine.playing = false;
    engine.masterVolume = FullVolume;
    engine.savedMasterVolume = NoSavedVolume;
    engine.running = true;
    engine.cancelMasterFade();
}

}  // namespace player
