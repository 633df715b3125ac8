#pragma once
// The song cycle: load the entry at the current index, start it, run the main loop until the
// song ends, N or Esc, stop it, and go on with the next entry (after the last, the first
// again) until Esc ends the player.

namespace player {

[[noreturn]] void runSongCycle();

}  // namespace player
