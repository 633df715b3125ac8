/*
 * Turns key events of the host into the bytes a PC keyboard would send, and remembers what each
 * press sent so that its release fits. keyDown either passes the key on by its place or, under
 * right Alt, replaces it with a stroke that types the layout's character; keyUp and releaseAll
 * read the records it leaves. The last stroke is also kept for repeat, which the caller drives
 * with the same millisecond clock it gives keyDown, using nextRepeatMs to learn when the next one
 * is due.
 */
#include "platform/host/window/window_keyboard.h"

#include "platform/host/terminal/code_page.h"
#include "platform/host/terminal/key_sequences.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace host::window {

namespace {

using pc::PcKey;

struct ScancodeKey {
    SDL_Scancode scancode;
    PcKey key;
};

// SDL's scan codes are the USB keyboard usages; each with the PC key at its place.
constexpr ScancodeKey ScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Escape},
    {SDL_SCANCODE_F1, PcKey::F1},
    {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4},
    {SDL_SCANCODE_F5, PcKey::F5},
    {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7},
    {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_PRINTSCREEN, PcKey::PrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock},
    {SDL_SCANCODE_PAUSE, PcKey::Pause},
    {SDL_SCANCODE_GRAVE, PcKey::Backquote},
    {SDL_SCANCODE_1, PcKey::Digit1},
    {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4},
    {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7},
    {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0},
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_Q, PcKey::Q},
    {SDL_SCANCODE_W, PcKey::W},
    {SDL_SCANCODE_E, PcKey::E},
    {SDL_SCANCODE_R, PcKey::R},
    {SDL_SCANCODE_T, PcKey::T},
    {SDL_SCANCODE_Y, PcKey::Y},
    {SDL_SCANCODE_U, PcKey::U},
    {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O},
    {SDL_SCANCODE_P, PcKey::P},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_NONUSHASH, PcKey::Backslash},  // the ISO key left of Enter: the same place on a PC
    {SDL_SCANCODE_CAPSLOCK, PcKey::CapsLock},
    {SDL_SCANCODE_A, PcKey::A},
    {SDL_SCANCODE_S, PcKey::S},
    {SDL_SCANCODE_D, PcKey::D},
    {SDL_SCANCODE_F, PcKey::F},
    {SDL_SCANCODE_G, PcKey::G},
    {SDL_SCANCODE_H, PcKey::H},
    {SDL_SCANCODE_J, PcKey::J},
    {SDL_SCANCODE_K, PcKey::K},
    {SDL_SCANCODE_L, PcKey::L},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Quote},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_LSHIFT, PcKey::LeftShift},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::Intl102},
    {SDL_SCANCODE_Z, PcKey::Z},
    {SDL_SCANCODE_X, PcKey::X},
    {SDL_SCANCODE_C, PcKey::C},
    {SDL_SCANCODE_V, PcKey::V},
    {SDL_SCANCODE_B, PcKey::B},
    {SDL_SCANCODE_N, PcKey::N},
    {SDL_SCANCODE_M, PcKey::M},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_RSHIFT, PcKey::RightShift},
    {SDL_SCANCODE_LCTRL, PcKey::LeftCtrl},
    {SDL_SCANCODE_LALT, PcKey::LeftAlt},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_RALT, PcKey::RightAlt},
    {SDL_SCANCODE_RCTRL, PcKey::RightCtrl},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::NumLock},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
};
static_assert(std::size(ScancodeKeys) == pc::PcKeyCount + 1, "every PC key has its place (the ISO hash key twice)");

// Built at compile time, so a lookup is one indexed read. Scan codes without a row stay empty and
// are ignored by the callers of pcKeyAt.
constexpr std::array<std::optional<PcKey>, SDL_NUM_SCANCODES> KeyAtScancode = [] {
    std::array<std::optional<PcKey>, SDL_NUM_SCANCODES> table{};
    for (const ScancodeKey& row : ScancodeKeys) table[size_t(row.scancode)] = row.key;
    return table;
}();

// Indexed by the digit's value, so typing a code does not depend on the order of the PcKey values.
constexpr PcKey KeypadDigits[10] = {PcKey::Keypad0, PcKey::Keypad1, PcKey::Keypad2, PcKey::Keypad3,
                                    PcKey::Keypad4, PcKey::Keypad5, PcKey::Keypad6, PcKey::Keypad7,
                                    PcKey::Keypad8, PcKey::Keypad9};

