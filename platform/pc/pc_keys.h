#pragma once
// The physical keys of a US 101/102-key PC keyboard and the scan codes (set 1, as the keyboard
// controller hands them to the CPU) that each one sends.
//
// Most keys send one make byte when pressed and the same byte | 0x80 when released. The grey
// keys that the enhanced keyboard added (the separate arrows, Home/End/PgUp/PgDn/Ins/Del, right
// Ctrl and Alt, keypad Enter and keypad /) send 0xE0 first, in the make and in the break.
// Two keys are special:
//
//   Print Screen   make  E0 2A E0 37        break  E0 B7 E0 AA
//   Pause          make  E1 1D 45 E1 9D C5  (no break: it all comes at the press)
//
// The host side (terminal front end, test scripts) turns its keys into these bytes and queues
// them at the keyboard controller; interrupt 9 of the BIOS turns them into key codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pc {

class KeyboardController;

enum class PcKey : uint8_t {
    // Function row.
    Escape, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, PrintScreen, ScrollLock, Pause,
    // Digit row.
    Backquote, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
    Minus, Equals, Backspace,
    // Top letter row.
    Tab, Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Backslash,
    // Home row.
    CapsLock, A, S, D, F, G, H, J, K, L, Semicolon, Quote, Enter,
    // Bottom row; Intl102 is the 102nd key (between left Shift and Z on European keyboards).
    LeftShift, Intl102, Z, X, C, V, B, N, M, Comma, Period, Slash, RightShift,
    // Space row.
    LeftCtrl, LeftAlt, Space, RightAlt, RightCtrl,
    // The grey editing and cursor keys.
    Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
    // Keypad.
    NumLock, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadPeriod,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
};

inline constexpr size_t PcKeyCount = size_t(PcKey::Keypad9) + 1;

// One key's make code: an optional 0xE0 prefix and the code byte. Print Screen and Pause are
// listed with the code a BIOS recognises them by (E0 37 and E1 1D 45); appendScanCodes() sends
// their full sequences.
struct KeyScanCode {
    PcKey key;
    uint8_t prefix;  // 0 or 0xE0 (0xE1 for Pause)
    uint8_t code;
    std::string_view name;
};

inline constexpr uint8_t ExtendedPrefix = 0xE0;
inline constexpr uint8_t PausePrefix = 0xE1;
inline constexpr uint8_t BreakBit = 0x80;

