/*
 * Checks which PC key events the decoder makes of the bytes a terminal sends. Most tests are
 * tables of byte strings and expected events, which runCases feeds to fresh decoders twice, in one
 * piece and byte by byte, comparing the results as text. The terminal named in a case sets the
 * decoder's profile, its code page and whether kitty events are on. The last tests drive one
 * decoder by hand, because they look at what it holds between calls: replies, a pending sequence
 * and the effect of the timeout.
 */
#include "platform/host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::terminal {
namespace {

using namespace std::string_literals;
using pc::PcKey;

enum class Terminal { Xterm, Linux, Kitty, Nordic, KittyNordic };  // Nordic: code page 865

struct Case {
    // A plain literal ends at its first NUL when it becomes a string, so the case for byte 0 is
    // written with the s suffix.
    std::string bytes;
    // Empty where the bytes must give no key at all.
    std::vector<KeyEvent> events;
    Terminal terminal = Terminal::Xterm;
};

// The default is a stroke, a whole key press and release in one event, which is what terminals
// without kitty events can report. The modifiers are those in force with the key, not events of
// their own.
KeyEvent key(PcKey k, uint8_t modifiers = 0, KeyAction action = KeyAction::Stroke, KeypadUse keypad = KeypadUse::Either) {
    return {k, modifiers, action, keypad};
}
KeyEvent press(PcKey k, uint8_t modifiers = 0, KeypadUse keypad = KeypadUse::Either) {
    return key(k, modifiers, KeyAction::Press, keypad);
}
// The modifiers are the ones the terminal reports with the release: letting go of Shift can still
// carry ShiftBit.
KeyEvent release(PcKey k, uint8_t modifiers = 0) { return key(k, modifiers, KeyAction::Release); }
// A keypad key that stands for its digit or the period, whatever the state of Num Lock, as opposed
// to its cursor function.
KeyEvent digit(PcKey k) { return key(k, 0, KeyAction::Stroke, KeypadUse::Digit); }

// Short names so that the tables stay readable; they are combined with |, as in A | C for Alt with
// Ctrl.
constexpr uint8_t S = ShiftBit, C = CtrlBit, A = AltBit, G = AltGrBit;

// The code page matters for characters beyond ASCII: the o with stroke has a code in 865 and none
// in 437. KittyNordic switches on both that code page and the kitty events.
KeyDecoder decoderFor(Terminal t) {
    bool nordic = t == Terminal::Nordic || t == Terminal::KittyNordic;
    KeyDecoder d({.linuxConsole = t == Terminal::Linux}, nordic ? CodePage::Cp865 : CodePage::Cp437);
    d.setKittyEvents(t == Terminal::Kitty || t == Terminal::KittyNordic);
    return d;
}

// Alt held, the code's decimal digits on the keypad, Alt released.
std::vector<KeyEvent> altKeypad(const char* digits) {
    // Alt's press already carries AltBit and so do the digits, while its release does not. "196"
    // gives five events: Alt down, keypad 1, 9 and 6, Alt up.
    std::vector<KeyEvent> events = {press(PcKey::LeftAlt, AltBit)};
    // Relies on the ten keypad digits following one another in PcKey: '9' - '0' is 9, which leads
    // from Keypad0 to Keypad9.
    for (const char* d = digits; *d; ++d) events.push_back(key(PcKey(int(PcKey::Keypad0) + (*d - '0')), AltBit));
    events.push_back(release(PcKey::LeftAlt));
    return events;
}

// Comparing the events as text makes a failed expectation print both key lists in readable form.
std::string show(const std::vector<KeyEvent>& events) {
    std::string s;
    for (const KeyEvent& e : events) s += "[" + describe(e) + "] ";
    return s;
}

std::string printable(const std::string& bytes) {
    std::string s;
    for (char c : bytes) {
        // The cast matters where char is signed: 0xC3 would otherwise be negative and print as a
        // longer number than two hex digits.
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", uint8_t(c));
            s += hex;
        } else {
            s += c;
        }
    }
    return s;
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // All at once, as one read.
        KeyDecoder whole = decoderFor(c.terminal);
        whole.feed(c.bytes);
        // Settles what is still open at the end of the input. Without it a lone ESC would stay
        // pending and its case would see no key.
        whole.timeout();
        EXPECT_EQ(show(whole.takeEvents()), show(c.events)) << printable(c.bytes);
        // Byte by byte, as slow reads would bring them: the same keys.
        KeyDecoder split = decoderFor(c.terminal);
        // No timeout comes between the bytes, so an ESC still belongs to what follows it. The
        // string is built with a length, which keeps a NUL byte as one character.
        for (char b : c.bytes) split.feed(std::string(1, b));
        split.timeout();
        EXPECT_EQ(show(split.takeEvents()), show(c.events)) << printable(c.bytes) << " fed byte by byte";
    }
}

