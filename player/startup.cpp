// QUIRO's start-up, in its order: the keyboard guard, the timer-tick hook, the DOS screen
// saved, the banner, the usage screen, the FM chip, the start directory, the switches and the
// song list; then the song cycle.

#include "player/quiro.h"

#include "player/command_line.h"
#include "player/list_notices.h"
#include "player/player_exit.h"
#include "player/player_state.h"
#include "player/screen_output.h"
#include "player/song_cycle.h"
#include "player/song_list.h"
#include "player/timer_tick.h"
#include "platform/bios/video.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "platform/dos/directory.h"
#include "platform/dos/memory.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/cpu.h"

#include <cstring>

namespace player {

namespace {

constexpr uint8_t ColourTextMode = 3;

struct UsageSwitch {
    const char* name;  // 9 characters
    const char* meaning;
};

constexpr UsageSwitch UsageSwitches[] = {
    {"-E       ", "Auto-handle load errors"},
    {"-F       ", "Force QUIRO to run even if autodetection fails"},
    {"-Onnn    ", "Start at a specific order number"},
    {"-R       ", "Mix song order"},
    {"-S[=cmd] ", "Immediate DOS Shell"},
};

void writeInColour(int colour, const char* text) {
    console::setTextColour(colour);
    console::write(text);
}

// At the console cursor below the banner; ends after a key.
[[noreturn]] void showUsage() {
    writeInColour(9, "Format: ");
    writeInColour(15, "QUIRO ");
    writeInColour(7, "songfile {songfile} @listfile {-switch(es)}\r\n\r\n");
    writeInColour(14, "    Switches\r\n");
    char rule[4 + 61 + 3] = "    ";
    std::memset(rule + 4, 0xC4, 61);
    std::memcpy(rule + 65, "\r\n", 3);
    writeInColour(15, rule);
    for (const UsageSwitch& entry : UsageSwitches) {
        writeInColour(11, "      ");
        console::write(entry.name);
        writeInColour(3, entry.meaning);
        console::write("\r\n");
    }
    writeInColour(3, "\r\nWhile playing, press H to get more help.\r\n");
    writeInColour(15, "\r\n          - - - PRESS ANY KEY - - -");
    console::readKey();
    while (console::keyAvailable()) console::readKey();
    playerExit(NormalEnd);
}

// The current drive and directory, ending in a backslash.
bool readStartDirectory() {
    char* directory = run.startDirectory;
    if (dos::currentDirectory(directory, sizeof(run.startDirectory) - 1) != dos::ErrorCode::None) return false;
    const size_t length = std::strlen(directory);
    if (length == 0 || directory[length - 1] != '\\') {
        directory[length] = '\\';
        directory[length + 1] = 0;
    }
    return true;
}

// Below the notices about the song list, so that they are read before the songs play.
void waitForKeyAfterNotices() {
    console::setTextColour(7);
    console::write("Press any key...");
    console::readKey();
    while (console::keyAvailable()) console::readKey();
}

}  // namespace

}  // namespace player

int quiroMain(int argc, char** argv) {
    using namespace player;
    resetPlayerState();

    guard.install();
    installTimerTick();

    run.savedCursorRow = 0;
    if (pc::peekByte(pc::bda::Segment, pc::bda::VideoMode) == ColourTextMode)
        run.savedCursorRow = console::cursorRow();
    else
        bios::setTextMode(bios::TextMode::Text80x25);

    // On standard output, so that it stays on the DOS screen after the player has ended.
    dos::printStandardOutput("%s\n", Banner + 1);
    saveTextPage(run.savedScreen.data());

    run.characterHeight = pc::peekByte(pc::bda::Segment, pc::bda::CharacterHeight);
    setCursorShape(0);

    fillScreen(0, 0x07);
    drawBanner();
    console::moveCursor(1, 3);
    console::setTextColour(7);

    run.patternBuffer = static_cast<uint8_t*>(dos::farAllocate(PatternBufferBytes));
    if (!run.patternBuffer) playerExit(OutOfMemoryExit);

    if (argc <= 1) showUsage();

    readPlayerOptions(argc, argv, run.options);
    if (!chip.initialise() && !run.options.forceRun) playerExit(NoFmCardExit);

    if (!readStartDirectory()) playerExit(NameTooLongExit);

    ListReport report;
    if (buildSongList(argc, argv, run.songs, &report) != ListResult::Ok) playerExit(OutOfMemoryExit);
    if (run.options.mixOrder) mixSongList(run.songs);

    console::setTextColour(7);
    const bool told = tellListNotices(report, run.songs);
    if (run.songs.count == 0) playerExit(NoFilesExit);
    // -E handles what cannot be played without asking: the notices are not waited for.
    if (told && !run.options.autoHandleErrors) waitForKeyAfterNotices();

    runSongCycle();
}