// The modifier keys a typed character lets go of around its stroke.
constexpr PcKey ModifierKeys[] = {PcKey::LeftShift, PcKey::RightShift, PcKey::LeftCtrl,
                                  PcKey::RightCtrl, PcKey::LeftAlt,    PcKey::RightAlt};

void appendMake(PcKey key, Stroke& out) { pc::appendScanCodes(key, true, out); }
void appendBreak(PcKey key, Stroke& out) { pc::appendScanCodes(key, false, out); }

}  // namespace

std::optional<PcKey> pcKeyAt(SDL_Scancode scancode) {
    // The bounds check comes first because the scan code is used directly as an array index.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return std::nullopt;
    return KeyAtScancode[size_t(scancode)];
}

// Tries three ways in turn: a key from nationalCharacterKey, a key for printable ASCII (0x20 to
// 0x7E), then the Alt code. An empty stroke means the character cannot be typed; control
// characters end up there too.
Stroke WindowKeyboard::typeCharacter(char32_t c) {
    Stroke stroke;
    std::optional<terminal::SequenceKey> key = terminal::nationalCharacterKey(c);
    if (!key && c >= 0x20 && c < 0x7F) key = terminal::characterKey(c);
    if (key) {
        // The modifier bits say what the character needs on the PC's keyboard, which can differ
        // from what the user is holding.
        pc::appendKeyStroke(key->key,
                            {.shift = (key->modifiers & terminal::ShiftBit) != 0,
                             .ctrl = (key->modifiers & terminal::CtrlBit) != 0,
                             .alt = (key->modifiers & terminal::AltBit) != 0,
                             .altGr = (key->modifiers & terminal::AltGrBit) != 0},
                            stroke);
        return stroke;
    }
    // Beyond ASCII: Alt held, the character's code on the keypad, Alt released.
    std::optional<uint8_t> byte = c >= 0x80 ? terminal::byteOf(terminal::CodePage::Cp437, c) : std::nullopt;
    // Also reached by characters code page 437 lacks, which therefore send nothing.
    if (!byte) return stroke;
    // Room for the largest byte, 255, and the terminator.
    char digits[4];
    // For é, byte 0x82 in code page 437, the digits are "130": Alt goes down, keypad 1, 3 and 0
    // are each pressed and released, and Alt goes up.
    std::snprintf(digits, sizeof digits, "%u", unsigned(*byte));
    appendMake(PcKey::LeftAlt, stroke);
    for (const char* d = digits; *d; ++d) {
        appendMake(KeypadDigits[*d - '0'], stroke);
        appendBreak(KeypadDigits[*d - '0'], stroke);
    }
    appendBreak(PcKey::LeftAlt, stroke);
    return stroke;
}

// Without this, a held right Alt would combine with the keys of the typed character. down_ is only
// read, not changed, because the user's fingers have not moved: the same test picks the modifiers
// to release before the stroke and to press again after it.
Stroke WindowKeyboard::heldModifiersAround(const Stroke& stroke) {
    // Nothing to type, so the held modifiers are not disturbed either.
    if (stroke.empty()) return stroke;
    Stroke out;
    for (PcKey key : ModifierKeys)
        if (isDown(key)) appendBreak(key, out);
    out.insert(out.end(), stroke.begin(), stroke.end());
    for (PcKey key : ModifierKeys)
        if (isDown(key)) appendMake(key, out);
    return out;
}

