/*
 * Polls for one song: each pass draws, then leaves a key in the shared loop state for three
 * handlers, and tests for the end last because a handler may change the key to N.
 */
#include "player/main_loop.h"

#include "player/player_display.h"
#include "platform/console/keys.h"

namespace player {

namespace {

constexpr int Enter = 13;
constexpr int Escape = 27;

void refreshScreen() {
    if (loop.redrawPending) {
        loop.redrawPending = false;
        drawPlayerScreen();
    }
    stepScroller();
    loop.depthValue = chip.depth();
    drawTrackRows();
    drawStatusPanel();
    if (!loop.helpShown) drawPlayerPatternView();
    drawFadeIndicator();
    drawSoundDeviceNotice();
}

void readPassKey() {
    loop.key = 0;
    loop.extendedKey = 0;
    // The pushed Enter makes runKeyCommand close the parameter field, which sets the mode back to
    // Volume and so ends the pushing.
    if (run.idleTicks > IdleTicksBeforeClose && loop.adjustMode != AdjustMode::Volume) console::pushKey(Enter);
    if (!console::keyAvailable()) return;
    loop.key = console::readKey();
    // An extended key arrives as two codes: Up gives 0, then 0x48.
    if (loop.key == 0) loop.extendedKey = console::readKey();
    if (loop.key >= 'a' && loop.key <= 'z') loop.key = loop.key - 'a' + 'A';
}

}  // namespace

LoopEnd runMainLoop() {
    for (;;) {
        refreshScreen();
        readPassKey();
        runArrowKey();
        runKeyCommand();
        runTrackKey();
        if (engine.hasSongEnded() && severalSongs()) loop.key = 'N';
        if (loop.key == Escape) return LoopEnd::Quit;
        if (loop.key == 'N' && severalSongs()) return LoopEnd::NextSong;
    }
}

}  // namespace player
