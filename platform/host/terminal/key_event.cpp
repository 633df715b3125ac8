/*
 * Builds a readable line from a key event: the modifiers in a fixed order, then the key's name,
 * the action and the keypad use.
 */
#include "platform/host/terminal/key_event.h"

namespace host::terminal {

std::string describe(const KeyEvent& event) {
    std::string s;
    if (event.modifiers & CtrlBit) s += "Ctrl+";
    if (event.modifiers & AltBit) s += "Alt+";
    if (event.modifiers & AltGrBit) s += "AltGr+";
    if (event.modifiers & ShiftBit) s += "Shift+";
    s += pc::keyName(event.key);
    switch (event.action) {
    // A whole stroke adds no word, so the name stands alone.
    case KeyAction::Stroke: break;
    case KeyAction::Press: s += " press"; break;
    case KeyAction::Repeat: s += " repeat"; break;
    case KeyAction::Release: s += " release"; break;
    }
    if (event.keypad == KeypadUse::Digit) s += " (digit)";
    if (event.keypad == KeypadUse::Cursor) s += " (cursor)";
    return s;
}

}  // namespace host::terminal
