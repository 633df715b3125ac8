#pragma once
// What the dialogs share: dropping the keys that wait, and a text on a window's frame.

#include <cstdint>

namespace tracker {

// The keys waiting in the BIOS buffer, read and dropped.
void dropWaitingKeys();
// `text` at (x, y) with the open window's bounds lifted to the full screen for it (a title on
// the frame); the bounds and the text position stay as they were.
void putTextOnFrame(int x, int y, uint8_t attribute, const char* text);

}  // namespace tracker