void WindowKeyboard::keyDown(SDL_Scancode scancode, char32_t text, char32_t keyCharacter, uint64_t nowMs,
                             std::vector<Stroke>& out) {
    std::optional<PcKey> key = pcKeyAt(scancode);
    if (!key) return;
    Stroke stroke;
    const bool shift = isDown(PcKey::LeftShift) || isDown(PcKey::RightShift);
    const bool ctrl = isDown(PcKey::LeftCtrl) || isDown(PcKey::RightCtrl);
    // Decides whether the character counts instead of the key. With right Alt held, Q giving '@'
    // against the key's own 'q' does. Ctrl rules it out, and so does text equal to the key's own
    // character. With Shift, 'Q' against 'q' is only the capital, so the key goes by its place;
    // the limit of 0x80 keeps toupper within the range it accepts.
    const bool layoutCharacter = altGrHeld() && *key != PcKey::RightAlt && text != 0 && !ctrl &&
                                 text != keyCharacter && !(shift && keyCharacter < 0x80 && std::toupper(int(keyCharacter)) == int(text));
    if (layoutCharacter) {
        // The stroke may be empty, but the key is still marked down and typed, so its release
        // stays silent as well.
        stroke = heldModifiersAround(typeCharacter(text));
        typed_[size_t(*key)] = true;
        down_[size_t(*key)] = true;
    } else {
        // Follows the latest press, so that keyUp sends a break code only if that press sent a
        // make code.
        typed_[size_t(*key)] = false;
        // Neither form of Pause marks the key as down, so keyUp finds nothing to release. Break
        // carries its own release: 0xC6 is 0x46 with the top bit set.
        if (*key == PcKey::Pause && ctrl) {
            // Ctrl with Pause is Break, which the keyboard sends as a key of its own.
            stroke = {pc::ExtendedPrefix, 0x46, pc::ExtendedPrefix, 0xC6};
        } else {
            appendMake(*key, stroke);
            down_[size_t(*key)] = *key != PcKey::Pause;  // Pause sends everything at its press
        }
    }
    // A new press ends the earlier key's repeat, even when the new key itself sends nothing.
    repeating_.reset();
    if (stroke.empty()) return;
    out.push_back(stroke);
    // Modifiers repeat like other keys. A press at 1000 ms first repeats at 1500.
    if (*key != PcKey::Pause) {
        repeating_ = *key;
        repeatCodes_ = stroke;
        nextRepeat_ = nowMs + TypematicDelayMs;
    }
}

void WindowKeyboard::keyUp(SDL_Scancode scancode, std::vector<Stroke>& out) {
    std::optional<PcKey> key = pcKeyAt(scancode);
    // A key that releaseAll has already let go is no longer down, so its late release sends
    // nothing.
    if (!key || !isDown(*key)) return;
    // Only the repeating key's own release stops the repeat; letting go of an older key leaves it
    // running.
    if (repeating_ == *key) repeating_.reset();
    down_[size_t(*key)] = false;
    // The typed stroke already contained its own break codes.
    if (typed_[size_t(*key)]) {
        typed_[size_t(*key)] = false;
        return;
    }
    Stroke stroke;
    appendBreak(*key, stroke);
    out.push_back(stroke);
}

void WindowKeyboard::repeat(uint64_t nowMs, std::vector<Stroke>& out) {
    if (!repeating_ || nowMs < nextRepeat_) return;
    out.push_back(repeatCodes_);
    // Counting from the due time rather than from now keeps the rhythm: due at 1500 and called at
    // 1510, the next is at 1592.
    nextRepeat_ += TypematicPeriodMs;
    // After a long gap the missed repeats are dropped: due at 1500 but called at 1700, the next is
    // at 1792.
    if (nextRepeat_ <= nowMs) nextRepeat_ = nowMs + TypematicPeriodMs;
}

// No value means there is no repeat to wait for.
std::optional<uint64_t> WindowKeyboard::nextRepeatMs() const {
    if (!repeating_) return std::nullopt;
    return nextRepeat_;
}

// Gathers the break codes into one stroke and clears the records, so the user's later releases
// send nothing more.
void WindowKeyboard::releaseAll(std::vector<Stroke>& out) {
    Stroke stroke;
    // Ordinary keys first, then the modifiers.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < pc::PcKeyCount; ++i) {
            const PcKey key = PcKey(i);
            // With Shift and A held, A is released in the first pass and Shift in the second, so A
            // never appears without its modifier.
            const bool modifier = std::find(std::begin(ModifierKeys), std::end(ModifierKeys), key) != std::end(ModifierKeys);
            if (!down_[i] || modifier != (pass == 1)) continue;
            // A typed key was already released within its stroke; only its records are cleared.
            if (!typed_[i]) appendBreak(key, stroke);
            down_[i] = false;
            typed_[i] = false;
        }
    if (!stroke.empty()) out.push_back(stroke);
    // Done even when no codes were sent, or a typed key would go on repeating.
    repeating_.reset();
}

}  // namespace host::window
