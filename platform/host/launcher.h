#pragma once
// Runs a DOS program on the host: builds the PC (machine, BIOS), gives it the terminal or a
// window of its own as its screen and keyboard and the sound device as its FM card's output,
// runs the program's main on the calling thread (which holds the CPU), and gives everything
// back at its end.

#include "platform/dos/program.h"
#include "platform/pc/pc_keys.h"

#include <optional>
#include <span>

namespace host {

// What shows the program's screen and takes its keys: the terminal it runs in, or a window of
// its own.
enum class FrontEndKind { Terminal, Window };

// Takes the option --window out of the command line (the DOS program never sees it) and says
// which front end is asked for: the window with --window or QUELL_FRONT_END=window, else the
// terminal.
FrontEndKind takeFrontEndChoice(int& argc, char** argv);

struct LaunchConfig {
    // The program's name in messages that come before the program itself runs.
    const char* programName = "program";
    // How to quit, said with the notice that a terminal too small for the program's screen
    // shows; a program whose Esc does not quit says what does.
    const char* sizeNoticeHint = "Esc quits.";
    // The front end; when not given, takeFrontEndChoice() decides from the command line.
    std::optional<FrontEndKind> frontEnd = {};
    // The keys of the program's own quit, typed one stroke each when the window's close
    // button is pressed (Esc when empty).
    std::span<const pc::PcKey> closeKeys = {};
};

// The program's exit code; 1 when the host cannot give the program a terminal. A window that
// cannot be opened (no display, no font) is said so on standard error, and the terminal is
// used instead.
int runDosProgram(dos::ProgramMain programMain, int argc, char** argv, LaunchConfig config = {});

}  // namespace host
