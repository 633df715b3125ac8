#include "platform/host/terminal/screen_snapshot.h"

#include <algorithm>

namespace host::terminal {

ScreenSnapshot copyScreen(const pc::TextVideo& video) {
    ScreenSnapshot s;
    copyScreen(video, s);
    return s;
}

void copyScreen(const pc::TextVideo& video, ScreenSnapshot& s) {
    s.rows = std::clamp(video.rows(), 1, MaxPageRows);
    s.characterHeight = video.characterHeight();
    const uint8_t* page = video.page();
    for (int i = 0; i < s.rows * PageColumns; ++i) s.cells[size_t(i)] = uint16_t(page[2 * i] | page[2 * i + 1] << 8);
    s.cursorColumn = video.cursorColumn;
    s.cursorRow = video.cursorRow;
    s.cursorShape = video.cursorShape;
}

}  // namespace host::terminal
