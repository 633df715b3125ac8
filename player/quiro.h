#pragma once
// QUIRO, the song player: the DOS program's entry. It takes song names (with wildcards), an
// "@" list file and the switches -E -F -Onnn -R -S[=cmd], and plays the songs one after another
// on its status screen until Esc. It ends through playerExit with exit code 0 after a normal end
// and 1 after a fatal error.

int quiroMain(int argc, char** argv);
