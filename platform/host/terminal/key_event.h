#pragma once
// A key of the PC keyboard as the terminal reported it: which physical key (US layout), the
// modifiers held with it, and what happened to it. Most terminals report only whole key strokes
// (a character or an escape sequence per stroke); with the kitty keyboard protocol they report
// presses, repeats and releases of every key, the modifier keys included.

#include "platform/pc/pc_keys.h"

#include <cstdint>
#include <string>

namespace host::terminal {

// Modifier bits, as xterm and kitty number them (their parameter is 1 + these bits).
inline constexpr uint8_t ShiftBit = 0x01;
inline constexpr uint8_t AltBit = 0x02;
inline constexpr uint8_t CtrlBit = 0x04;
inline constexpr uint8_t ModifierBits = ShiftBit | AltBit | CtrlBit;
// AltGr, the right Alt key as a national layout uses it. No terminal reports it as a modifier;
// the front end types the characters { [ ] } with it, as AltGr with 7, 8, 9 and 0.
inline constexpr uint8_t AltGrBit = 0x08;
inline constexpr uint8_t KeyModifierBits = ModifierBits | AltGrBit;

enum class KeyAction : uint8_t {
    Stroke,   // pressed and released (all that a classic terminal tells)
    Press,
    Repeat,   // held down: the keyboard's typematic repeat
    Release,
};

// For the keypad's digit keys: whether the terminal meant the digit or the cursor function
// (a PC decides this by its Num Lock state; the terminal has already decided).
enum class KeypadUse : uint8_t { Either, Digit, Cursor };

struct KeyEvent {
    pc::PcKey key = pc::PcKey::Escape;
    uint8_t modifiers = 0;
    KeyAction action = KeyAction::Stroke;
    KeypadUse keypad = KeypadUse::Either;

    bool operator==(const KeyEvent&) const = default;
};

// "Ctrl+Alt+F1 press", for messages and test output.
std::string describe(const KeyEvent& event);

}  // namespace host::terminal
