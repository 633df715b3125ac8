#pragma once
// Runs a DOS program on the host: builds the PC (machine, BIOS), gives it the terminal as its
// screen and keyboard and the sound device as its FM card's output, runs the program's main on
// the calling thread (which holds the CPU), and gives everything back at its end.

#include "platform/dos/program.h"

namespace host {

struct LaunchConfig {
    // The program's name in messages that come before the program itself runs.
    const char* programName = "program";
    // How to quit, said with the notice that a terminal too small for the program's screen
    // shows; a program whose Esc does not quit says what does.
    const char* sizeNoticeHint = "Esc quits.";
};

// The program's exit code; 1 when the host cannot give the program a terminal.
int runDosProgram(dos::ProgramMain programMain, int argc, char** argv, LaunchConfig config = {});

}  // namespace host
