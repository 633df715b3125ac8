/*
 * Asks for the song type in a window on the title screen. The choice lives in headerCopy.songMode
 * from the start, so whatever ends the loop leaves a valid mode for newSong to read.
 */
#include "tracker/shell/title_screen.h"

#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

// The prompt: the window's interior, its texts and the two choices' highlight bars.
constexpr int PromptLeft = 17, PromptTop = 21, PromptRight = 62, PromptBottom = 26;
constexpr uint8_t ChoicesAttribute = 0x70;
constexpr uint8_t ChosenAttribute = 0x5D;
constexpr int ChoicesRow = 25;

struct Choice {
    int column, cells;
};
// Both bars must match the prompt's single string, which starts at column 19: 15 cells reach
// column 33, four spaces follow, and the second choice begins at 38.
constexpr Choice MelodicChoice{19, 15};     // "9 Mel. Channels"
constexpr Choice PercussiveChoice{38, 23};  // "6 Mel.+5 Perc. Channels"

constexpr uint8_t LeftScan = 0x4B;
constexpr uint8_t RightScan = 0x4D;
constexpr uint8_t EnterScan = 0x1C;

void highlight(uint8_t attribute) {
    const Choice& choice = percussiveSong() ? PercussiveChoice : MelodicChoice;
    setAttributes(choice.column, ChoicesRow, choice.cells, attribute);
}

}  // namespace

// Starts from melodic each time, whatever the last song was. With two choices, left and right both
// just switch; other keys, Escape included, are ignored.
void runSongTypePrompt() {
    openWindow(PromptLeft, PromptTop, PromptRight, PromptBottom, 1, 7, DoubleFrame);
    setTextPosition(33, 22);
    putText(0x7F, "Select song type:");
    setTextPosition(19, ChoicesRow);
    putText(ChoicesAttribute, "9 Mel. Channels    6 Mel.+5 Perc. Channels");
    headerCopy.songMode = SongMode::Melodic;
    highlight(ChosenAttribute);
    for (;;) {
        uint8_t ascii = 0, scan = 0;
        if (!nextKey(ascii, scan)) break;
        if (scan == EnterScan) break;
        if (scan == LeftScan || scan == RightScan) {
            // The old bar is cleared before the mode changes, because highlight() finds its bar
            // from the current mode.
            highlight(ChoicesAttribute);
            headerCopy.songMode = percussiveSong() ? SongMode::Melodic : SongMode::Percussive;
            highlight(ChosenAttribute);
        }
    }
    closeWindow();
}

}  // namespace tracker
