#include "platform/host/terminal/key_sequences.h"

#include <algorithm>
#include <iterator>

namespace host::terminal {

namespace {

using pc::PcKey;

// One row of a table: what the terminal sends (a final letter, a number, a byte) and the key.
template <typename Code>
struct Row {
    Code code;
    // Fields a row leaves out take SequenceKey's defaults, so {PcKey::Up} means no implied
    // modifiers and KeypadUse::Either.
    SequenceKey key;
};

using LetterRow = Row<char>;
using NumberRow = Row<int>;
using ByteRow = Row<uint8_t>;
using KittyRow = Row<uint32_t>;

// Scans from the top, so the first row with a given code wins. Code is deduced from the table and
// from the argument alike, and the two must agree: looking an int up in a table of char does not
// compile.
template <typename Code, size_t N>
std::optional<SequenceKey> find(const Row<Code> (&table)[N], Code code) {
    const auto* row =
        std::find_if(std::begin(table), std::end(table), [code](const auto& r) { return r.code == code; });
    if (row == std::end(table)) return std::nullopt;
    return row->key;
}

// Holds only what the final letter says; modifiers sent as a parameter are not seen here. A device
// attributes answer also ends in 'c' and would come out as Shift+Right, so it must be told apart
// before this lookup.
constexpr LetterRow CsiLetters[] = {
    {'A', {PcKey::Up}},
    {'B', {PcKey::Down}},
    {'C', {PcKey::Right}},
    {'D', {PcKey::Left}},
    {'H', {PcKey::Home}},
    {'F', {PcKey::End}},
    {'E', {PcKey::Keypad5, 0, KeypadUse::Cursor}},  // the keypad's centre without Num Lock
    {'P', {PcKey::F1}},
    {'Q', {PcKey::F2}},
    {'R', {PcKey::F3}},  // xterm before CSI 13~ (never a cursor report: none is asked for)
    {'S', {PcKey::F4}},
    {'Z', {PcKey::Tab, ShiftBit}},
    {'a', {PcKey::Up, ShiftBit}},  // rxvt
    {'b', {PcKey::Down, ShiftBit}},
    {'c', {PcKey::Right, ShiftBit}},
    {'d', {PcKey::Left, ShiftBit}},
};

// The lower-case arrows carry Ctrl here but Shift in CsiLetters, so the two tables cannot be
// merged. Keypad digits and the period are marked Digit so that the scan code encoder can add
// Shift when the PC's Num Lock is off; keys with a single function stay Either.
constexpr LetterRow Ss3Letters[] = {
    {'A', {PcKey::Up}},
    {'B', {PcKey::Down}},
    {'C', {PcKey::Right}},
    {'D', {PcKey::Left}},
    {'H', {PcKey::Home}},
    {'F', {PcKey::End}},
    {'E', {PcKey::Keypad5, 0, KeypadUse::Cursor}},
    {'P', {PcKey::F1}},
    {'Q', {PcKey::F2}},
    {'R', {PcKey::F3}},
    {'S', {PcKey::F4}},
    {'a', {PcKey::Up, CtrlBit}},  // rxvt
    {'b', {PcKey::Down, CtrlBit}},
    {'c', {PcKey::Right, CtrlBit}},
    {'d', {PcKey::Left, CtrlBit}},
    // The application keypad.
    {'p', {PcKey::Keypad0, 0, KeypadUse::Digit}},
    {'q', {PcKey::Keypad1, 0, KeypadUse::Digit}},
    {'r', {PcKey::Keypad2, 0, KeypadUse::Digit}},
    {'s', {PcKey::Keypad3, 0, KeypadUse::Digit}},
    {'t', {PcKey::Keypad4, 0, KeypadUse::Digit}},
    {'u', {PcKey::Keypad5, 0, KeypadUse::Digit}},
    {'v', {PcKey::Keypad6, 0, KeypadUse::Digit}},
    {'w', {PcKey::Keypad7, 0, KeypadUse::Digit}},
    {'x', {PcKey::Keypad8, 0, KeypadUse::Digit}},
    {'y', {PcKey::Keypad9, 0, KeypadUse::Digit}},
    {'n', {PcKey::KeypadPeriod, 0, KeypadUse::Digit}},
    {'M', {PcKey::KeypadEnter}},
    {'j', {PcKey::KeypadMultiply}},
    {'k', {PcKey::KeypadPlus}},
    {'l', {PcKey::KeypadPlus}},  // the VT220 keypad's comma sits where the PC has its plus
    {'m', {PcKey::KeypadMinus}},
    {'o', {PcKey::KeypadDivide}},
    {'X', {PcKey::Equals}},      // keypad equals: the PC has none
    {'I', {PcKey::Tab}},         // keypad tab
    {' ', {PcKey::Space}},       // keypad space
};

// The Linux console's application keypad, where the others have their F1-F4.
constexpr LetterRow LinuxConsoleSs3Letters[] = {
    {'P', {PcKey::NumLock}},
    {'Q', {PcKey::KeypadDivide}},
    {'R', {PcKey::KeypadMultiply}},
    {'S', {PcKey::KeypadMinus}},
};

// Several numbers may share a key, as 1 and 7 do for Home, but each number needs a single row. The
// numbering has gaps: 9, 10, 16 and 22 appear in no table and give nullopt.
constexpr NumberRow TildeNumbers[] = {
    {1, {PcKey::Home}},  // VT220 Find
    {2, {PcKey::Insert}},
    {3, {PcKey::Delete}},
    {4, {PcKey::End}},   // VT220 Select
    {5, {PcKey::PageUp}},
    {6, {PcKey::PageDown}},
    {7, {PcKey::Home}},  // rxvt
    {8, {PcKey::End}},   // rxvt
    {11, {PcKey::F1}},
    {12, {PcKey::F2}},
    {13, {PcKey::F3}},
    {14, {PcKey::F4}},
    {15, {PcKey::F5}},
    {17, {PcKey::F6}},
    {18, {PcKey::F7}},
    {19, {PcKey::F8}},
    {20, {PcKey::F9}},
    {21, {PcKey::F10}},
    {23, {PcKey::F11}},  // also rxvt's Shift+F1: F11 wins, as everywhere else
    {24, {PcKey::F12}},  // also rxvt's Shift+F2
};

// F13-F20 (CSI 25~ .. 34~): a VT220 and rxvt send them for Shift+F3 .. Shift+F10 ...
constexpr NumberRow Vt220ShiftedFunctionKeys[] = {
    {25, {PcKey::F3, ShiftBit}}, {26, {PcKey::F4, ShiftBit}}, {28, {PcKey::F5, ShiftBit}},
    {29, {PcKey::F6, ShiftBit}}, {31, {PcKey::F7, ShiftBit}}, {32, {PcKey::F8, ShiftBit}},
    {33, {PcKey::F9, ShiftBit}}, {34, {PcKey::F10, ShiftBit}},
};
// ... and the Linux console for Shift+F1 .. Shift+F8.
constexpr NumberRow LinuxShiftedFunctionKeys[] = {
    {25, {PcKey::F1, ShiftBit}}, {26, {PcKey::F2, ShiftBit}}, {28, {PcKey::F3, ShiftBit}},
    {29, {PcKey::F4, ShiftBit}}, {31, {PcKey::F5, ShiftBit}}, {32, {PcKey::F6, ShiftBit}},
    {33, {PcKey::F7, ShiftBit}}, {34, {PcKey::F8, ShiftBit}},
};

// 'A' is F1 here but Up in CsiLetters, so the caller has to recognise the extra '[' of the Linux
// console before choosing the lookup.
constexpr LetterRow LinuxConsoleLetters[] = {
    {'A', {PcKey::F1}}, {'B', {PcKey::F2}}, {'C', {PcKey::F3}}, {'D', {PcKey::F4}}, {'E', {PcKey::F5}},
};

// The control bytes that are not Ctrl with a letter.
constexpr ByteRow ControlBytes[] = {
    {0x00, {PcKey::Space, CtrlBit}},  // Ctrl+Space (also Ctrl+@, Ctrl+2)
    {0x08, {PcKey::Backspace}},       // Backspace as some terminals send it (also Ctrl+H)
    {0x09, {PcKey::Tab}},
    {0x0D, {PcKey::Enter}},
    {0x1B, {PcKey::Escape}},
    {0x1C, {PcKey::Backslash, CtrlBit}},
    {0x1D, {PcKey::RightBracket, CtrlBit}},
    {0x1E, {PcKey::Digit6, CtrlBit}},  // Ctrl+^
    {0x1F, {PcKey::Minus, CtrlBit}},   // Ctrl+_
    {0x7F, {PcKey::Backspace}},
};

using CharacterRow = Row<char32_t>;

constexpr CharacterRow NationalCharacters[] = {
    {U'{', {PcKey::Digit7, AltGrBit}},
    {U'[', {PcKey::Digit8, AltGrBit}},
    {U']', {PcKey::Digit9, AltGrBit}},
    {U'}', {PcKey::Digit0, AltGrBit}},
    {U'\u00A7', {PcKey::Backquote}},  // section sign: Swedish, Finnish; Danish and Norwegian with Shift
    {U'\u00BD', {PcKey::Backquote}},  // one half: Danish; Swedish with Shift
    {U'\u00B0', {PcKey::Backquote}},  // degree sign: German with Shift
    {U'\u00AC', {PcKey::Backquote}},  // not sign: British with Shift
};

constexpr KittyRow KittyKeys[] = {
    {27, {PcKey::Escape}},
    {13, {PcKey::Enter}},
    {9, {PcKey::Tab}},
    {127, {PcKey::Backspace}},
    {8, {PcKey::Backspace}},
    {57358, {PcKey::CapsLock}},
    {57359, {PcKey::ScrollLock}},
    {57360, {PcKey::NumLock}},
    {57361, {PcKey::PrintScreen}},
    {57362, {PcKey::Pause}},
    {57399, {PcKey::Keypad0, 0, KeypadUse::Digit}},
    {57400, {PcKey::Keypad1, 0, KeypadUse::Digit}},
    {57401, {PcKey::Keypad2, 0, KeypadUse::Digit}},
    {57402, {PcKey::Keypad3, 0, KeypadUse::Digit}},
    {57403, {PcKey::Keypad4, 0, KeypadUse::Digit}},
    {57404, {PcKey::Keypad5, 0, KeypadUse::Digit}},
    {57405, {PcKey::Keypad6, 0, KeypadUse::Digit}},
    {57406, {PcKey::Keypad7, 0, KeypadUse::Digit}},
    {57407, {PcKey::Keypad8, 0, KeypadUse::Digit}},
    {57408, {PcKey::Keypad9, 0, KeypadUse::Digit}},
    {57409, {PcKey::KeypadPeriod, 0, KeypadUse::Digit}},
    {57410, {PcKey::KeypadDivide}},
    {57411, {PcKey::KeypadMultiply}},
    {57412, {PcKey::KeypadMinus}},
    {57413, {PcKey::KeypadPlus}},
    {57414, {PcKey::KeypadEnter}},
    {57415, {PcKey::Equals}},
    {57416, {PcKey::KeypadPlus}},  // keypad separator
    {57417, {PcKey::Keypad4, 0, KeypadUse::Cursor}},
    {57418, {PcKey::Keypad6, 0, KeypadUse::Cursor}},
    {57419, {PcKey::Keypad8, 0, KeypadUse::Cursor}},
    {57420, {PcKey::Keypad2, 0, KeypadUse::Cursor}},
    {57421, {PcKey::Keypad9, 0, KeypadUse::Cursor}},
    {57422, {PcKey::Keypad3, 0, KeypadUse::Cursor}},
    {57423, {PcKey::Keypad7, 0, KeypadUse::Cursor}},
    {57424, {PcKey::Keypad1, 0, KeypadUse::Cursor}},
    {57425, {PcKey::Keypad0, 0, KeypadUse::Cursor}},
    {57426, {PcKey::KeypadPeriod, 0, KeypadUse::Cursor}},
    {57427, {PcKey::Keypad5, 0, KeypadUse::Cursor}},
    {57441, {PcKey::LeftShift}},
    {57442, {PcKey::LeftCtrl}},
    {57443, {PcKey::LeftAlt}},
    {57447, {PcKey::RightShift}},
    {57448, {PcKey::RightCtrl}},
    {57449, {PcKey::RightAlt}},
};

}  // namespace

std::optional<SequenceKey> csiLetterKey(char final) {
    return find(CsiLetters, final);
}

std::optional<SequenceKey> ss3Key(const TerminalProfile& profile, char final) {
    if (profile.linuxConsole)
        if (auto key = find(LinuxConsoleSs3Letters, final)) return key;
    return find(Ss3Letters, final);
}

std::optional<SequenceKey> tildeKey(const TerminalProfile& profile, int number) {
    // The numbers all terminals agree on come first; only the rest depends on the profile. Number
    // 25 is Shift+F1 on the Linux console and Shift+F3 elsewhere.
    if (auto key = find(TildeNumbers, number)) return key;
    return profile.linuxConsole ? find(LinuxShiftedFunctionKeys, number) : find(Vt220ShiftedFunctionKeys, number);
}

std::optional<SequenceKey> linuxConsoleKey(char final) {
    return find(LinuxConsoleLetters, final);
}

std::optional<SequenceKey> controlByteKey(uint8_t byte) {
    if (auto key = find(ControlBytes, byte)) return key;
    // The rest of 0x01-0x1A: Ctrl with the letter.
    if (byte >= 0x01 && byte <= 0x1A) {
        // Byte 0x03 gives 'a' + 2, which is 'c', hence Ctrl+C. The result is used without a check,
        // so this relies on pc::keyForCharacter having a key for every lower-case letter that gets
        // here.
        auto letter = pc::keyForCharacter(char('a' + byte - 1));
        return SequenceKey{letter->key, CtrlBit};
    }
    // The table and the letter range cover 0x00-0x1F and 0x7F between them, so only 0x20-0x7E and
    // bytes from 0x80 up end here.
    return std::nullopt;
}

std::optional<SequenceKey> characterKey(char32_t c) {
    // The range is checked before the cast to char, which would otherwise cut a large code point
    // down to its low byte: U+0141 would be taken for 'A' (0x41).
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    auto key = pc::keyForCharacter(char(c));
    if (!key) return std::nullopt;
    // The cast keeps the conditional a uint8_t; with a plain 0 it would be an int, which the
    // braces refuse to narrow.
    return SequenceKey{key->key, key->shift ? ShiftBit : uint8_t(0)};
}

std::optional<SequenceKey> nationalCharacterKey(char32_t c) {
    return find(NationalCharacters, c);
}

std::optional<SequenceKey> typedCharacterKey(char32_t c) {
    if (auto key = nationalCharacterKey(c)) return key;
    return characterKey(c);
}

std::optional<SequenceKey> kittyKey(uint32_t number) {
    // The table's numbers all lie outside 0x20-0x7E, so it hides no printable character. Number 97
    // is not in it and goes on to characterKey() as 'a'; a number neither knows gives nullopt.
    if (auto key = find(KittyKeys, number)) return key;
    return characterKey(char32_t(number));
}

}  // namespace host::terminal
