#pragma once
// How the keyboard interrupt turns a make code (PC scan code set 1) into the key it stores in
// the keyboard buffer: a 16-bit key code with the ASCII code in the low byte and the scan code
// in the high byte, as a PC/AT BIOS with an enhanced (101/102-key) keyboard stores them.
//
// One row per scan code gives the key code for each state of the modifiers; the first that
// applies wins: Alt held, Ctrl held, Shift held (for letters Shift xor Caps Lock, for the
// keypad's dual keys Shift xor Num Lock), none. NoKey: that combination stores nothing.
// The keys that the enhanced keyboard sends with the 0xE0 prefix (the grey cursor and editing
// keys, keypad Enter and keypad /) have a table of their own; they store ASCII 0xE0 (or, for
// keypad Enter and /, scan 0xE0) so that a program can tell them from the keypad's.
//
// The shift, Ctrl, Alt and lock keys change the flags instead (keyboard_interrupt.cpp), and
// Alt with a keypad digit goes into the Alt-keypad accumulator.

#include <array>
#include <cstddef>
#include <cstdint>

namespace bios {

using KeyCode = uint16_t;  // scan code << 8 | ASCII code
inline constexpr KeyCode NoKey = 0xFFFF;

constexpr uint8_t asciiOf(KeyCode key) { return uint8_t(key); }
constexpr uint8_t scanOf(KeyCode key) { return uint8_t(key >> 8); }
constexpr KeyCode keyCode(uint8_t scan, uint8_t ascii) { return KeyCode(scan << 8 | ascii); }

enum class KeyKind : uint8_t {
    Other,   // a modifier or lock key, or no key: handled apart or ignored
    Plain,   // Shift selects the shift column
    Letter,  // Shift xor Caps Lock selects the shift column
    Keypad,  // Shift xor Num Lock selects the shift column (the digit); Alt + digit accumulates
};

struct KeyTranslation {
    uint8_t scan;
    KeyKind kind;
    KeyCode normal, shift, ctrl, alt;
};

namespace keys {
constexpr KeyKind O = KeyKind::Other, P = KeyKind::Plain, L = KeyKind::Letter, K = KeyKind::Keypad;
}  // namespace keys

// Make codes 0x00 to 0x58 without a prefix.
inline constexpr size_t KeyTableSize = 0x59;
inline constexpr std::array<KeyTranslation, KeyTableSize> KeyTable = [] {
    using namespace keys;
    return std::array<KeyTranslation, KeyTableSize>{{
        // scan kind normal  shift   ctrl    alt
        {0x00, O, NoKey,  NoKey,  NoKey,  NoKey},
        {0x01, P, 0x011B, 0x011B, 0x011B, 0x0100},  // Esc
        {0x02, P, 0x0231, 0x0221, NoKey,  0x7800},  // 1 !
        {0x03, P, 0x0332, 0x0340, 0x0300, 0x7900},  // 2 @  (Ctrl: NUL)
        {0x04, P, 0x0433, 0x0423, NoKey,  0x7A00},  // 3 #
        {0x05, P, 0x0534, 0x0524, NoKey,  0x7B00},  // 4 $
        {0x06, P, 0x0635, 0x0625, NoKey,  0x7C00},  // 5 %
        {0x07, P, 0x0736, 0x075E, 0x071E, 0x7D00},  // 6 ^  (Ctrl: RS)
        {0x08, P, 0x0837, 0x0826, NoKey,  0x7E00},  // 7 &
        {0x09, P, 0x0938, 0x092A, NoKey,  0x7F00},  // 8 *
        {0x0A, P, 0x0A39, 0x0A28, NoKey,  0x8000},  // 9 (
        {0x0B, P, 0x0B30, 0x0B29, NoKey,  0x8100},  // 0 )
        {0x0C, P, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // - _  (Ctrl: US)
        {0x0D, P, 0x0D3D, 0x0D2B, NoKey,  0x8300},  // = +
        {0x0E, P, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
        {0x0F, P, 0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
        {0x10, L, 0x1071, 0x1051, 0x1011, 0x1000},  // Q
        {0x11, L, 0x1177, 0x1157, 0x1117, 0x1100},  // W
        {0x12, L, 0x1265, 0x1245, 0x1205, 0x1200},  // E
        {0x13, L, 0x1372, 0x1352, 0x1312, 0x1300},  // R
        {0x14, L, 0x1474, 0x1454, 0x1414, 0x1400},  // T
        {0x15, L, 0x1579, 0x1559, 0x1519, 0x1500},  // Y
        {0x16, L, 0x1675, 0x1655, 0x1615, 0x1600},  // U
        {0x17, L, 0x1769, 0x1749, 0x1709, 0x1700},  // I
        {0x18, L, 0x186F, 0x184F, 0x180F, 0x1800},  // O
        {0x19, L, 0x1970, 0x1950, 0x1910, 0x1900},  // P
        {0x1A, P, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},  // [ {
        {0x1B, P, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},  // ] }
        {0x1C, P, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
        {0x1D, O, NoKey,  NoKey,  NoKey,  NoKey},      // left Ctrl
        {0x1E, L, 0x1E61, 0x1E41, 0x1E01, 0x1E00},  // A
        {0x1F, L, 0x1F73, 0x1F53, 0x1F13, 0x1F00},  // S
        {0x20, L, 0x2064, 0x2044, 0x2004, 0x2000},  // D
        {0x21, L, 0x2166, 0x2146, 0x2106, 0x2100},  // F
        {0x22, L, 0x2267, 0x2247, 0x2207, 0x2200},  // G
        {0x23, L, 0x2368, 0x2348, 0x2308, 0x2300},  // H
        {0x24, L, 0x246A, 0x244A, 0x240A, 0x2400},  // J
        {0x25, L, 0x256B, 0x254B, 0x250B, 0x2500},  // K
        {0x26, L, 0x266C, 0x264C, 0x260C, 0x2600},  // L
        {0x27, P, 0x273B, 0x273A, NoKey,  0x2700},  // ; :
        {0x28, P, 0x2827, 0x2822, NoKey,  0x2800},  // ' "
        {0x29, P, 0x2960, 0x297E, NoKey,  0x2900},  // ` ~
        {0x2A, O, NoKey,  NoKey,  NoKey,  NoKey},      // left Shift
        {0x2B, P, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},  // \ |
        {0x2C, L, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},  // Z
        {0x2D, L, 0x2D78, 0x2D58, 0x2D18, 0x2D00},  // X
        {0x2E, L, 0x2E63, 0x2E43, 0x2E03, 0x2E00},  // C
        {0x2F, L, 0x2F76, 0x2F56, 0x2F16, 0x2F00},  // V
        {0x30, L, 0x3062, 0x3042, 0x3002, 0x3000},  // B
        {0x31, L, 0x316E, 0x314E, 0x310E, 0x3100},  // N
        {0x32, L, 0x326D, 0x324D, 0x320D, 0x3200},  // M
        {0x33, P, 0x332C, 0x333C, NoKey,  0x3300},  // , <
        {0x34, P, 0x342E, 0x343E, NoKey,  0x3400},  // . >
        {0x35, P, 0x352F, 0x353F, NoKey,  0x3500},  // / ?
        {0x36, O, NoKey,  NoKey,  NoKey,  NoKey},      // right Shift
        {0x37, P, 0x372A, 0x372A, 0x9600, 0x3700},  // keypad *
        {0x38, O, NoKey,  NoKey,  NoKey,  NoKey},      // left Alt
        {0x39, P, 0x3920, 0x3920, 0x3920, 0x3920},  // Space
        {0x3A, O, NoKey,  NoKey,  NoKey,  NoKey},      // Caps Lock
        {0x3B, P, 0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
        {0x3C, P, 0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
        {0x3D, P, 0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
        {0x3E, P, 0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
        {0x3F, P, 0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
        {0x40, P, 0x4000, 0x5900, 0x6300, 0x6D00},  // F6
        {0x41, P, 0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
        {0x42, P, 0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
        {0x43, P, 0x4300, 0x5C00, 0x6600, 0x7000},  // F9
        {0x44, P, 0x4400, 0x5D00, 0x6700, 0x7100},  // F10
        {0x45, O, NoKey,  NoKey,  NoKey,  NoKey},      // Num Lock
        {0x46, O, NoKey,  NoKey,  NoKey,  NoKey},      // Scroll Lock (Ctrl: Break)
        {0x47, K, 0x4700, 0x4737, 0x7700, NoKey},      // keypad 7 Home
        {0x48, K, 0x4800, 0x4838, 0x8D00, NoKey},      // keypad 8 Up
        {0x49, K, 0x4900, 0x4939, 0x8400, NoKey},      // keypad 9 PgUp
        {0x4A, P, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // keypad -
        {0x4B, K, 0x4B00, 0x4B34, 0x7300, NoKey},      // keypad 4 Left
        {0x4C, K, 0x4C00, 0x4C35, 0x8F00, NoKey},      // keypad 5
        {0x4D, K, 0x4D00, 0x4D36, 0x7400, NoKey},      // keypad 6 Right
        {0x4E, P, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // keypad +
        {0x4F, K, 0x4F00, 0x4F31, 0x7500, NoKey},      // keypad 1 End
        {0x50, K, 0x5000, 0x5032, 0x9100, NoKey},      // keypad 2 Down
        {0x51, K, 0x5100, 0x5133, 0x7600, NoKey},      // keypad 3 PgDn
        {0x52, K, 0x5200, 0x5230, 0x9200, NoKey},      // keypad 0 Ins
        {0x53, K, 0x5300, 0x532E, 0x9300, NoKey},      // keypad . Del
        {0x54, O, NoKey,  NoKey,  NoKey,  NoKey},      // SysRq (Alt + Print Screen)
        {0x55, O, NoKey,  NoKey,  NoKey,  NoKey},
        {0x56, P, 0x565C, 0x567C, NoKey,  NoKey},      // the 102nd key, as \ |
        {0x57, P, 0x8500, 0x8700, 0x8900, 0x8B00},  // F11
        {0x58, P, 0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    }};
}();

// Make codes after the 0xE0 prefix. Other codes after 0xE0 are translated as without it.
inline constexpr size_t ExtendedKeyTableSize = 12;
inline constexpr std::array<KeyTranslation, ExtendedKeyTableSize> ExtendedKeyTable = [] {
    using namespace keys;
    return std::array<KeyTranslation, ExtendedKeyTableSize>{{
        // scan kind normal  shift   ctrl    alt
        {0x1C, P, 0xE00D, 0xE00D, 0xE00A, 0xA600},  // keypad Enter
        {0x35, P, 0xE02F, 0xE02F, 0x9500, 0xA400},  // keypad /
        {0x47, P, 0x47E0, 0x47E0, 0x77E0, 0x9700},  // Home
        {0x48, P, 0x48E0, 0x48E0, 0x8DE0, 0x9800},  // Up
        {0x49, P, 0x49E0, 0x49E0, 0x84E0, 0x9900},  // PgUp
        {0x4B, P, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // Left
        {0x4D, P, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // Right
        {0x4F, P, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // End
        {0x50, P, 0x50E0, 0x50E0, 0x91E0, 0xA000},  // Down
        {0x51, P, 0x51E0, 0x51E0, 0x76E0, 0xA100},  // PgDn
        {0x52, P, 0x52E0, 0x52E0, 0x92E0, 0xA200},  // Ins
        {0x53, P, 0x53E0, 0x53E0, 0x93E0, 0xA300},  // Del
    }};
}();

// The AltGr layer, as a national keyboard driver adds it: with the right Alt key held (and
// neither the left Alt nor Ctrl), these keys of the digit row store the characters that the
// German and Nordic layouts put there, with the digit key's scan code. Shift changes nothing.
// With any other key the right Alt acts as Alt, as on a US keyboard.
struct AltGrTranslation {
    uint8_t scan;
    KeyCode key;
};

inline constexpr std::array<AltGrTranslation, 4> AltGrTable{{
    {0x08, 0x087B},  // 7 {
    {0x09, 0x095B},  // 8 [
    {0x0A, 0x0A5D},  // 9 ]
    {0x0B, 0x0B7D},  // 0 }
}};

// The key AltGr with this make code (without a prefix) stores, or NoKey.
constexpr KeyCode altGrKey(uint8_t scan) {
    for (const AltGrTranslation& row : AltGrTable)
        if (row.scan == scan) return row.key;
    return NoKey;
}

namespace detail {
constexpr bool rowsFollowScanCodes() {
    for (size_t i = 0; i < KeyTable.size(); ++i)
        if (KeyTable[i].scan != i) return false;
    return true;
}
}  // namespace detail
static_assert(detail::rowsFollowScanCodes(), "KeyTable rows must follow the scan codes");

// The row for a make code (without its break bit), or null when the table has none.
constexpr const KeyTranslation* findTranslation(uint8_t scan, bool extended) {
    if (extended)
        for (const KeyTranslation& row : ExtendedKeyTable)
            if (row.scan == scan) return &row;
    return scan < KeyTable.size() ? &KeyTable[scan] : nullptr;
}

}  // namespace bios
