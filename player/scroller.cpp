// The message scroller on row 14: the song's text enters at the right edge one character per
// timer tick, runs across the line and, once its last character has left, enters again.

#include "player/player_display.h"
#include "player/player_state.h"
#include "player/screen_output.h"

#include <cstring>

namespace player {

namespace {

constexpr int ScrollerWidth = 78;

}  // namespace

void stepScroller() {
    if (run.timerTicks == display.lastTickSeen) return;
    display.lastTickSeen = run.timerTicks;
    if (!run.songText) return;

    const int length = int(std::strlen(run.songText));
    setTextPosition(2, 14);
    for (int j = 0; j < ScrollerWidth; ++j) {
        const int index = display.scrollPosition + j;
        putCharacter(0x1F, index >= 0 && index < length ? uint8_t(run.songText[index]) : uint8_t(' '));
    }
    if (display.scrolling) ++display.scrollPosition;
    if (display.scrollPosition >= 0 && display.scrollPosition > length) display.scrollPosition = -ScrollerWidth;
}

}  // namespace player
