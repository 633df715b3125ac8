#pragma once
// The polling loop while one song plays: each pass refreshes the screen, reads at most one key
// and carries out its command. It ends with Esc, with N (next song, when the list holds more
// than one entry) or when the engine reports the end of the song.

#include "player/player_state.h"

namespace player {

LoopEnd runMainLoop();

// The commands of the keys (player_keys.cpp). The key of the pass is loop.key (letters in
// capitals) and loop.extendedKey; a command may turn the key into another (Right at the last
// order counts as N).
void runArrowKey();
void runKeyCommand();
void runTrackKey();

// P: holds the music until a key is pressed. S: the DOS shell (dos_shell.cpp).
void pauseMusic();
void openDosShell();

// Whether the song list has more than one entry (N and the song's end go on to the next).
inline bool severalSongs() { return run.songs.count > 1; }

}  // namespace player