// A character stands for the key that prints it on a US keyboard, with ShiftBit added where that
// key needs Shift: "1" is Digit1 and "!" is Digit1 with Shift. Brackets and braces are typed
// differently and have their own test.
TEST(KeyDecoder, CharactersByPositionOnTheUsLayout) {
    runCases({
        {"a", {key(PcKey::A)}},
        {"A", {key(PcKey::A, S)}},
        {"z", {key(PcKey::Z)}},
        {"1", {key(PcKey::Digit1)}},
        {"!", {key(PcKey::Digit1, S)}},
        {"@", {key(PcKey::Digit2, S)}},
        {"0", {key(PcKey::Digit0)}},
        {")", {key(PcKey::Digit0, S)}},
        {" ", {key(PcKey::Space)}},
        {"`", {key(PcKey::Backquote)}},
        {"~", {key(PcKey::Backquote, S)}},
        {"-", {key(PcKey::Minus)}},
        {"_", {key(PcKey::Minus, S)}},
        {"=", {key(PcKey::Equals)}},
        {"+", {key(PcKey::Equals, S)}},
        {"\\", {key(PcKey::Backslash)}},
        {"|", {key(PcKey::Backslash, S)}},
        {";", {key(PcKey::Semicolon)}},
        {":", {key(PcKey::Semicolon, S)}},
        {"'", {key(PcKey::Quote)}},
        {"\"", {key(PcKey::Quote, S)}},
        {",", {key(PcKey::Comma)}},
        {"<", {key(PcKey::Comma, S)}},
        {">", {key(PcKey::Period, S)}},
        {"/", {key(PcKey::Slash)}},
        {"?", {key(PcKey::Slash, S)}},
        {"ab1", {key(PcKey::A), key(PcKey::B), key(PcKey::Digit1)}},
    });
}

// The UTF-8 character is looked up in the code page and its code typed in decimal: C3 A6 is
// U+00E6, which is 0x91 there, so Alt is held for 1, 4 and 5. A character without a code gives
// nothing. With kitty events the whole sequence comes when the key goes down, so the release adds
// nothing, and under Shift the second code of the group counts: 230:198 with modifier 2 types 198,
// code 146.
TEST(KeyDecoder, CharactersBeyondAsciiAreTypedWithAltAndTheKeypad) {
    std::vector<KeyEvent> boxLine = altKeypad("196");
    std::vector<KeyEvent> around = {key(PcKey::X)};
    // Alt is up again before Y, so the letter after the box line does not carry AltBit.
    around.insert(around.end(), boxLine.begin(), boxLine.end());
    around.push_back(key(PcKey::Y));
    runCases({
        {"\xc3\xa6", altKeypad("145")},                        // ae: 0x91 in both code pages
        {"\xc3\x86", altKeypad("146")},                        // AE
        {"\xc3\xb8", altKeypad("155"), Terminal::Nordic},      // o with stroke: 0x9B in code page 865
        {"\xc3\xb8", {}},                                     // ... and not in 437
        {"\xc2\xa2", altKeypad("155")},                        // the cent sign is 437's 0x9B
        {"\xe2\x98\xba", altKeypad("1")},                      // white smiling face
        {"x\xe2\x94\x80y", around},                             // a box line pasted among letters
        {"\xe4\xb8\xad", {}},                                  // not in the code page: nothing
        // kitty: a layout's own letter types that letter; with Alt it is the physical key.
        {"\x1b[230::39u", altKeypad("145"), Terminal::KittyNordic},
        {"\x1b[230::39;1:3u", {}, Terminal::KittyNordic},
        {"\x1b[230:198:39;2u", altKeypad("146"), Terminal::KittyNordic},
        {"\x1b[248::59u", altKeypad("155"), Terminal::KittyNordic},
        {"\x1b[230::39;3u", {press(PcKey::Quote, AltBit)}, Terminal::KittyNordic},
    });
}

// Without Alt or Ctrl the character decides, and it comes as a whole stroke even from a kitty
// terminal: the press types it, a repeat types it again and the release gives nothing. In 91:123;2
// the modifier 2 means Shift, so the shifted code 123 is taken and { comes out as AltGr with 7.
// With Alt or Ctrl the physical key counts instead, as a press that waits for its own release.
TEST(KeyDecoder, BracesAndBracketsAreTypedAsAltGrWithTheDigitRow) {
    const Terminal K = Terminal::Kitty;
    runCases({
        {"{", {key(PcKey::Digit7, G)}},
        {"[", {key(PcKey::Digit8, G)}},
        {"]", {key(PcKey::Digit9, G)}},
        {"}", {key(PcKey::Digit0, G)}},
        {"[", {key(PcKey::Digit8, G)}, Terminal::Linux},
        // With Alt they are the keys of the US layout.
        {"\x1b{", {key(PcKey::LeftBracket, A | S)}},
        {"\x1b]", {key(PcKey::RightBracket, A)}},
        // kitty, US layout: the [ key with its character (Shift: {), typed when it goes down.
        {"\x1b[91u", {key(PcKey::Digit8, G)}, K},
        {"\x1b[91;1:3u", {}, K},
        {"\x1b[91;1:2u", {key(PcKey::Digit8, G)}, K},
        {"\x1b[91:123;2u", {key(PcKey::Digit7, G)}, K},
        {"\x1b[93:125;2u", {key(PcKey::Digit0, G)}, K},
        {"\x1b[91;3u", {press(PcKey::LeftBracket, A)}, K},
        {"\x1b[91;5u", {press(PcKey::LeftBracket, C)}, K},
        // kitty, German layout: AltGr down, 7 (with { and the base key 7), AltGr up, 7 up.
        {"\x1b[57453u\x1b[123::55u\x1b[57453;1:3u\x1b[123::55;1:3u", {key(PcKey::Digit7, G)}, K},
        {"\x1b[57453u\x1b[91::56u\x1b[57453;1:3u\x1b[91::56;1:3u", {key(PcKey::Digit8, G)}, K},
    });
}

