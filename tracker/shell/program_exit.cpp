/*
 * Ends the program from any state of start-up or editing. The exit code alone decides the path: it
 * selects a message, the notice screen for a quit, whether hooks are undone, and the process's
 * exit code. Output comes first, then the song stops and the hooks go, and DOS gets control last.
 * The message outlives the call in a static pointer, which the host reads after the DOS program
 * has ended.
 */
#include "tracker/shell/program_exit.h"

#include "platform/bios/video.h"
#include "platform/console/output.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/cpu.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"

namespace tracker {

namespace {

// Points at a string literal, so it stays valid after the tracker has ended. Each exitProgram call
// overwrites it, with null for a quit or the usage text.
const char* lastFatalMessage = nullptr;

// One text at a 1-based column and row of the screen.
struct NoticeText {
    int x, y;
    uint8_t attribute;
    const char* text;
};

// The notice after a quit, on the 80 x 25 screen inside a frame of rows 1 to 20. The terms
// wrap at the screen's right edge.
constexpr NoticeText Notice[] = {
    {2, 2, 0x02, "Quellarion Tracker QUELL version 1.45 is freeware."},
    {2, 3, 0x0A,
     "You may use it and copy it freely, as long as all of its files are passed on together "
     "and without any changes. No money may be asked for it, except to cover your own costs "
     "of copying and sending it."},
    {2, 8, 0x0A, "Please send error reports, and ideas for making Quellarion better,"},
    {2, 9, 0x0A, "to the address below."},
    {30, 10, 0x01, "Read "},
    {35, 10, 0x09, "the README "},
    {46, 10, 0x01, "for additional information."},
    {2, 13, 0x07, "Write to:"},
    {2, 14, 0x0F, "Velmora Software"},
    {2, 15, 0x0F, "Postboks 1995"},
    {2, 16, 0x0F, "N-7001 Trondheim"},
    {2, 17, 0x0F, "Norway"},
    {2, 19, 0x0D, "E-mail: quellarion@velmora.example"},
};

void showNoticeScreen() {
    bios::setTextMode(bios::TextMode::Text80x25);
    resetToolkit();
    // The frame first: it clears its inside, where the texts go.
    drawBox(1, 1, 80, 20, 15, 0, SingleFrame);
    for (const NoticeText& line : Notice) {
        setTextPosition(line.x, line.y);
        putText(line.attribute, line.text);
    }
    // Two rows below the frame's bottom edge, so what is printed next leaves the notice intact.
    console::moveCursor(1, 22);
}

}  // namespace

// A code that is not listed gives null: exitProgram then prints nothing, yet still ends with 1
// unless the code is QuitExit or UsageExit.
const char* exitMessage(int code) {
    switch (code) {
    case CorruptExit: return "File is corrupt.";
    case NotFoundExit: return "File not found.";
    case OutOfMemoryExit: return "Out of memory.";
    case NoFmCardExit: return "FM Card not found.";
    case NameTooLongExit: return "Song name too long.";
    default: return nullptr;
    }
}

void exitProgram(int code) {
    const char* message = exitMessage(code);
    lastFatalMessage = message;
    if (message) dos::printStandardOutput("%s\n", message);
    if (code == QuitExit) showNoticeScreen();

    if (code != UsageExit) {
        // The engine plays only once a new song has hooked its clock.
        if (engine.clockInstalled) stopSong();
        // NameTooLongExit arrives before the guard and the tick hook are installed, so this call
        // and guard.remove() must cope with having nothing to undo.
        restoreUserTick();
        engine.removeClock();
        guard.remove();
    }

    const int exitCode = code == UsageExit || code == QuitExit ? 0 : 1;
    // Without an emulated machine there are no interrupts to disable, so the program ends before
    // the object below is made.
    if (!pc::hasMachine()) dos::exitProgram(exitCode);
    pc::InterruptsDisabled interruptsOff;
    dos::exitProgram(exitCode);
}

const char* fatalExitMessage() { return lastFatalMessage; }

}  // namespace tracker
