/*
 * Ends the program in a fixed order: the message waits for a key while the player's screen is
 * still up, then the saved text page and cursor return, and the hooks go last, just before the
 * exit to DOS.
 */
#include "player/player_exit.h"

#include "player/player_state.h"
#include "player/screen_output.h"
#include "player/timer_tick.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "platform/dos/program.h"

namespace player {

namespace {

const char* lastFatalMessage = nullptr;

void waitForKeyAndDiscardTheRest() {
    // An arrow key leaves two codes; the loop takes the second and whatever was typed ahead.
    console::readKey();
    while (console::keyAvailable()) console::readKey();
}

}  // namespace

const char* exitMessage(int reason) {
    switch (reason) {
    case NormalEnd: return nullptr;
    case OutOfMemoryExit: return "Out of memory.";
    case NoFmCardExit: return "FM Card not found.";
    case NoFilesExit: return "No files found.";
    case NameTooLongExit: return "Path name too long.";
    case NoSongPlayableExit: return "No song could be played.";
    default: return "An error occured.";
    }
}

void playerExit(int reason) {
    console::setTextColour(0x8C);
    const char* message = exitMessage(reason);
    // Stored for a normal end too, where null replaces any earlier message.
    lastFatalMessage = message;
    if (message) {
        console::write(message);
        console::write("\r\nPress any key...");
        waitForKeyAndDiscardTheRest();
    }

    console::setTextColour(7);
    console::clearWindow();
    restoreTextPage(run.savedScreen.data());
    if (run.savedCursorRow != 0) console::moveCursor(1, run.savedCursorRow);
    setCursorShape(1);

    restoreTimerTick();
    guard.remove();
    dos::exitProgram(reason != NormalEnd ? 1 : 0);
}

const char* fatalExitMessage() { return lastFatalMessage; }

}  // namespace player
