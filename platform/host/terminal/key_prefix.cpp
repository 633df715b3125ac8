/*
 * Turns Ctrl+G and the keys after it into one stroke of another key, and passes other events on
 * unchanged. filter() takes one event per call and keeps its state between calls: whether a prefix
 * is open, the modifiers gathered since, and the keys whose later repeats and release must vanish
 * with their press.
 */
#include "platform/host/terminal/key_prefix.h"

#include <algorithm>
#include <iterator>

namespace host::terminal {

namespace {

using pc::PcKey;

bool isModifierKey(PcKey key) {
    return key == PcKey::LeftShift || key == PcKey::RightShift || key == PcKey::LeftCtrl ||
           key == PcKey::RightCtrl || key == PcKey::LeftAlt || key == PcKey::RightAlt;
}

bool isPrefix(const KeyEvent& e) { return e.key == PcKey::G && (e.modifiers & ModifierBits) == CtrlBit; }

// The digit row as the function keys.
struct FunctionRow {
    PcKey digit, function;
};
constexpr FunctionRow FunctionKeys[] = {
    {PcKey::Digit1, PcKey::F1}, {PcKey::Digit2, PcKey::F2}, {PcKey::Digit3, PcKey::F3},
    {PcKey::Digit4, PcKey::F4}, {PcKey::Digit5, PcKey::F5}, {PcKey::Digit6, PcKey::F6},
    {PcKey::Digit7, PcKey::F7}, {PcKey::Digit8, PcKey::F8}, {PcKey::Digit9, PcKey::F9},
    {PcKey::Digit0, PcKey::F10}, {PcKey::Minus, PcKey::F11}, {PcKey::Equals, PcKey::F12},
};

// The letters that ask for a modifier.
struct ModifierLetter {
    PcKey letter;
    uint8_t bit;
};
constexpr ModifierLetter ModifierLetters[] = {
    {PcKey::A, AltBit},
    {PcKey::S, ShiftBit},
    {PcKey::C, CtrlBit},
};

}  // namespace

void KeyPrefix::filter(const KeyEvent& event, std::vector<KeyEvent>& out) {
    // Passed on even while a prefix is open, so a modifier's press and release both get through.
    if (isModifierKey(event.key)) {
        out.push_back(event);
        return;
    }
    bool down = event.action == KeyAction::Press || event.action == KeyAction::Stroke;
    if (taken_[size_t(event.key)]) {
        // The repeats and the release of a key that made up a prefixed key.
        if (event.action == KeyAction::Release) taken_[size_t(event.key)] = false;
        // A new press of a marked key is no leftover and goes on below.
        if (!down) return;
    }
    if (!active_) {
        if (down && isPrefix(event)) {
            active_ = true;
            held_ = 0;
            // Only a press is marked: a stroke has no release to clear the mark.
            if (event.action == KeyAction::Press) take(event.key);
            return;
        }
        out.push_back(event);
        return;
    }
    if (!down) {
        out.push_back(event);  // a release of a key pressed before the prefix
        return;
    }
    if (event.action == KeyAction::Press) take(event.key);
    // Ctrl+G twice, then 1, gives Alt+F1.
    if (isPrefix(event)) {
        held_ |= AltBit;
        return;
    }
    if (event.key == PcKey::Escape && (event.modifiers & ModifierBits) == 0) {
        active_ = false;
        return;
    }
    if ((event.modifiers & ModifierBits) == 0) {
        const auto* letter = std::find_if(std::begin(ModifierLetters), std::end(ModifierLetters),
                                          [&](const ModifierLetter& m) { return m.letter == event.key; });
        // A letter whose bit is already held is the key itself: Ctrl+G, A, A gives Alt+A.
        if (letter != std::end(ModifierLetters) && !(held_ & letter->bit)) {
            held_ |= letter->bit;
            return;
        }
    }
    PcKey key = event.key;
    for (const FunctionRow& row : FunctionKeys)
        if (row.digit == key) key = row.function;
    active_ = false;
    // A whole stroke even for a press, since the key's own release is swallowed.
    out.push_back({key, uint8_t(held_ | event.modifiers), KeyAction::Stroke, event.keypad});
}

}  // namespace host::terminal