// These signs have codes in code page 437, yet they must not be typed with Alt and the keypad:
// they stand for the key left of 1. In the Swedish case Shift is down and reported on its own,
// while the key comes as one stroke without modifiers, so its later release gives nothing. In the
// Norwegian case the base key 96 outweighs the character 124, which as a plain byte would be Shift
// with Backslash.
TEST(KeyDecoder, WhatTheKeyBeside1GivesOnEuropeanLayoutsIsThatKey) {
    const Terminal K = Terminal::Kitty;
    runCases({
        {"\xc2\xa7", {key(PcKey::Backquote)}},        // section sign
        {"\xc2\xbd", {key(PcKey::Backquote)}},        // one half
        {"\xc2\xb0", {key(PcKey::Backquote)}},        // degree sign
        {"\xc2\xac", {key(PcKey::Backquote)}},        // not sign
        {"\x1b\xc2\xa7", {key(PcKey::Backquote, A)}},
        // kitty, Swedish: Shift with the key (section sign, one half shifted, base key `).
        {"\x1b[57441u\x1b[167:189:96;2u\x1b[57441;2:3u\x1b[167::96;1:3u",
         {press(PcKey::LeftShift), key(PcKey::Backquote), release(PcKey::LeftShift, S)}, K},
        // kitty, Norwegian: | on that key goes by the base key.
        {"\x1b[124::96u\x1b[124::96;1:3u", {press(PcKey::Backquote), release(PcKey::Backquote)}, K},
    });
}

// 57453 is AltGr and gives no event itself; the decoder remembers that it is down. A key that
// prints a character then types that character by its US key: 64 from the key of Q becomes Shift
// with 2. A key without a character, such as F1 or Enter, comes with AltBit instead. The case with
// nothing between AltGr's press and release shows that the state ends with the release: Q is an
// ordinary press afterwards.
TEST(KeyDecoder, KittyAltGrTypesItsCharactersAndIsAltWithOtherKeys) {
    const Terminal K = Terminal::Kitty;
    // Puts AltGr down before the given bytes and up after them. A key whose release is not among
    // those bytes shows just its press in the expected events.
    auto withAltGr = [](const std::string& key) { return "\x1b[57453u" + key + "\x1b[57453;1:3u"; };
    runCases({
        {withAltGr("\x1b[64::113u"), {key(PcKey::Digit2, S)}, K},     // German AltGr+Q: @
        {withAltGr("\x1b[92::45u"), {key(PcKey::Backslash)}, K},      // AltGr+sharp s: backslash
        {withAltGr("\x1b[124::60u"), {key(PcKey::Backslash, S)}, K},  // Swedish AltGr+<: |
        {withAltGr("\x1b[230::97u"), altKeypad("145"), K},            // AltGr+A: ae
        {withAltGr("\x1b[8364::101u"), {}, K},                        // the euro sign: no PC has it
        {withAltGr("\x1b[P\x1b[1;1:3P"), {press(PcKey::F1, A), release(PcKey::F1, A)}, K},
        {withAltGr("\x1b[13u"), {press(PcKey::Enter, A)}, K},
        {"\x1b[57453u\x1b[57453;1:3u", {}, K},
        // After AltGr the keys are their own again; a letter of another script plays the key.
        {withAltGr("") + "\x1b[113u", {press(PcKey::Q)}, K},
        {"\x1b[1089::99u", {press(PcKey::C)}, K},
    });
}

// The same bytes mean different keys by profile: ESC O Q is the keypad's divide key on the Linux
// console and F2 elsewhere. The last two cases run on the xterm profile to show the other side.
TEST(KeyDecoder, LinuxConsoleApplicationKeypad) {
    const Terminal L = Terminal::Linux;
    runCases({
        {"\x1bOP", {key(PcKey::NumLock)}, L},
        {"\x1bOQ", {key(PcKey::KeypadDivide)}, L},
        {"\x1bOR", {key(PcKey::KeypadMultiply)}, L},
        {"\x1bOS", {key(PcKey::KeypadMinus)}, L},
        {"\x1bOl", {key(PcKey::KeypadPlus)}, L},
        {"\x1bOM", {key(PcKey::KeypadEnter)}, L},
        {"\x1bOq", {digit(PcKey::Keypad1)}, L},
        {"\x1bOn", {digit(PcKey::KeypadPeriod)}, L},
        {"\x1b[[A", {key(PcKey::F1)}, L},
        // Elsewhere SS3 P..S are F1-F4.
        {"\x1bOQ", {key(PcKey::F2)}},
        {"\x1bOS", {key(PcKey::F4)}},
    });
}

