#pragma once
// The player's single way out: the message of a fatal end, the DOS screen back, the hooks
// undone, and the exit code (0 after a normal end, 1 after a fatal error).

namespace player {

// Exit reasons; 11 and 13 are the Song's error codes.
enum ExitReason : int {
    NormalEnd = 0,
    OutOfMemoryExit = 11,
    NoFmCardExit = 13,
    NoFilesExit = 100,
    NameTooLongExit = 101,      // the start directory is too long for a path
    NoSongPlayableExit = 102,  // a whole round of the list without a song that plays
};

// The message of an exit reason; null for the normal end.
const char* exitMessage(int reason);

[[noreturn]] void playerExit(int reason);

// The message of the last fatal end, kept for the host to repeat on its standard error once the
// terminal is back in its normal state; null when the last end was normal.
const char* fatalExitMessage();

}  // namespace player
