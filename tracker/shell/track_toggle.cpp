/*
 * Flips one track's flag in the editing state, copies it to the engine, and keys off the channel
 * only during play.
 */
#include "tracker/shell/track_toggle.h"

#include "tracker/shell/tracker_state.h"

namespace tracker {

void toggleTrack(int track) {
    if (track < 0 || track >= MaxTracks) return;
    uint16_t& on = editor.trackOn[size_t(track)];
    on = on ? 0 : 1;
    engine.trackEnabled[size_t(track)] = uint8_t(on);
    if (!on && engine.isPlaying()) chip.noteOff(track);
}

}  // namespace tracker