TEST(KeyDecoder, ControlBytes) {
    runCases({
        {"\x01", {key(PcKey::A, C)}},
        {"\x03", {key(PcKey::C, C)}},
        {"\x04", {key(PcKey::D, C)}},
        {"\x0a", {key(PcKey::J, C)}},
        {"\x1a", {key(PcKey::Z, C)}},
        {"\x00"s, {key(PcKey::Space, C)}},
        {"\x1c", {key(PcKey::Backslash, C)}},
        {"\x1d", {key(PcKey::RightBracket, C)}},
        {"\x1e", {key(PcKey::Digit6, C)}},
        {"\x1f", {key(PcKey::Minus, C)}},
        {"\r", {key(PcKey::Enter)}},
        {"\t", {key(PcKey::Tab)}},
        {"\x7f", {key(PcKey::Backspace)}},
        {"\x08", {key(PcKey::Backspace)}},
        {"\x1b[Z", {key(PcKey::Tab, S)}},
    });
}

// An ESC directly before a character means Alt. After two ESCs and a letter the first is the
// Escape key and the second is the letter's Alt. A high bit on a byte that does not form UTF-8
// means Alt too: 0xE1 less 0x80 is 0x61, 'a'. But 0xE1 may also begin a three-byte character, so
// it is decided by the timeout or by a next byte that cannot continue it, as the z does.
TEST(KeyDecoder, EscapeAloneAndAltAsPrefixOrEighthBit) {
    // The literals are split after the escape because \x takes every hex digit that follows:
    // "\x1ba" would be read as one character with a larger code, not as ESC and a.
    runCases({
        {"\x1b", {key(PcKey::Escape)}},
        {"\x1b\x1b", {key(PcKey::Escape), key(PcKey::Escape)}},
        {"\x1b" "a", {key(PcKey::A, A)}},
        {"\x1b" "A", {key(PcKey::A, A | S)}},
        {"\x1b" "1", {key(PcKey::Digit1, A)}},
        {"\x1b" "0", {key(PcKey::Digit0, A)}},
        {"\x1b" "=", {key(PcKey::Equals, A)}},
        {"\x1b\x01", {key(PcKey::A, A | C)}},
        {"\x1b\x7f", {key(PcKey::Backspace, A)}},
        {"\x1b\r", {key(PcKey::Enter, A)}},
        {"\x1b\x1b" "a", {key(PcKey::Escape), key(PcKey::A, A)}},
        // Taken for the start of a sequence, then nothing more came.
        {"\x1b[", {key(PcKey::LeftBracket, A)}},
        {"\x1bO", {key(PcKey::O, A | S)}},
        // Eight-bit meta: the high bit on a byte that is no UTF-8.
        {"\xe1", {key(PcKey::A, A)}},
        {"\xe1z", {key(PcKey::A, A), key(PcKey::Z)}},
        {"\xb1", {key(PcKey::Digit1, A)}},
        {"\xf8", {key(PcKey::X, A)}},
        {"\x9b", {key(PcKey::Escape, A)}},
    });
}

// The modifier parameter is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: 7 is 1 + 2 + 4, so ESC
// [1;7B is Alt and Ctrl with Down. Rxvt marks modifiers by the final character instead: a small
// letter means Shift after ESC [ and Ctrl after ESC O, and in place of the tilde $ is Shift, ^ is
// Ctrl and @ is both. A second ESC in front adds Alt here, unlike before a letter. The byte 0x9B
// followed by A is a one-byte ESC [, while alone it is Alt with Escape.
TEST(KeyDecoder, CursorAndEditingKeys) {
    runCases({
        {"\x1b[A", {key(PcKey::Up)}},
        {"\x1b[B", {key(PcKey::Down)}},
        {"\x1b[C", {key(PcKey::Right)}},
        {"\x1b[D", {key(PcKey::Left)}},
        {"\x1bOA", {key(PcKey::Up)}},
        {"\x1bOD", {key(PcKey::Left)}},
        {"\x9b" "A", {key(PcKey::Up)}},
        {"\x1b[1;2A", {key(PcKey::Up, S)}},
        {"\x1b[1;5C", {key(PcKey::Right, C)}},
        {"\x1b[1;3D", {key(PcKey::Left, A)}},
        {"\x1b[1;7B", {key(PcKey::Down, A | C)}},
        {"\x1b[a", {key(PcKey::Up, S)}},
        {"\x1b[d", {key(PcKey::Left, S)}},
        {"\x1bOb", {key(PcKey::Down, C)}},
        {"\x1b\x1b[A", {key(PcKey::Up, A)}},
        {"\x1b[H", {key(PcKey::Home)}},
        {"\x1b[F", {key(PcKey::End)}},
        {"\x1bOH", {key(PcKey::Home)}},
        {"\x1bOF", {key(PcKey::End)}},
        {"\x1b[1~", {key(PcKey::Home)}},
        {"\x1b[4~", {key(PcKey::End)}},
        {"\x1b[7~", {key(PcKey::Home)}},
        {"\x1b[8~", {key(PcKey::End)}},
        {"\x1b[1;5H", {key(PcKey::Home, C)}},
        {"\x1b[1;2F", {key(PcKey::End, S)}},
        {"\x1b[2~", {key(PcKey::Insert)}},
        {"\x1b[3~", {key(PcKey::Delete)}},
        {"\x1b[5~", {key(PcKey::PageUp)}},
        {"\x1b[6~", {key(PcKey::PageDown)}},
        {"\x1b[3;5~", {key(PcKey::Delete, C)}},
        {"\x1b[5;2~", {key(PcKey::PageUp, S)}},
        {"\x1b[6;3~", {key(PcKey::PageDown, A)}},
        {"\x1b[2$", {key(PcKey::Insert, S)}},
        {"\x1b[3^", {key(PcKey::Delete, C)}},
        {"\x1b[5@", {key(PcKey::PageUp, C | S)}},
        {"\x1b[7$", {key(PcKey::Home, S)}},
        {"\x1b[8^", {key(PcKey::End, C)}},
        {"\x1b\x1b[3~", {key(PcKey::Delete, A)}},
    });
}

