/*
 * Brings the adapter's text page, its size and the cursor into a snapshot, and later tells whether
 * the adapter still shows the same. Copy and comparison take the row count through the same clamp
 * and handle just that many rows. Cells below the mode's last row keep what an earlier copy left
 * there and play no part in the comparison.
 */
#include "platform/host/terminal/screen_snapshot.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace host::terminal {

namespace {

// A cell's two bytes in the page, character then attribute, are the cell's value in memory
// where the low byte comes first.
constexpr bool PageIsCells = std::endian::native == std::endian::little;

// Keeps the row count within the snapshot's fixed cell array: a mode of 60 rows is handled as its
// first 50, one of 0 as a single row.
int modeRows(const pc::TextVideo& video) { return std::clamp(video.rows(), 1, MaxPageRows); }

}  // namespace

ScreenSnapshot copyScreen(const pc::TextVideo& video) {
    ScreenSnapshot s;
    copyScreen(video, s);
    return s;
}

void copyScreen(const pc::TextVideo& video, ScreenSnapshot& s) {
    s.rows = modeRows(video);
    s.characterHeight = video.characterHeight();
    const uint8_t* page = video.page();
    const int cells = s.rows * PageColumns;
    if constexpr (PageIsCells)
        std::memcpy(s.cells.data(), page, size_t(cells) * 2);
    else
        for (int i = 0; i < cells; ++i) s.cells[size_t(i)] = uint16_t(page[2 * i] | page[2 * i + 1] << 8);
    s.cursorColumn = video.cursorColumn;
    s.cursorRow = video.cursorRow;
    s.cursorShape = video.cursorShape;
}

bool sameScreen(const pc::TextVideo& video, const ScreenSnapshot& s) {
    // Equal row counts are settled first, so the page comparison below covers exactly the cells
    // the copy filled.
    if (s.rows != modeRows(video) || s.characterHeight != video.characterHeight() ||
        s.cursorColumn != video.cursorColumn || s.cursorRow != video.cursorRow ||
        s.cursorShape.startLine != video.cursorShape.startLine || s.cursorShape.endLine != video.cursorShape.endLine)
        return false;
    const uint8_t* page = video.page();
    const int cells = s.rows * PageColumns;
    if constexpr (PageIsCells) return std::memcmp(page, s.cells.data(), size_t(cells) * 2) == 0;
    for (int i = 0; i < cells; ++i)
        if (s.cells[size_t(i)] != uint16_t(page[2 * i] | page[2 * i + 1] << 8)) return false;
    return true;
}

}  // namespace host::terminal
