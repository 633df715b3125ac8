// quell on the host: the tracker as a DOS program on the emulated PC, with the terminal (or a
// window, --window) as its 80 x 50 screen and keyboard and the sound device as its FM card's
// output.

#include "platform/host/launcher.h"
#include "tracker/shell/program_exit.h"
#include "tracker/shell/quell.h"

#include <cstdio>

// The tracker's quit, typed when the window's close button is pressed.
constexpr pc::PcKey QuitKeys[] = {pc::PcKey::F4, pc::PcKey::Y};

int main(int argc, char** argv) {
    const int code = host::runDosProgram(
        quellMain, argc, argv, {.programName = "quell", .sizeNoticeHint = "F4, then Y, quits.", .closeKeys = QuitKeys});
    // The tracker's screen is gone with the terminal's full-screen mode: a fatal message is said
    // again where it stays visible.
    if (const char* message = tracker::fatalExitMessage()) std::fprintf(stderr, "quell: %s\n", message);
    return code;
}