// The numbers before the tilde have gaps: F5 is 15 and F6 is 17, F10 is 21 and F11 is 23, so one
// fixed offset cannot lead from number to key. Inside SS3 the modifier may stand alone or follow a
// 1: both O2P and O1;3Q take the last number, 2 for Shift and 3 for Alt.
TEST(KeyDecoder, FunctionKeysXtermAndVt100) {
    runCases({
        {"\x1bOP", {key(PcKey::F1)}},
        {"\x1bOQ", {key(PcKey::F2)}},
        {"\x1bOR", {key(PcKey::F3)}},
        {"\x1bOS", {key(PcKey::F4)}},
        {"\x1b[15~", {key(PcKey::F5)}},
        {"\x1b[17~", {key(PcKey::F6)}},
        {"\x1b[18~", {key(PcKey::F7)}},
        {"\x1b[19~", {key(PcKey::F8)}},
        {"\x1b[20~", {key(PcKey::F9)}},
        {"\x1b[21~", {key(PcKey::F10)}},
        {"\x1b[23~", {key(PcKey::F11)}},
        {"\x1b[24~", {key(PcKey::F12)}},
        {"\x1b[1;2P", {key(PcKey::F1, S)}},
        {"\x1b[1;5Q", {key(PcKey::F2, C)}},
        {"\x1b[1;3R", {key(PcKey::F3, A)}},
        {"\x1b[1;2S", {key(PcKey::F4, S)}},
        {"\x1b[15;2~", {key(PcKey::F5, S)}},
        {"\x1b[17;5~", {key(PcKey::F6, C)}},
        {"\x1b[20;3~", {key(PcKey::F9, A)}},
        {"\x1b[21;7~", {key(PcKey::F10, A | C)}},
        {"\x1b[23;6~", {key(PcKey::F11, C | S)}},
        {"\x1b[24;3~", {key(PcKey::F12, A)}},
        {"\x1b[P", {key(PcKey::F1)}},
        // Older xterm and Konsole: the modifier inside SS3.
        {"\x1bO2P", {key(PcKey::F1, S)}},
        {"\x1bO5S", {key(PcKey::F4, C)}},
        {"\x1bO1;3Q", {key(PcKey::F2, A)}},
    });
}

// From 25 on the number itself means Shift with a key counted from F3. The final character can add
// to that: 25 with ^ is Shift from the number and Ctrl from the ending, so F3 comes with both. F11
// and F12 have no such numbers in this table and get Shift from the $.
TEST(KeyDecoder, FunctionKeysVt220AndRxvt) {
    runCases({
        {"\x1b[11~", {key(PcKey::F1)}},
        {"\x1b[12~", {key(PcKey::F2)}},
        {"\x1b[13~", {key(PcKey::F3)}},
        {"\x1b[14~", {key(PcKey::F4)}},
        {"\x1b[25~", {key(PcKey::F3, S)}},
        {"\x1b[26~", {key(PcKey::F4, S)}},
        {"\x1b[28~", {key(PcKey::F5, S)}},
        {"\x1b[29~", {key(PcKey::F6, S)}},
        {"\x1b[31~", {key(PcKey::F7, S)}},
        {"\x1b[32~", {key(PcKey::F8, S)}},
        {"\x1b[33~", {key(PcKey::F9, S)}},
        {"\x1b[34~", {key(PcKey::F10, S)}},
        {"\x1b[23$", {key(PcKey::F11, S)}},
        {"\x1b[24$", {key(PcKey::F12, S)}},
        {"\x1b[11^", {key(PcKey::F1, C)}},
        {"\x1b[15^", {key(PcKey::F5, C)}},
        {"\x1b[24^", {key(PcKey::F12, C)}},
        {"\x1b[25^", {key(PcKey::F3, C | S)}},
        {"\x1b[23@", {key(PcKey::F11, C | S)}},
        {"\x1b\x1b[11~", {key(PcKey::F1, A)}},
        {"\x1b\x1b[15~", {key(PcKey::F5, A)}},
        {"\x1b\x1bOP", {key(PcKey::F1, A)}},
    });
}

