// QUELL's start-up, in its order: the usage text, the working copy of the song, the command
// line, the keyboard guard, the user tick hook, the FM chip, the buffers and the 80 x 50 text
// mode; then the title screen with the song-type prompt, a new song and the main loop.

#include "tracker/shell/quell.h"

#include "platform/bios/video.h"
#include "platform/console/output.h"
#include "platform/dos/standard_output.h"
#include "tracker/dialogs/file_dialogs.h"
#include "tracker/editors/pattern_editor.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/buffers.h"
#include "tracker/shell/command_line.h"
#include "tracker/shell/global_keys.h"
#include "tracker/shell/new_song.h"
#include "tracker/shell/program_exit.h"
#include "tracker/shell/title_screen.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"

namespace tracker {

namespace {

constexpr char UsageText[] =
    "   Usage:\n"
    "         QUELL (songname.[QSG]) (option(s))\n"
    "\n"
    "            Options\n"
    "      -----------------------------------------------\n"
    "      -F          Run even if no FM-card is detected\n"
    "      -H or -?    Command line help\n"
    "      -P          Play the loaded song\n"
    "      -Oxx        Start at specified order (in hex)\n"
    "\n";

// The song named on the command line, through the load dialog: its messages are shown there,
// and the song-type prompt follows when it did not load. With -P a loaded song plays from
// startOrder once the full screen is drawn.
bool loadCommandLineSong() { return loadSongDialog(editor.songFileName); }

// The title screen and, unless the command line's song was loaded, the song-type prompt and a
// new song; then the full screen. `firstPass`: the start of the program, with the command
// line's song.
void showTitle(bool firstPass) {
    drawTitleScreen();
    const bool loaded = firstPass && editor.songFileName[0] && loadCommandLineSong();
    if (!loaded) {
        runSongTypePrompt();
        newSong(editor.clearInstrumentsOnNew != 0);
    }
    editor.drawWhileKeysPending = 1;
    drawFullScreen();
    if (loaded && editor.playOnStart) playSong(editor.startOrder);
}

[[noreturn]] void runMainLoop() {
    int pending = runPatternEditor();
    for (;;) {
        console::moveCursor(1, 1);
        const int key = pending;
        pending = runGlobalKey(key);
        if (editor.songTypeRequest) {
            showTitle(false);
            pending = runPatternEditor();
            continue;
        }
        if (!pending) pending = runActiveEditor();
    }
}

}  // namespace

}  // namespace tracker

int quellMain(int argc, char** argv) {
    using namespace tracker;
    resetTrackerState();
    resetToolkit();

    const StartOptions options = readStartOptions(argc, argv);
    if (options.usage) {
        dos::writeStandardOutput(UsageText);
        exitProgram(UsageExit);
    }

    song.copyFieldsTo(headerCopy);
    if (options.nameIndex && !takeSongName(argv[options.nameIndex], editor.songFileName, SongFileNameSize))
        exitProgram(NameTooLongExit);
    editor.playOnStart = options.playOnStart ? 1 : 0;
    editor.startOrder = options.startOrder;

    guard.install();
    guard.block(CtrlBreak);
    installUserTick();

    if (!chip.initialise() && !options.forceRun) exitProgram(NoFmCardExit);
    if (!allocateBuffers()) exitProgram(OutOfMemoryExit);
    song.copyFieldsFrom(headerCopy);
    bios::setTextMode(bios::TextMode::Text80x50);
    clearClipboards();

    showTitle(true);
    runMainLoop();
}
