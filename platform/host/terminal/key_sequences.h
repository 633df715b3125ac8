#pragma once
// The tables that say which PC key a terminal means by each character and escape sequence.
// They cover the families of terminals in use: xterm and those that follow it (VTE, Konsole,
// foot, Alacritty, WezTerm, tmux), VT220, rxvt, the Linux console, and the kitty keyboard
// protocol. KeyDecoder splits the byte stream into sequences and looks them up here.

#include "platform/host/terminal/key_event.h"
#include "platform/host/terminal/terminal_profile.h"

#include <cstdint>
#include <optional>

namespace host::terminal {

// A key with the modifiers that the sequence itself implies (Shift for CSI Z, ...).
struct SequenceKey {
    pc::PcKey key;
    uint8_t modifiers = 0;
    KeypadUse keypad = KeypadUse::Either;
};

// CSI [1;m] X: arrows, Home, End, keypad centre, F1-F4, back tab; rxvt's shifted arrows.
std::optional<SequenceKey> csiLetterKey(char final);
// SS3 X: the VT100 function and cursor keys, the application keypad, rxvt's Ctrl+arrows. The
// Linux console's application keypad sends SS3 P Q R S for Num Lock and keypad / * - (its F1-F4
// are CSI [ A..D).
std::optional<SequenceKey> ss3Key(const TerminalProfile& profile, char final);
// CSI n ~ (and rxvt's CSI n $, n ^, n @): the editing keys and F1-F12, and the F13-F20 that
// terminals send for Shift+F1..F10 (numbered as on a VT220, or as on the Linux console).
std::optional<SequenceKey> tildeKey(const TerminalProfile& profile, int number);
// CSI [ A..E: F1-F5 of the Linux console.
std::optional<SequenceKey> linuxConsoleKey(char final);
// A control byte 0x00-0x1F or 0x7F on its own.
std::optional<SequenceKey> controlByteKey(uint8_t byte);
// A character: printable ASCII on the US layout.
std::optional<SequenceKey> characterKey(char32_t c);
// A character as typed (no Ctrl or Alt with it): the US layout's key, but typed as a national
// keyboard layout types them where the programs need that: { [ ] } as AltGr with 7, 8, 9 and 0
// (the tracker's tempo and add keys expect them so, as on the German and Nordic layouts), and
// the characters that the European layouts have on the key beside 1 and no US key types
// (section sign, one half, degree sign, not sign) as that key.
std::optional<SequenceKey> typedCharacterKey(char32_t c);
// Only those characters that are typed otherwise than on the US layout.
std::optional<SequenceKey> nationalCharacterKey(char32_t c);
// A key number of the kitty protocol (CSI number ... u): a character, or one of the numbers
// it gives the keys that have no character.
std::optional<SequenceKey> kittyKey(uint32_t number);

}  // namespace host::terminal