// The numbers from 25 on count from F1 here and from F3 elsewhere, so ESC [25~ is Shift+F1 on the
// console and Shift+F3 on the xterm profile. In ESC [[A the second bracket must not end the
// sequence, although it could be a final character; otherwise the A would be typed as a letter.
TEST(KeyDecoder, FunctionKeysLinuxConsole) {
    runCases({
        {"\x1b[[A", {key(PcKey::F1)}, Terminal::Linux},
        {"\x1b[[B", {key(PcKey::F2)}, Terminal::Linux},
        {"\x1b[[C", {key(PcKey::F3)}, Terminal::Linux},
        {"\x1b[[D", {key(PcKey::F4)}, Terminal::Linux},
        {"\x1b[[E", {key(PcKey::F5)}, Terminal::Linux},
        {"\x1b[17~", {key(PcKey::F6)}, Terminal::Linux},
        {"\x1b[24~", {key(PcKey::F12)}, Terminal::Linux},
        {"\x1b[25~", {key(PcKey::F1, S)}, Terminal::Linux},
        {"\x1b[26~", {key(PcKey::F2, S)}, Terminal::Linux},
        {"\x1b[28~", {key(PcKey::F3, S)}, Terminal::Linux},
        {"\x1b[29~", {key(PcKey::F4, S)}, Terminal::Linux},
        {"\x1b[31~", {key(PcKey::F5, S)}, Terminal::Linux},
        {"\x1b[34~", {key(PcKey::F8, S)}, Terminal::Linux},
        {"\x1b\x1b[[A", {key(PcKey::F1, A)}, Terminal::Linux},
        {"\x1b[1~", {key(PcKey::Home)}, Terminal::Linux},
        {"\x1b[4~", {key(PcKey::End)}, Terminal::Linux},
    });
}

// The final letters p to y stand for the digits 0 to 9: q is one after p, so it is Keypad1. They
// are marked as digits, while E is the middle key in its cursor function. Both k and l give the
// plus key. A modifier goes between the O and the letter: 5 less 1 is 4, Ctrl.
TEST(KeyDecoder, ApplicationKeypad) {
    runCases({
        {"\x1bOp", {digit(PcKey::Keypad0)}},
        {"\x1bOq", {digit(PcKey::Keypad1)}},
        {"\x1bOr", {digit(PcKey::Keypad2)}},
        {"\x1bOs", {digit(PcKey::Keypad3)}},
        {"\x1bOt", {digit(PcKey::Keypad4)}},
        {"\x1bOu", {digit(PcKey::Keypad5)}},
        {"\x1bOv", {digit(PcKey::Keypad6)}},
        {"\x1bOw", {digit(PcKey::Keypad7)}},
        {"\x1bOx", {digit(PcKey::Keypad8)}},
        {"\x1bOy", {digit(PcKey::Keypad9)}},
        {"\x1bOn", {digit(PcKey::KeypadPeriod)}},
        {"\x1bOM", {key(PcKey::KeypadEnter)}},
        {"\x1bOj", {key(PcKey::KeypadMultiply)}},
        {"\x1bOk", {key(PcKey::KeypadPlus)}},
        {"\x1bOl", {key(PcKey::KeypadPlus)}},
        {"\x1bOm", {key(PcKey::KeypadMinus)}},
        {"\x1bOo", {key(PcKey::KeypadDivide)}},
        {"\x1bOE", {key(PcKey::Keypad5, 0, KeyAction::Stroke, KeypadUse::Cursor)}},
        {"\x1b[E", {key(PcKey::Keypad5, 0, KeyAction::Stroke, KeypadUse::Cursor)}},
        {"\x1bO5k", {key(PcKey::KeypadPlus, C)}},
        {"\x1b\x1bOq", {key(PcKey::Keypad1, A, KeyAction::Stroke, KeypadUse::Digit)}},
    });
}

// Two spellings of the same report: 27;5;49 with a tilde and 49;5 with u both mean character 49,
// '1', with Ctrl. In 27;6;33 the character '!' already implies Shift and the modifier 6 says Shift
// and Ctrl, which together give ShiftBit once. Kitty events are off, so each is a whole stroke.
TEST(KeyDecoder, ModifiedCharactersInXtermAndFixtermsForm) {
    runCases({
        {"\x1b[27;5;49~", {key(PcKey::Digit1, C)}},
        {"\x1b[27;5;48~", {key(PcKey::Digit0, C)}},
        {"\x1b[27;3;97~", {key(PcKey::A, A)}},
        {"\x1b[27;6;33~", {key(PcKey::Digit1, C | S)}},
        {"\x1b[27;5;13~", {key(PcKey::Enter, C)}},
        {"\x1b[27;2;9~", {key(PcKey::Tab, S)}},
        {"\x1b[49;5u", {key(PcKey::Digit1, C)}},
        {"\x1b[13;2u", {key(PcKey::Enter, S)}},
    });
}

