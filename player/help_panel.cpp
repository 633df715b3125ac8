// The help panel in place of the pattern view: the keys and what they do, in two columns.

#include "player/player_display.h"
#include "player/screen_output.h"

namespace player {

namespace {

struct HelpEntry {
    int column;
    int row;
    // Exactly 7 characters put the descriptions at column + 7: column 10 in the left half, 48 in
    // the right.
    const char* key;  // 7 characters
    const char* description;
};

// A left description has columns 10 to 40 before the right half begins; the longest, 26
// characters, ends in column 35.
constexpr HelpEntry HelpEntries[] = {
    {3, 15, "  S    ", "Shell to DOS"},
    {3, 16, "  F    ", "Fade out music/cancel fade"},
    {3, 17, "  H    ", "Toggle help on/off"},
    {3, 18, "  N    ", "Next song"},
    {3, 19, "  P    ", "Pause music"},
    {3, 20, "  T    ", "Set tempo/CI speed (+ -)"},
    {3, 21, "  Z    ", "Set fade speed (+ -)"},
    {3, 22, "  V    ", "Toggle vibrato high/low"},
    {3, 23, "  A    ", "Toggle AM high/low"},
    {41, 15, "  M    ", "Start/stop message scroller"},
    {41, 16, " 1-9   ", "Toggle melodic channels on/off"},
    {41, 17, "Sh+1-5 ", "Toggle percussive chan. on/off"},
    {41, 18, " \x1B \x1A   ", "Next/start of/previous order"},
    {41, 19, " \x18 \x19   ", "Next/previous line"},
    {41, 20, " + -   ", "Increase/decrease volume"},
    {41, 21, " * /   ", "Increase/decrease volume by 8"},
    {41, 22, " ESC   ", "Quit"},
};

constexpr uint8_t KeyAttribute = 0x0D;
constexpr uint8_t DescriptionAttribute = 0x05;

}  // namespace

// toggleHelp draws this once; it stays because the main loop leaves out the pattern view, which
// uses the same rows, while loop.helpShown is set.
void drawHelpPanel() {
    for (int row = 15; row <= 23; ++row) {
        setTextPosition(2, row);
        // Blanks columns 2 to 79 first, since the texts don't cover every cell and the pattern
        // view would show between them.
        for (int column = 0; column < 78; ++column) putCharacter(KeyAttribute, ' ');
    }
    for (const HelpEntry& entry : HelpEntries) {
        setTextPosition(entry.column, entry.row);
        putText(KeyAttribute, entry.key);
        putText(DescriptionAttribute, entry.description);
    }
}

}  // namespace player
