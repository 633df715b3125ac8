// quiro on the host: the player as a DOS program on the emulated PC, with the terminal (or a
// window, --window) as its screen and keyboard and the sound device as its FM card's output.
// The window's close button is the player's Esc.

#include "player/list_notices.h"
#include "player/player_exit.h"
#include "player/quiro.h"
#include "player/render/long_options.h"
#include "platform/host/launcher.h"

#include <cstdio>

int main(int argc, char** argv) {
    // --window is the launcher's, and no tool option.
    const host::FrontEndKind frontEnd = host::takeFrontEndChoice(argc, argv);
    // --render, --info, --help, --version: done without the terminal, before the DOS program.
    bool handled = false;
    const int toolCode = render::runLongOptions(argc, argv, handled);
    if (handled) return toolCode;
    const int code = host::runDosProgram(quiroMain, argc, argv, {.programName = "quiro", .frontEnd = frontEnd});
    // The player's screen is gone with the terminal's full-screen mode: what it said about its
    // song list and a fatal message are said again where they stay visible.
    for (int i = 0; const char* notice = player::listNotice(i); ++i) std::fprintf(stderr, "quiro: %s\n", notice);
    if (const char* message = player::fatalExitMessage()) std::fprintf(stderr, "quiro: %s\n", message);
    return code;
}