// The form is code:shifted:base;modifiers:event, where event 1 or none is a press, 2 a repeat and
// 3 a release. The base code names the physical key and wins over the character: 97::113 is the
// key of Q although it prints an a. The modifiers are 1 plus their bits; Caps Lock (64) and Super
// (8) are dropped, so 65 and 9 both give a plain A. The older forms with a letter or a tilde at
// the end carry the event in the same place, as in 1;1:3A for the release of Up.
TEST(KeyDecoder, KittyKeyboardProtocol) {
    const Terminal K = Terminal::Kitty;
    // The keypad has two ranges of codes, one for digits and one for cursor functions, and the
    // expected use tells them apart: 57399 to 57408 are the digits 0 to 9, while 57417 is the same
    // key as 4, used as Left.
    runCases({
        {"\x1b[97u", {press(PcKey::A)}, K},
        {"\x1b[97;1:1u", {press(PcKey::A)}, K},
        {"\x1b[97;1:2u", {key(PcKey::A, 0, KeyAction::Repeat)}, K},
        {"\x1b[97;1:3u", {release(PcKey::A)}, K},
        {"\x1b[97;2u", {press(PcKey::A, S)}, K},
        {"\x1b[97;5u", {press(PcKey::A, C)}, K},
        {"\x1b[97;3u", {press(PcKey::A, A)}, K},
        {"\x1b[49;5u", {press(PcKey::Digit1, C)}, K},
        {"\x1b[49;3:3u", {release(PcKey::Digit1, A)}, K},
        {"\x1b[97;65u", {press(PcKey::A)}, K},  // Caps Lock on: not a modifier here
        {"\x1b[97;9u", {press(PcKey::A)}, K},   // Super: no PC key
        // Layout-independent: the base layout key names the physical key.
        {"\x1b[97::113u", {press(PcKey::Q)}, K},           // French layout, the key of Q
        {"\x1b[1089::99;5u", {press(PcKey::C, C)}, K},     // Russian layout, Ctrl with the key of C
        {"\x1b[65:65:97;2u", {press(PcKey::A, S)}, K},
        {"\x1b[27u", {press(PcKey::Escape)}, K},
        {"\x1b[27;1:3u", {release(PcKey::Escape)}, K},
        {"\x1b[13u", {press(PcKey::Enter)}, K},
        {"\x1b[13;1:3u", {release(PcKey::Enter)}, K},
        {"\x1b[9;2u", {press(PcKey::Tab, S)}, K},
        {"\x1b[127u", {press(PcKey::Backspace)}, K},
        {"\x1b[32u", {press(PcKey::Space)}, K},
        {"\x1b[57441u", {press(PcKey::LeftShift)}, K},
        {"\x1b[57441;2:3u", {release(PcKey::LeftShift, S)}, K},
        {"\x1b[57442;5u", {press(PcKey::LeftCtrl, C)}, K},
        {"\x1b[57443;3u", {press(PcKey::LeftAlt, A)}, K},
        {"\x1b[57447u", {press(PcKey::RightShift)}, K},
        {"\x1b[57448u", {press(PcKey::RightCtrl)}, K},
        {"\x1b[57449u", {press(PcKey::RightAlt)}, K},
        {"\x1b[57358u", {press(PcKey::CapsLock)}, K},
        {"\x1b[57360u", {press(PcKey::NumLock)}, K},
        {"\x1b[57359u", {press(PcKey::ScrollLock)}, K},
        {"\x1b[57361u", {press(PcKey::PrintScreen)}, K},
        {"\x1b[57362u", {press(PcKey::Pause)}, K},
        {"\x1b[A", {press(PcKey::Up)}, K},
        {"\x1b[1;1:3A", {release(PcKey::Up)}, K},
        {"\x1b[1;5:3A", {release(PcKey::Up, C)}, K},
        {"\x1b[1;2D", {press(PcKey::Left, S)}, K},
        {"\x1b[H", {press(PcKey::Home)}, K},
        {"\x1b[1;1:3F", {release(PcKey::End)}, K},
        {"\x1b[2~", {press(PcKey::Insert)}, K},
        {"\x1b[2;1:3~", {release(PcKey::Insert)}, K},
        {"\x1b[3;5~", {press(PcKey::Delete, C)}, K},
        {"\x1b[6;1:2~", {key(PcKey::PageDown, 0, KeyAction::Repeat)}, K},
        {"\x1b[P", {press(PcKey::F1)}, K},
        {"\x1b[1;1:3P", {release(PcKey::F1)}, K},
        {"\x1b[1;2Q", {press(PcKey::F2, S)}, K},
        {"\x1b[13~", {press(PcKey::F3)}, K},
        {"\x1b[S", {press(PcKey::F4)}, K},
        {"\x1b[15;3~", {press(PcKey::F5, A)}, K},
        {"\x1b[24;5:3~", {release(PcKey::F12, C)}, K},
        {"\x1b[57399u", {press(PcKey::Keypad0, 0, KeypadUse::Digit)}, K},
        {"\x1b[57408u", {press(PcKey::Keypad9, 0, KeypadUse::Digit)}, K},
        {"\x1b[57409u", {press(PcKey::KeypadPeriod, 0, KeypadUse::Digit)}, K},
        {"\x1b[57410u", {press(PcKey::KeypadDivide)}, K},
        {"\x1b[57411u", {press(PcKey::KeypadMultiply)}, K},
        {"\x1b[57412u", {press(PcKey::KeypadMinus)}, K},
        {"\x1b[57413u", {press(PcKey::KeypadPlus)}, K},
        {"\x1b[57414u", {press(PcKey::KeypadEnter)}, K},
        {"\x1b[57417u", {press(PcKey::Keypad4, 0, KeypadUse::Cursor)}, K},
        {"\x1b[57424u", {press(PcKey::Keypad1, 0, KeypadUse::Cursor)}, K},
        {"\x1b[57426u", {press(PcKey::KeypadPeriod, 0, KeypadUse::Cursor)}, K},
        {"\x1b[57427u", {press(PcKey::Keypad5, 0, KeypadUse::Cursor)}, K},
        // Keys the PC lacks (F13, media keys, Menu) give nothing.
        {"\x1b[57376u", {}, K},
        {"\x1b[57428u", {}, K},
        {"\x1b[57363u", {}, K},
        // Text that arrives as plain bytes all the same is a whole stroke.
        {"a", {key(PcKey::A)}, K},
    });
}

