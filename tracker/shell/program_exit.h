#pragma once
// The tracker's single way out: the message of the code, the notice screen after a confirmed
// quit, every hook undone (the song stopped, the BIOS user tick vector back, the engine's clock
// hook removed, the keyboard guard removed), and the end of the program.

namespace tracker {

enum ExitCode : int {
    UsageExit = -1,  // after the usage text: nothing was installed, nothing is restored
    QuitExit = 0,    // a confirmed quit: the notice screen
    CorruptExit = 1,
    NotFoundExit = 4,
    OutOfMemoryExit = 11,
    NoFmCardExit = 13,
};

// The message of a code; null for codes without one.
const char* exitMessage(int code);

// Fatal ends (11, 13) leave the process with exit code 1, the others with 0.
[[noreturn]] void exitProgram(int code);

// The message of the last fatal end, kept for the host to repeat on its standard error once the
// terminal is back in its normal state; null when the last end was not fatal.
const char* fatalExitMessage();

}  // namespace tracker
