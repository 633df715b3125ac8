#include "player/song_cycle.h"

#include "player/main_loop.h"
#include "player/player_exit.h"
#include "player/player_state.h"
#include "player/screen_output.h"
#include "player/song_list.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"

namespace player {

namespace {

constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr uint8_t StatusLineAttribute = 0x4E;
// A lastOrder above this is an empty order list (it reads 0xFF).
constexpr uint8_t HighestLastOrder = 128;
// Full paths are the start directory and an entry: both are bounded, so this always holds one.
constexpr size_t FullPathSize = PathBufferSize + 2 * NameBufferSize;

// What happens after a song that does not play.
enum class SkipResult { Next, Quit };

void showLoadingLine() {
    fillScreen(0, 0x11);
    drawBanner();
    fillRow(25, StatusLineAttribute);
    setTextPosition(1, 25);
    putText(StatusLineAttribute, "Loading ");
    putText(StatusLineAttribute, currentEntry());
}

const char* loadErrorMessage(ErrorCode error) {
    switch (error) {
    case ErrorCode::Corrupt: return "Error in song file ";
    case ErrorCode::NotFound: return "File not found: ";
    case ErrorCode::OutOfMemory: return "Not enough memory to load ";
    default: return "Error loading ";
    }
}

// The message over the loading line and the Enter/Esc prompt.
SkipResult askAboutLoadError(ErrorCode error) {
    setTextPosition(1, 25);
    putText(StatusLineAttribute, loadErrorMessage(error));
    putText(StatusLineAttribute, currentEntry());
    putText(StatusLineAttribute, " Enter: Next,  ESC: Quit");
    for (;;) {
        const int key = console::readKey();
        if (key == 0) {
            console::readKey();
        } else if (key == Enter) {
            return SkipResult::Next;
        } else if (key == Escape || key < 0) {
            return SkipResult::Quit;
        }
    }
}

// A song skipped without a message: only a waiting Esc ends the player.
SkipResult skipQuietly() {
    if (!console::keyAvailable()) return SkipResult::Next;
    const int key = console::readKey();
    while (console::keyAvailable()) console::readKey();
    return key == Escape ? SkipResult::Quit : SkipResult::Next;
}

void quit() {
    fillScreen(0, 0x07);
    playerExit(NormalEnd);
}

// A song that does not play: the prompt, or with -E nothing; Esc ends the player.
bool skipSong(ErrorCode error) {
    const SkipResult skip = run.options.autoHandleErrors ? skipQuietly() : askAboutLoadError(error);
    if (skip == SkipResult::Quit) quit();
    return false;
}

// Loads and starts the song of the current entry; false when it does not play.
bool startSong() {
    char path[FullPathSize];
    ErrorCode error = ErrorCode::NotFound;
    if (fullSongPath(run.startDirectory, currentEntry(), path, sizeof(path))) {
        song.load(path, HscMode::ByName, true);
        error = song.lastError();
    }
    if (error != ErrorCode::None && error != ErrorCode::NewerVersion) return skipSong(error);
    // Neither an order nor a pattern (any file named .HSC loads, and a file that is no HSC song
    // mostly gives this): nothing to play, so it counts as a damaged song file.
    if (song.lastOrder > HighestLastOrder && song.patternCount < 1) return skipSong(ErrorCode::Corrupt);

    song.copyFieldsTo(run.loadedFields);
    run.trackCount = isPercussive(run.loadedFields.songMode) ? MaxTracks : MelodicTracks;
    run.patternCount = run.loadedFields.patternCount;
    run.lastOrder = run.loadedFields.lastOrder;
    for (int track = 0; track < MaxTracks; ++track) {
        loop.trackOn[track] = true;
        engine.enableTrack(track);
    }
    display.rememberedFunction.fill(0);
    display.scrollPosition = -78;
    display.scrolling = true;
    display.lastUnpackedPattern = -1;

    if (run.lastOrder > HighestLastOrder) {
        // An empty order list: pattern 0 alone (there is one, see above).
        run.lastOrder = 0;
        engine.startPlaying(song, 0, true, true);
    } else {
        engine.startPlaying(song, run.options.startOrder, true, false);
    }

    if (run.options.immediateShell) console::pushKey('s');
    engine.setStopAtEnd(severalSongs());
    run.songText = song.songText();
    loop.redrawPending = true;
    return true;
}

void stopSong() {
    fillScreen(0, 0x07);
    engine.removeClock();
    engine.stopPlaying();
    chip.reset();
}

// A whole round of the list has gone by without a song that plays: the player ends on the
// start-up screen with its message, rather than go round for ever.
[[noreturn]] void nothingPlayable() {
    fillScreen(0, 0x07);
    drawBanner();
    console::moveCursor(1, 3);
    playerExit(NoSongPlayableExit);
}

}  // namespace

void runSongCycle() {
    run.currentSong = 0;
    int failedInARow = 0;
    for (;;) {
        showLoadingLine();
        LoopEnd end = LoopEnd::NextSong;
        if (startSong()) {
            failedInARow = 0;
            end = runMainLoop();
        } else {
            ++failedInARow;
        }
        stopSong();
        run.currentSong = run.currentSong + 1 < run.songs.count ? run.currentSong + 1 : 0;
        if (end == LoopEnd::Quit) playerExit(NormalEnd);
        if (failedInARow >= run.songs.count) nothingPlayable();
    }
}

}  // namespace player
