/*
 * Keys and text are turned into the bytes a PC keyboard would send, and the type functions queue
 * those bytes on the keyboard controller. Text goes character by character through the US layout
 * to a key and a shift state, then through appendKeyStroke(), which wraps the key in its
 * modifiers. Print Screen and Pause take paths of their own because their codes don't follow the
 * pattern of one code with an optional prefix.
 */
#include "platform/pc/pc_keys.h"

#include "platform/pc/keyboard_controller.h"

namespace pc {

namespace {

// The printable characters of the US layout: the key, its plain and its shifted character.
struct LayoutRow {
    PcKey key;
    char plain;
    char shifted;
};

// Searched from the top, plain character before shifted, so the space, which is the same in both
// columns, is found without shift.
constexpr LayoutRow UsLayout[] = {
    {PcKey::Backquote, '`', '~'},    {PcKey::Digit1, '1', '!'},       {PcKey::Digit2, '2', '@'},
    {PcKey::Digit3, '3', '#'},       {PcKey::Digit4, '4', '$'},       {PcKey::Digit5, '5', '%'},
    {PcKey::Digit6, '6', '^'},       {PcKey::Digit7, '7', '&'},       {PcKey::Digit8, '8', '*'},
    {PcKey::Digit9, '9', '('},       {PcKey::Digit0, '0', ')'},       {PcKey::Minus, '-', '_'},
    {PcKey::Equals, '=', '+'},       {PcKey::Q, 'q', 'Q'},            {PcKey::W, 'w', 'W'},
    {PcKey::E, 'e', 'E'},            {PcKey::R, 'r', 'R'},            {PcKey::T, 't', 'T'},
    {PcKey::Y, 'y', 'Y'},            {PcKey::U, 'u', 'U'},            {PcKey::I, 'i', 'I'},
    {PcKey::O, 'o', 'O'},            {PcKey::P, 'p', 'P'},            {PcKey::LeftBracket, '[', '{'},
    {PcKey::RightBracket, ']', '}'}, {PcKey::Backslash, '\\', '|'},   {PcKey::A, 'a', 'A'},
    {PcKey::S, 's', 'S'},            {PcKey::D, 'd', 'D'},            {PcKey::F, 'f', 'F'},
    {PcKey::G, 'g', 'G'},            {PcKey::H, 'h', 'H'},            {PcKey::J, 'j', 'J'},
    {PcKey::K, 'k', 'K'},            {PcKey::L, 'l', 'L'},            {PcKey::Semicolon, ';', ':'},
    {PcKey::Quote, '\'', '"'},       {PcKey::Z, 'z', 'Z'},            {PcKey::X, 'x', 'X'},
    {PcKey::C, 'c', 'C'},            {PcKey::V, 'v', 'V'},            {PcKey::B, 'b', 'B'},
    {PcKey::N, 'n', 'N'},            {PcKey::M, 'm', 'M'},            {PcKey::Comma, ',', '<'},
    {PcKey::Period, '.', '>'},       {PcKey::Slash, '/', '?'},        {PcKey::Space, ' ', ' '},
};

}  // namespace

// Appends the codes of one key going down or up and leaves what `out` already holds. Modifiers are
// not considered here; appendModifiedKey() picks the codes that depend on them.
void appendScanCodes(PcKey key, bool pressed, std::vector<uint8_t>& out) {
    if (key == PcKey::PrintScreen) {
        // The key sends a shift press (0x2A) around its own code 0x37. The release undoes them in
        // reverse order: 0xB7 for the key, then 0xAA for the shift.
        if (pressed)
            out.insert(out.end(), {ExtendedPrefix, 0x2A, ExtendedPrefix, 0x37});
        else
            out.insert(out.end(), {ExtendedPrefix, 0xB7, ExtendedPrefix, 0xAA});
        return;
    }
    if (key == PcKey::Pause) {
        // The press carries the release codes too (0x9D and 0xC5 are 0x1D and 0x45 with bit 7
        // set), so letting go of the key adds nothing.
        if (pressed) out.insert(out.end(), {PausePrefix, 0x1D, 0x45, PausePrefix, 0x9D, 0xC5});
        return;
    }
    const KeyScanCode& row = scanCodeOf(key);
    if (row.prefix) out.push_back(row.prefix);
    // A release repeats the prefix of the press; only the code byte differs. The OR yields an int,
    // hence the cast back to a byte.
    out.push_back(pressed ? row.code : uint8_t(row.code | BreakBit));
}

namespace {

// Print Screen and Pause change their codes with the modifiers held: Alt + Print Screen is
// SysRq, Print Screen with Shift or Ctrl sends its code without the shift around it, and
// Ctrl + Pause is Break.
void appendModifiedKey(PcKey key, Modifiers modifiers, std::vector<uint8_t>& out) {
    // Alt is tested before Shift and Ctrl, so Alt + Shift + Print Screen still gives the SysRq
    // pair 0x54, 0xD4. Each of these branches appends both press and release.
    if (key == PcKey::PrintScreen && (modifiers.alt || modifiers.altGr)) {
        out.insert(out.end(), {0x54, 0xD4});
    } else if (key == PcKey::PrintScreen && (modifiers.shift || modifiers.ctrl)) {
        out.insert(out.end(), {ExtendedPrefix, 0x37, ExtendedPrefix, 0xB7});
    } else if (key == PcKey::Pause && modifiers.ctrl) {
        out.insert(out.end(), {ExtendedPrefix, 0x46, ExtendedPrefix, 0xC6});
    } else {
        appendScanCodes(key, true, out);
        appendScanCodes(key, false, out);
    }
}

}  // namespace

// Modifiers go down before the key and come up after it in the opposite order. Ctrl + Shift + A
// gives Ctrl down, Shift down, A down, A up, Shift up, Ctrl up, so no modifier is left held at the
// end. The left-hand Ctrl, Alt and Shift stand for their pairs, while altGr is the right Alt.
void appendKeyStroke(PcKey key, Modifiers modifiers, std::vector<uint8_t>& out) {
    if (modifiers.ctrl) appendScanCodes(PcKey::LeftCtrl, true, out);
    if (modifiers.alt) appendScanCodes(PcKey::LeftAlt, true, out);
    if (modifiers.altGr) appendScanCodes(PcKey::RightAlt, true, out);
    if (modifiers.shift) appendScanCodes(PcKey::LeftShift, true, out);
    appendModifiedKey(key, modifiers, out);
    if (modifiers.shift) appendScanCodes(PcKey::LeftShift, false, out);
    if (modifiers.altGr) appendScanCodes(PcKey::RightAlt, false, out);
    if (modifiers.alt) appendScanCodes(PcKey::LeftAlt, false, out);
    if (modifiers.ctrl) appendScanCodes(PcKey::LeftCtrl, false, out);
}

void typeKey(KeyboardController& keyboard, PcKey key, Modifiers modifiers) {
    std::vector<uint8_t> bytes;
    appendKeyStroke(key, modifiers, bytes);
    for (uint8_t b : bytes) keyboard.queueScanCode(b);
}

// 'a' gives key A without shift, 'A' the same key with it. This is the shift needed while Caps
// Lock is off. A character outside the table, such as a control code or an accented letter, gives
// nullopt.
std::optional<CharacterKey> keyForCharacter(char c) {
    for (const LayoutRow& row : UsLayout) {
        if (row.plain == c) return CharacterKey{row.key, false};
        if (row.shifted == c) return CharacterKey{row.key, true};
    }
    return std::nullopt;
}

bool appendText(std::string_view text, std::vector<uint8_t>& out) {
    // Collected apart from `out`, so that a character with no key leaves the caller's vector
    // unchanged, even late in the text.
    std::vector<uint8_t> bytes;
    for (char c : text) {
        std::optional<CharacterKey> k;
        switch (c) {
        case '\n':
        // Both line-end characters press Enter, so a "\r\n" pair presses it twice.
        case '\r': k = CharacterKey{PcKey::Enter, false}; break;
        case '\t': k = CharacterKey{PcKey::Tab, false}; break;
        case '\b': k = CharacterKey{PcKey::Backspace, false}; break;
        case '\x1b': k = CharacterKey{PcKey::Escape, false}; break;
        default: k = keyForCharacter(c); break;
        }
        if (!k) return false;
        // Every character is a complete stroke: "AB" presses and releases Shift twice rather than
        // holding it across both letters.
        appendKeyStroke(k->key, {.shift = k->shift}, bytes);
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

bool typeText(KeyboardController& keyboard, std::string_view text) {
    std::vector<uint8_t> bytes;
    // The whole text is translated before the first byte is queued, so a failure types nothing at
    // all. Empty text queues nothing and returns true.
    if (!appendText(text, bytes)) return false;
    for (uint8_t b : bytes) keyboard.queueScanCode(b);
    return true;
}

}  // namespace pc
