#pragma once
// The keys that end every editor and go to the main loop: F1 to F10, Shift+F5, Shift+F8
// (whatever the ASCII code), Ctrl+D, Esc, and Alt+S, Alt+D, Alt+T, Alt+M, Alt+H, Alt+N, Alt+F1
// to Alt+F10 and Alt+F11 (ASCII 0).

#include <cstdint>

namespace tracker {

bool isEditorExitKey(uint8_t ascii, uint8_t scan);

}  // namespace tracker