// A sequence without a key must be consumed whole and leave its neighbours alone: the x between
// the paste marks and the b after 99~ are still typed. In "[2 q" the space belongs to the
// sequence; if it ended there, the q would come out as a key.
TEST(KeyDecoder, SequencesOfNoKeyAreDropped) {
    runCases({
        {"\x1b[200~x\x1b[201~", {key(PcKey::X)}},  // bracketed paste marks
        {"\x1b[I\x1b[O", {}},                       // focus in and out
        {"\x1b[?1;2c", {}},
        {"\x1b[?15u", {}},
        {"\x1b[>1;2c", {}},
        {"\x1b[2 q", {}},
        {"a\x1b[99~b", {key(PcKey::A), key(PcKey::B)}},
    });
}

// Replies are kept apart from the keys. Taking one clears it, so the second call for the same
// reply finds nothing.
TEST(KeyDecoder, TerminalRepliesAreRecognised) {
    KeyDecoder d;
    // Both replies come in one read, the order in which a terminal answers the two questions sent
    // when it is taken.
    d.feed("\x1b[?15u\x1b[?62;22c");
    EXPECT_EQ(d.takeKittyFlagsReply(), 15);
    EXPECT_TRUE(d.takeDeviceAttributesReply());
    EXPECT_EQ(d.takeKittyFlagsReply(), std::nullopt);
    EXPECT_FALSE(d.takeDeviceAttributesReply());
    EXPECT_TRUE(d.takeEvents().empty());

    // Flags of 0 are an answer too and must differ from no answer: they mean that the terminal
    // speaks the protocol with nothing switched on yet.
    d.feed("\x1b[?0u");
    EXPECT_EQ(d.takeKittyFlagsReply(), 0);
}

TEST(KeyDecoder, EscapeWaitsForTheTimeoutButASequenceDoesNot) {
    KeyDecoder d;
    // A lone ESC may be the key or the start of a sequence, so it is held back until more bytes or
    // the timeout decide.
    d.feed("\x1b");
    EXPECT_TRUE(d.pending());
    EXPECT_TRUE(d.takeEvents().empty());
    d.feed("[1;5");
    EXPECT_TRUE(d.pending());
    d.feed("A");
    // The final A completes the sequence, and the key is there without a timeout.
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(show(d.takeEvents()), show({key(PcKey::Up, C)}));

    d.feed("\x1b");
    // The timeout decides for the Escape key and empties the decoder, so later bytes cannot join
    // the old ESC.
    d.timeout();
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(show(d.takeEvents()), show({key(PcKey::Escape)}));
    // What comes after the timeout is typed on its own.
    d.feed("[A");
    // Had the ESC still been held, these bytes would have made Up. Now the bracket is typed with
    // AltGr and 8, and the A with Shift.
    EXPECT_EQ(show(d.takeEvents()), show({key(PcKey::Digit8, G), key(PcKey::A, S)}));

    // Complete keys before an unfinished sequence come out at once.
    d.feed("ab\x1b[");
    EXPECT_EQ(show(d.takeEvents()), show({key(PcKey::A), key(PcKey::B)}));
    // Taking the finished keys leaves the unfinished sequence in place, so the B that follows
    // still completes Down.
    EXPECT_TRUE(d.pending());
    d.feed("B");
    EXPECT_EQ(show(d.takeEvents()), show({key(PcKey::Down)}));
}

// A sequence that gets no final character must not hold the decoder up for good. After 200 digits
// nothing is pending even without a timeout, none of the digits comes out as a key, and the next
// letter is read normally.
TEST(KeyDecoder, EndlessSequenceIsDropped) {
    KeyDecoder d;
    d.feed("\x1b[" + std::string(200, '1'));
    EXPECT_FALSE(d.pending());
    d.feed("a");
    EXPECT_EQ(show(d.takeEvents()), show({key(PcKey::A)}));
}

}  // namespace
}  // namespace host::terminal