inline constexpr std::array<KeyScanCode, PcKeyCount> KeyScanCodes{{
    {PcKey::Escape, 0, 0x01, "Esc"},
    {PcKey::F1, 0, 0x3B, "F1"},
    {PcKey::F2, 0, 0x3C, "F2"},
    {PcKey::F3, 0, 0x3D, "F3"},
    {PcKey::F4, 0, 0x3E, "F4"},
    {PcKey::F5, 0, 0x3F, "F5"},
    {PcKey::F6, 0, 0x40, "F6"},
    {PcKey::F7, 0, 0x41, "F7"},
    {PcKey::F8, 0, 0x42, "F8"},
    {PcKey::F9, 0, 0x43, "F9"},
    {PcKey::F10, 0, 0x44, "F10"},
    {PcKey::F11, 0, 0x57, "F11"},
    {PcKey::F12, 0, 0x58, "F12"},
    {PcKey::PrintScreen, ExtendedPrefix, 0x37, "PrintScreen"},
    {PcKey::ScrollLock, 0, 0x46, "ScrollLock"},
    {PcKey::Pause, PausePrefix, 0x1D, "Pause"},
    {PcKey::Backquote, 0, 0x29, "`"},
    {PcKey::Digit1, 0, 0x02, "1"},
    {PcKey::Digit2, 0, 0x03, "2"},
    {PcKey::Digit3, 0, 0x04, "3"},
    {PcKey::Digit4, 0, 0x05, "4"},
    {PcKey::Digit5, 0, 0x06, "5"},
    {PcKey::Digit6, 0, 0x07, "6"},
    {PcKey::Digit7, 0, 0x08, "7"},
    {PcKey::Digit8, 0, 0x09, "8"},
    {PcKey::Digit9, 0, 0x0A, "9"},
    {PcKey::Digit0, 0, 0x0B, "0"},
    {PcKey::Minus, 0, 0x0C, "-"},
    {PcKey::Equals, 0, 0x0D, "="},
    {PcKey::Backspace, 0, 0x0E, "Backspace"},
    {PcKey::Tab, 0, 0x0F, "Tab"},
    {PcKey::Q, 0, 0x10, "Q"},
    {PcKey::W, 0, 0x11, "W"},
    {PcKey::E, 0, 0x12, "E"},
    {PcKey::R, 0, 0x13, "R"},
    {PcKey::T, 0, 0x14, "T"},
    {PcKey::Y, 0, 0x15, "Y"},
    {PcKey::U, 0, 0x16, "U"},
    {PcKey::I, 0, 0x17, "I"},
    {PcKey::O, 0, 0x18, "O"},
    {PcKey::P, 0, 0x19, "P"},
    {PcKey::LeftBracket, 0, 0x1A, "["},
    {PcKey::RightBracket, 0, 0x1B, "]"},
    {PcKey::Backslash, 0, 0x2B, "\\"},
    {PcKey::CapsLock, 0, 0x3A, "CapsLock"},
    {PcKey::A, 0, 0x1E, "A"},
    {PcKey::S, 0, 0x1F, "S"},
    {PcKey::D, 0, 0x20, "D"},
    {PcKey::F, 0, 0x21, "F"},
    {PcKey::G, 0, 0x22, "G"},
    {PcKey::H, 0, 0x23, "H"},
    {PcKey::J, 0, 0x24, "J"},
    {PcKey::K, 0, 0x25, "K"},
    {PcKey::L, 0, 0x26, "L"},
    {PcKey::Semicolon, 0, 0x27, ";"},
    {PcKey::Quote, 0, 0x28, "'"},
    {PcKey::Enter, 0, 0x1C, "Enter"},
    {PcKey::LeftShift, 0, 0x2A, "LeftShift"},
    {PcKey::Intl102, 0, 0x56, "Intl102"},
    {PcKey::Z, 0, 0x2C, "Z"},
    {PcKey::X, 0, 0x2D, "X"},
    {PcKey::C, 0, 0x2E, "C"},
    {PcKey::V, 0, 0x2F, "V"},
    {PcKey::B, 0, 0x30, "B"},
    {PcKey::N, 0, 0x31, "N"},
    {PcKey::M, 0, 0x32, "M"},
    {PcKey::Comma, 0, 0x33, ","},
    {PcKey::Period, 0, 0x34, "."},
    {PcKey::Slash, 0, 0x35, "/"},
    {PcKey::RightShift, 0, 0x36, "RightShift"},
    {PcKey::LeftCtrl, 0, 0x1D, "LeftCtrl"},
    {PcKey::LeftAlt, 0, 0x38, "LeftAlt"},
    {PcKey::Space, 0, 0x39, "Space"},
    {PcKey::RightAlt, ExtendedPrefix, 0x38, "RightAlt"},
    {PcKey::RightCtrl, ExtendedPrefix, 0x1D, "RightCtrl"},
    {PcKey::Insert, ExtendedPrefix, 0x52, "Insert"},
    {PcKey::Delete, ExtendedPrefix, 0x53, "Delete"},
    {PcKey::Home, ExtendedPrefix, 0x47, "Home"},
    {PcKey::End, ExtendedPrefix, 0x4F, "End"},
    {PcKey::PageUp, ExtendedPrefix, 0x49, "PageUp"},
    {PcKey::PageDown, ExtendedPrefix, 0x51, "PageDown"},
    {PcKey::Up, ExtendedPrefix, 0x48, "Up"},
    {PcKey::Down, ExtendedPrefix, 0x50, "Down"},
    {PcKey::Left, ExtendedPrefix, 0x4B, "Left"},
    {PcKey::Right, ExtendedPrefix, 0x4D, "Right"},
    {PcKey::NumLock, 0, 0x45, "NumLock"},
    {PcKey::KeypadDivide, ExtendedPrefix, 0x35, "Keypad/"},
    {PcKey::KeypadMultiply, 0, 0x37, "Keypad*"},
    {PcKey::KeypadMinus, 0, 0x4A, "Keypad-"},
    {PcKey::KeypadPlus, 0, 0x4E, "Keypad+"},
    {PcKey::KeypadEnter, ExtendedPrefix, 0x1C, "KeypadEnter"},
    {PcKey::KeypadPeriod, 0, 0x53, "Keypad."},
    {PcKey::Keypad0, 0, 0x52, "Keypad0"},
    {PcKey::Keypad1, 0, 0x4F, "Keypad1"},
    {PcKey::Keypad2, 0, 0x50, "Keypad2"},
    {PcKey::Keypad3, 0, 0x51, "Keypad3"},
    {PcKey::Keypad4, 0, 0x4B, "Keypad4"},
    {PcKey::Keypad5, 0, 0x4C, "Keypad5"},
    {PcKey::Keypad6, 0, 0x4D, "Keypad6"},
    {PcKey::Keypad7, 0, 0x47, "Keypad7"},
    {PcKey::Keypad8, 0, 0x48, "Keypad8"},
    {PcKey::Keypad9, 0, 0x49, "Keypad9"},
}};

