/*
 * Paints the title screen on a cleared blue screen: title line, status line, then the logo. The
 * clear has to come first, as it would wipe whatever was drawn before it. The logo is kept as a
 * drawing in plain characters, which are turned into block characters line by line as they are put
 * on the screen.
 */
#include "tracker/shell/title_screen.h"

#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <iterator>

namespace tracker {

namespace {

constexpr uint8_t ScreenAttribute = 0x10;
constexpr uint8_t LogoAttribute = 0x1B;
constexpr int LogoColumn = 7;
constexpr int LogoTop = 36;

// The logo in block characters: '#' full block, '^' upper half, '_' lower half.
constexpr const char* Logo[] = {
    " _#######_    ##       ##   ##########   ##           ##",
    "##^     ^##   ##       ##   ##           ##           ##",
    "##       ##   ##       ##   ##           ##           ##",
    "##       ##   ##       ##   ########     ##           ##",
    "##   #_  ##   ##       ##   ##           ##           ##",
    "##    ^#_##   ##       ##   ##           ##           ##",
    "^##_____##_   ^##_____##^   ##________   ##________   ##________",
    "  ^^^^^^^ ^     ^^^^^^^     ^^^^^^^^^^   ^^^^^^^^^^   ^^^^^^^^^^",
};
static_assert(std::size(Logo) == 8, "the logo has eight lines");

char blockCharacter(char c) {
    switch (c) {
    case '#': return char(0xDB);
    case '^': return char(0xDF);
    case '_': return char(0xDC);
    default: return c;
    }
}

void drawLogo() {
    for (size_t line = 0; line < std::size(Logo); ++line) {
        char row[ScreenColumns + 1] = {};
        // Stops at the end of the logo line or after 80 characters, whichever comes first. The
        // last byte of row is therefore never written and stays the terminating zero that
        // putText's string needs.
        for (size_t i = 0; Logo[line][i] && i < ScreenColumns; ++i) row[i] = blockCharacter(Logo[line][i]);
        setTextPosition(LogoColumn, LogoTop + int(line));
        putText(LogoAttribute, row);
    }
}

}  // namespace

void drawTitleScreen() {
    clearScreen(ScreenAttribute);
    drawTitleLine();
    showStatusLine(MainStatusLine);
    drawLogo();
}

}  // namespace tracker
