#pragma once
// QUELL, the tracker: the DOS program's entry. It takes a song name and the switches -F, -H or
// -?, -P and -Oxx, shows the title screen and the song-type prompt, and runs the main loop with
// the editors until the user quits. Every way out goes through exitProgram.

int quellMain(int argc, char** argv);
