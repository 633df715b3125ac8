#pragma once
// Turns key events into the PC keyboard's scan codes (set 1). A whole key stroke from a
// classic terminal becomes: the modifiers it needs go down, the key goes down and up, those
// modifiers come up again. Presses and releases (kitty protocol) go through one by one; the
// encoder remembers which keys are down, so a modifier the terminal reports only in a key's
// modifier field (the window got the focus with Shift held) is pressed, and one whose release
// got lost is released, before the key goes down.
//
// AltGr is the right Alt key: a stroke with AltGr holds it (and not the left Alt) around the key.
//
// Ctrl with Pause is Break, which the keyboard sends as E0 46 E0 C6 instead of Pause's codes.
//
// The keypad: on a PC, Num Lock decides whether a keypad key gives its digit or its cursor
// function, and Shift inverts that. When the terminal has already decided (SS3 q is the digit
// 1, kitty's KP_END the cursor function) and the PC's Num Lock says otherwise, the key goes
// down with Shift, as a PC user would type it.

#include "platform/host/terminal/key_event.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace host::terminal {

class ScanCodeEncoder {
public:
    // The PC's Num Lock state (the BIOS keyboard flags), as last seen.
    void setNumLock(bool on) { numLock_ = on; }

    void encode(const KeyEvent& event, std::vector<uint8_t>& out);
    // Lets go of every key still down (the terminal goes to another program).
    void releaseAll(std::vector<uint8_t>& out);

    bool isDown(pc::PcKey key) const { return down_[size_t(key)]; }

private:
    void press(pc::PcKey key, std::vector<uint8_t>& out);
    void release(pc::PcKey key, std::vector<uint8_t>& out);
    // Brings Shift, Ctrl, Alt and AltGr to `wanted`; returns the modifier keys it pressed.
    std::vector<pc::PcKey> matchModifiers(uint8_t wanted, bool releaseUnwanted, std::vector<uint8_t>& out);
    bool needsShiftForKeypad(const KeyEvent& event) const;

    std::bitset<pc::PcKeyCount> down_;
    bool numLock_ = false;
};

}  // namespace host::terminal