static_assert(KeyScanCodes.size() == PcKeyCount);

// Every row sits at its key's index, so a key looks up its row directly.
inline constexpr bool keyTableInOrder() {
    for (size_t i = 0; i < KeyScanCodes.size(); ++i)
        if (size_t(KeyScanCodes[i].key) != i) return false;
    return true;
}
static_assert(keyTableInOrder(), "KeyScanCodes rows must follow the order of PcKey");

inline constexpr const KeyScanCode& scanCodeOf(PcKey key) { return KeyScanCodes[size_t(key)]; }
inline constexpr std::string_view keyName(PcKey key) { return scanCodeOf(key).name; }

// Appends the bytes the keyboard sends when `key` goes down (`pressed`) or comes up.
void appendScanCodes(PcKey key, bool pressed, std::vector<uint8_t>& out);

// Modifier keys held around a key stroke (the left-hand ones are used; AltGr is the right Alt
// key, which a national keyboard layout uses for its third character of a key).
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altGr = false;
};

// The bytes of one key stroke: the modifiers go down, the key goes down and up, the modifiers
// come up in reverse order. With the modifiers held, Print Screen and Pause send what the
// keyboard sends then: Alt + Print Screen is SysRq (54 D4), Shift or Ctrl + Print Screen is
// E0 37 E0 B7, Ctrl + Pause is Break (E0 46 E0 C6).
void appendKeyStroke(PcKey key, Modifiers modifiers, std::vector<uint8_t>& out);

// Queues one key stroke at the keyboard controller (for scripts and tests).
void typeKey(KeyboardController& keyboard, PcKey key, Modifiers modifiers = {});

// The key (and whether Shift is needed) that types a printable ASCII character on the US
// layout; none for other characters.
struct CharacterKey {
    PcKey key;
    bool shift;
};
std::optional<CharacterKey> keyForCharacter(char c);

// The key strokes that type `text`: printable ASCII, '\n' or '\r' as Enter, '\t' as Tab, '\b'
// as Backspace, '\x1b' as Esc. False (and nothing appended or queued) if a character has no key.
bool appendText(std::string_view text, std::vector<uint8_t>& out);
bool typeText(KeyboardController& keyboard, std::string_view text);

}  // namespace pc
