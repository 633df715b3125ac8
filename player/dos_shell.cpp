// S: the command interpreter on the DOS screen while the music plays on. With -S=cmd the first
// shell carries out that command instead of an interactive session.

#include "player/main_loop.h"
#include "player/screen_output.h"
#include "platform/console/output.h"
#include "platform/dos/environment.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/cpu.h"

namespace player {

void openDosShell() {
    // The song loops while the shell runs, so that the music does not stop half-way.
    engine.setStopAtEnd(false);

    console::clearWindow();
    console::setTextAttribute(0x07);
    if (run.savedCursorRow != 0) console::moveCursor(1, run.savedCursorRow);
    restoreTextPage(run.savedScreen.data());

    // The hint names what leaves the interpreter on this host.
    if (!run.options.immediateShell)
        dos::printStandardOutput("\nType %s to return to QUIRO...\n\n", dos::InterpreterExitCommand);
    run.options.immediateShell = false;

    setCursorShape(1);
    {
        pc::InterruptsDisabled interruptsOff;
        guard.unblock(CtrlBreak);
    }
    // -S= names an empty command: there is nothing to carry out (the interpreter would open an
    // interactive session, without the hint that says how to leave it).
    const char* command = run.options.shellCommand;
    if (!command || *command) dos::runCommandInterpreter(command);
    {
        pc::InterruptsDisabled interruptsOff;
        guard.block(CtrlBreak);
    }
    setCursorShape(0);
    run.savedCursorRow = console::cursorRow();
    saveTextPage(run.savedScreen.data());

    engine.setStopAtEnd(severalSongs());
    loop.adjustMode = AdjustMode::Volume;
    loop.redrawPending = true;
    run.options.shellCommand = nullptr;
}

}  // namespace player
