// Alt+S: the command interpreter, as DOS would run it from the tracker, while the song plays on
// (the clock interrupt stays hooked). The interpreter is COMSPEC's, else the user's shell; on
// this PC it runs on the terminal's normal screen, where the hint is shown too.

#include "tracker/dialogs/dialogs.h"

#include "platform/bios/video.h"
#include "platform/console/output.h"
#include "platform/dos/environment.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/cpu.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

// The interpreters that run here (sh, bash, zsh, fish) know only the small "exit".
constexpr char ShellHint[] = "Type exit and press ENTER to return to Quellarion.";

}  // namespace

void dosShell() {
    hidePlayBox();
    bios::setTextMode(bios::TextMode::Text80x25);
    setTextPosition(1, 1);
    putText(0x0F, ShellHint);
    console::moveCursor(1, 3);
    dos::printStandardOutput("%s\n\n", ShellHint);

    {
        pc::InterruptsDisabled interruptsOff;
        guard.unblockAll();
    }
    // A missing or failing interpreter is not reported: the tracker simply comes back.
    dos::runCommandInterpreter(nullptr);
    {
        pc::InterruptsDisabled interruptsOff;
        guard.block(CtrlBreak);
    }

    bios::setTextMode(bios::TextMode::Text80x50);
    drawFullScreen();
    showPlayBox(editor.lastPlayMode);
}

}  // namespace tracker
