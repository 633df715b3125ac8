#include "tracker/play/play_control.h"

#include "platform/pc/cpu.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

void stopSong() {
    if (engine.isPlaying()) {
        editor.lastPlayMode = editor.playMode;
        editor.playMode = NotPlaying;
        // The editor sound goes on with the instruments the song had reached.
        for (int track = 0; track < MaxTracks; ++track)
            editor.editSoundInstrument[size_t(track)] = engine.getTrackInstrument(track);
    }
    engine.stopPlaying();
}

void onClockTick() {
    // The previous handler first, as an interrupt: the BIOS's (or whoever hooked it before).
    pc::callHandler(buffers.savedUserTick);
}

}  // namespace tracker
