/*
 * Turns each key event into scan codes appended to the caller's buffer, and keeps a bit for each
 * key whose down code has gone out without its up code. encode() chooses the path: a modifier key
 * reported by itself, Ctrl with Pause, or any other key, for which matchModifiers() first brings
 * the modifiers in line. A stroke afterwards releases the modifiers it had to press, while a press
 * leaves them down until a later event or releaseAll() lets them go.
 */
#include "platform/host/terminal/scan_code_encoder.h"

#include <algorithm>

namespace host::terminal {

namespace {

using pc::PcKey;

// Each modifier bit with its left and right key, in the order they go down.
struct ModifierKeys {
    uint8_t bit;
    PcKey left, right;
};
constexpr ModifierKeys Modifiers[] = {
    {CtrlBit, PcKey::LeftCtrl, PcKey::RightCtrl},
    {AltBit, PcKey::LeftAlt, PcKey::RightAlt},
    {ShiftBit, PcKey::LeftShift, PcKey::RightShift},
};

bool isModifier(PcKey key) {
    return std::any_of(std::begin(Modifiers), std::end(Modifiers),
                       [key](const ModifierKeys& m) { return key == m.left || key == m.right; });
}

// Ctrl with Pause is Break, which the keyboard sends as a key of its own (E0 46, E0 C6).
void appendBreak(std::vector<uint8_t>& out) { out.insert(out.end(), {pc::ExtendedPrefix, 0x46, pc::ExtendedPrefix, 0xC6}); }

bool hasDigitAndCursor(PcKey key) {
    return (key >= PcKey::Keypad0 && key <= PcKey::Keypad9) || key == PcKey::KeypadPeriod;
}

}  // namespace

// Doesn't test whether the key is already down, so a repeat sends the down code again.
void ScanCodeEncoder::press(PcKey key, std::vector<uint8_t>& out) {
    pc::appendScanCodes(key, true, out);
    down_[size_t(key)] = true;
}

void ScanCodeEncoder::release(PcKey key, std::vector<uint8_t>& out) {
    pc::appendScanCodes(key, false, out);
    down_[size_t(key)] = false;
}

// Either side satisfies a modifier: with the right Ctrl held, the left one is not pressed as well.
// Only newly pressed keys are returned, so a stroke can undo its own changes and leave alone what
// the user holds. With only AltGrBit wanted and nothing down, the right Alt alone goes down.
std::vector<PcKey> ScanCodeEncoder::matchModifiers(uint8_t wanted, bool releaseUnwanted, std::vector<uint8_t>& out) {
    std::vector<PcKey> pressed;
    auto hold = [&](PcKey key) {
        if (isDown(key)) return;
        press(key, out);
        pressed.push_back(key);
    };
    auto letGo = [&](PcKey key) {
        if (releaseUnwanted && isDown(key)) release(key, out);
    };
    bool altGr = (wanted & AltGrBit) != 0;
    for (const ModifierKeys& m : Modifiers) {
        // With AltGr wanted, the right Alt key is AltGr and does not count as Alt.
        bool rightIsThis = !(m.bit == AltBit && altGr);
        bool held = isDown(m.left) || (rightIsThis && isDown(m.right));
        if (wanted & m.bit) {
            if (!held) hold(m.left);
        } else {
            letGo(m.left);
            if (rightIsThis) letGo(m.right);
        }
        // With Alt and AltGr both wanted, both Alt keys end up down: the left one from the test
        // above, the right one from here.
        if (m.bit == AltBit && altGr) hold(m.right);
    }
    return pressed;
}

// KeypadUse::Either never asks for Shift, nor does an event that carries modifiers.
bool ScanCodeEncoder::needsShiftForKeypad(const KeyEvent& event) const {
    if (!hasDigitAndCursor(event.key) || event.modifiers != 0) return false;
    return (event.keypad == KeypadUse::Digit && !numLock_) || (event.keypad == KeypadUse::Cursor && numLock_);
}

void ScanCodeEncoder::encode(const KeyEvent& event, std::vector<uint8_t>& out) {
    PcKey key = event.key;
    if (isModifier(key)) {
        // Reported on their own by the kitty protocol; a stroke of one alone is a tap.
        if (event.action == KeyAction::Press || event.action == KeyAction::Stroke) {
            if (!isDown(key)) press(key, out);
        }
        if (event.action == KeyAction::Release || event.action == KeyAction::Stroke) {
            if (isDown(key)) release(key, out);
        }
        return;
    }

    // Break includes its own up code and leaves Pause out of down_. A later release goes to the
    // switch, and sends codes only if Pause had also been pressed without Ctrl.
    if (key == PcKey::Pause && (event.modifiers & CtrlBit) && event.action != KeyAction::Release) {
        std::vector<PcKey> added = matchModifiers(event.modifiers, event.action != KeyAction::Stroke, out);
        appendBreak(out);
        if (event.action == KeyAction::Stroke)
            for (auto k = added.rbegin(); k != added.rend(); ++k) release(*k, out);
        return;
    }

    switch (event.action) {
    case KeyAction::Stroke: {
        std::vector<PcKey> added = matchModifiers(event.modifiers, false, out);
        bool shift = needsShiftForKeypad(event);
        if (shift) pc::appendScanCodes(PcKey::LeftShift, true, out);
        // Both codes go out at once, so down_ is bypassed: release() would clear the bit of a key
        // that is being held.
        pc::appendScanCodes(key, true, out);
        pc::appendScanCodes(key, false, out);
        if (shift) pc::appendScanCodes(PcKey::LeftShift, false, out);
        // Last pressed, first released: Ctrl, Shift, key, then Shift and Ctrl come up.
        for (auto k = added.rbegin(); k != added.rend(); ++k) release(*k, out);
        break;
    }
    case KeyAction::Press:
    case KeyAction::Repeat: {
        matchModifiers(event.modifiers, true, out);
        bool shift = needsShiftForKeypad(event);
        if (shift) pc::appendScanCodes(PcKey::LeftShift, true, out);
        press(key, out);
        if (shift) pc::appendScanCodes(PcKey::LeftShift, false, out);
        break;
    }
    case KeyAction::Release:
        if (isDown(key)) release(key, out);
        break;
    }
}

void ScanCodeEncoder::releaseAll(std::vector<uint8_t>& out) {
    // Ordinary keys first, then the modifiers.
    for (size_t i = 0; i < pc::PcKeyCount; ++i)
        if (down_[i] && !isModifier(PcKey(i))) release(PcKey(i), out);
    // release() has cleared the ordinary keys, so only modifiers are still set.
    for (size_t i = 0; i < pc::PcKeyCount; ++i)
        if (down_[i]) release(PcKey(i), out);
}

}  // namespace host::terminal
