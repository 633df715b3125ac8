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
    NameTooLongExit = 101,  // the command line's song name does not fit the name storage
};

// The message of a code; null for codes without one.
const char* exitMessage(int code);

// The usage text and a confirmed quit leave the process with exit code 0; every end with a
// message (a fatal one: 11, 13, 101) with 1.
[[noreturn]] void exitProgram(int code);

// The message of the last fatal end, kept for the host to repeat on its standard error once the
// terminal is back in its normal state; null when the last end was not fatal.
const char* fatalExitMessage();

}  // namespace tracker
