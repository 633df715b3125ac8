#pragma once
// Saving and restoring a rectangle of the text page: two bytes a cell (character, attribute),
// row by row. Positions are absolute and counted from 1; false (and nothing copied) when the
// rectangle is not inside the screen of the current text mode.

namespace console {

bool saveRect(int left, int top, int right, int bottom, void* buffer);
bool restoreRect(int left, int top, int right, int bottom, const void* buffer);

}  // namespace console
