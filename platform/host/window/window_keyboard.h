#pragma once
// The window's keys as the PC keyboard's: SDL's scan codes name the physical key (USB usage,
// whatever the layout), and each becomes the PC key at that place, pressed and released as the
// user does it, with the set-1 make and break codes that a keyboard sends.
//
// Where the layout makes a character with AltGr, the character counts, not the key. The right
// Alt key is the PC's right Alt, pressed and released as it is (on a PC the BIOS's AltGr layer
// makes { [ ] } of it with 7, 8, 9 and 0, as the Nordic keyboards have them, and it is Alt with
// every other key). A key pressed while it is held that types a character other than the
// key's own (SDL's text input against the layout's character for the key: '@' for Q on a
// German layout, while a US layout gives 'q' or nothing) types that character the way a PC
// user types it: { [ ] } as AltGr (right Alt) with 7, 8, 9 and 0; the signs of the key beside
// 1 (section, one half, degree, not) as that key; other ASCII as its key on the US layout,
// with Shift as needed; a character beyond ASCII that code page 437 has through Alt and its
// code on the keypad; characters the PC lacks (the euro sign) not at all. The modifiers held
// are let go around such a stroke and pressed again after it. Any other key with right Alt
// (no text, or the key's own character) is right Alt with that key, which the BIOS makes
// Alt+key or its AltGr layer's character.
// Without right Alt, the text a key types is not looked at: every key is its place, so that
// the tracker's piano and every command key work on every layout.
//
// Typematic repeat is the keyboard's own, not the host's: the last key pressed sends its make
// code again after 500 ms and then 10.9 times a second until it is released (a typed character
// repeats its whole stroke), as a PC keyboard does after its reset. Pause never repeats.
//
// Pure: events in, scan codes out, with the time given by the caller.

#include "platform/pc/pc_keys.h"

#include <SDL_scancode.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace host::window {

// The PC key at the place of an SDL scan code; none for the keys a 102-key PC keyboard lacks.
std::optional<pc::PcKey> pcKeyAt(SDL_Scancode scancode);

inline constexpr uint64_t TypematicDelayMs = 500;
inline constexpr uint64_t TypematicPeriodMs = 92;  // 10.9 characters a second

// One key event's scan codes, as the key feed passes them on together.
using Stroke = std::vector<uint8_t>;

class WindowKeyboard {
public:
    // A key went down. `text`: the character the layout typed with it (0 for none);
    // `keyCharacter`: the layout's own character for the key, unshifted (0 for none).
    void keyDown(SDL_Scancode scancode, char32_t text, char32_t keyCharacter, uint64_t nowMs, std::vector<Stroke>& out);
    void keyUp(SDL_Scancode scancode, std::vector<Stroke>& out);
    // The typematic repeat due by now, if any (one at most: a late call sends no burst).
    void repeat(uint64_t nowMs, std::vector<Stroke>& out);
    std::optional<uint64_t> nextRepeatMs() const;
    // Lets go of every key still down (the window loses the keyboard).
    void releaseAll(std::vector<Stroke>& out);

    bool isDown(pc::PcKey key) const { return down_[size_t(key)]; }
    // Whether a key pressed now may type a character of the layout's AltGr.
    bool altGrHeld() const { return isDown(pc::PcKey::RightAlt); }

private:
    Stroke typeCharacter(char32_t c);
    Stroke heldModifiersAround(const Stroke& stroke);

    std::bitset<pc::PcKeyCount> down_;
    // Keys whose press typed a character: their release sends nothing.
    std::bitset<pc::PcKeyCount> typed_;
    std::optional<pc::PcKey> repeating_;
    Stroke repeatCodes_;
    uint64_t nextRepeat_ = 0;
};

}  // namespace host::window
