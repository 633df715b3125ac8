#pragma once
// Keys that the desktop or the terminal keeps for itself (Alt+F4 closes the window, Alt+F1
// opens a menu, F10 a menu bar, Shift+F-keys are taken on some) can still be sent to the PC:
// Ctrl+G, then the key. After Ctrl+G:
//
//   1 ... 9, 0, -, =     F1 ... F9, F10, F11, F12
//   a, s, c              hold Alt, Shift or Ctrl for the key that follows (each once; a letter
//                        whose modifier is already held is the key itself)
//   Ctrl+G again         hold Alt (Ctrl+G Ctrl+G 1 is Alt+F1)
//   Esc                  nothing: the prefix is cancelled
//   any other key        that key, with what is held
//
// So Ctrl+G s 5 is Shift+F5, Ctrl+G a x is Alt+X and Ctrl+G c g is Ctrl+G itself. The key goes
// to the PC as one whole stroke; the presses, repeats and releases of the keys that made it up
// go nowhere. Modifier keys themselves pass through untouched.

#include "platform/host/terminal/key_event.h"

#include <bitset>
#include <vector>

namespace host::terminal {

class KeyPrefix {
public:
    // Passes `event` on into `out`, or takes it as part of a prefixed key.
    void filter(const KeyEvent& event, std::vector<KeyEvent>& out);
    // After Ctrl+G, before the key.
    bool active() const { return active_; }

private:
    void take(pc::PcKey key) { taken_[size_t(key)] = true; }

    bool active_ = false;
    uint8_t held_ = 0;  // the modifiers asked for after the prefix
    std::bitset<pc::PcKeyCount> taken_;  // pressed as part of a prefixed key, not released yet
};

}  // namespace host::terminal
