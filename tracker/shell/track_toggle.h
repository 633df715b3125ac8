#pragma once
// Alt+F1 to Alt+F11: the tracks on and off.

namespace tracker {

// Track `track` (0 to 10, in either song mode) on or off, in the editing state and in the
// engine; a track switched off while a song plays is keyed off at once.
void toggleTrack(int track);

}  // namespace tracker
