/*
 * Copies a rectangle of text cells to a caller's buffer and back. Both directions make the same
 * checks before touching a cell and walk in the same order, so a saved block can also be restored
 * elsewhere at the same size. The buffer must hold 2 x width x height bytes, 100 for 10 x 5 cells.
 */
#include "platform/console/screen_rect.h"

#include "platform/pc/cpu.h"

#include <cstdint>

namespace console {

namespace {

bool inside(int left, int top, int right, int bottom) {
    // The machine test comes first because the row limit is read from the machine.
    return pc::hasMachine() && left >= 1 && top >= 1 && left <= right && top <= bottom &&
           right <= pc::TextVideo::Columns && bottom <= pc::machine().video.rows();
}

}  // namespace

bool saveRect(int left, int top, int right, int bottom, void* buffer) {
    if (!buffer || !inside(left, top, right, bottom)) return false;
    const pc::TextVideo& video = pc::machine().video;
    auto* out = static_cast<uint8_t*>(buffer);
    // Starting at top - 1 and stopping before bottom includes both edge rows.
    for (int row = top - 1; row < bottom; ++row) {
        for (int column = left - 1; column < right; ++column) {
            *out++ = video.character(column, row);
            *out++ = video.attribute(column, row);
        }
    }
    return true;
}

bool restoreRect(int left, int top, int right, int bottom, const void* buffer) {
    if (!buffer || !inside(left, top, right, bottom)) return false;
    pc::TextVideo& video = pc::machine().video;
    const auto* in = static_cast<const uint8_t*>(buffer);
    for (int row = top - 1; row < bottom; ++row) {
        for (int column = left - 1; column < right; ++column) {
            video.setCell(column, row, in[0], in[1]);
            in += 2;
        }
    }
    return true;
}

}  // namespace console
