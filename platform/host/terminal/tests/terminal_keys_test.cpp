// The keys the tracker and the player bind, as the terminals in use send them, all the way to
// the BIOS keyboard buffer: bytes -> key decoder -> Ctrl+G prefix -> set-1 scan codes ->
// keyboard controller -> interrupt 9 -> the ASCII and scan code pair the program reads.
//
// Where the bytes come from:
//   xterm   xterm 379 under Xvfb, keys pressed with xdotool, after the front end's modes
//           (application keypad, Alt sends ESC, the keypad apart from Num Lock); US, German,
//           Swedish and Norwegian layouts
//   tmux    tmux 3.3a inside that xterm: the same bytes, except that xterm's own modes are
//           then the user's (Alt+A as U+00E1 unless metaSendsEscape is set)
//   VTE     VTE 0.70 (GNOME Terminal's widget), measured in sakura under Xvfb
//   kitty   kitty 0.26.5 under Xvfb with the front end's flags (CSI > 15 u); US, German,
//           Swedish and Norwegian layouts
//   linux   the Linux console, from its keyboard driver and the kbd keymaps (not measured):
//           the application keypad sends SS3 p..y, l, S, R, Q, M; Shift+F5 and Shift+F8 are
//           F17 and F20; Alt+F1 to Alt+F12 switch consoles and never reach a program

#include "platform/bios/tests/bios_machine.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/key_prefix.h"
#include "platform/host/terminal/scan_code_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::terminal {
namespace {

using bios::testing::hexKeys;
using bios::testing::Keys;

enum class Profile { Xterm, Kitty, Linux };

struct Row {
    const char* seenIn;
    const char* key;  // what was pressed
    std::string bytes;
    Keys stored;
    Profile profile = Profile::Xterm;
};

// The keys stored in the BIOS buffer of a freshly booted PC for what a terminal sent.
Keys typed(const std::string& bytes, Profile profile) {
    bios::testing::BootedMachine pc;
    KeyDecoder decoder({.linuxConsole = profile == Profile::Linux}, CodePage::Cp437);
    decoder.setKittyEvents(profile == Profile::Kitty);
    KeyPrefix prefix;
    ScanCodeEncoder encoder;
    decoder.feed(bytes);
    decoder.timeout();
    std::vector<KeyEvent> events;
    for (const KeyEvent& event : decoder.takeEvents()) prefix.filter(event, events);
    for (const KeyEvent& event : events) {
        encoder.setNumLock(pc.byte(pc::bda::KeyboardFlags) & pc::bda::NumLock);
        std::vector<uint8_t> codes;
        encoder.encode(event, codes);
        for (uint8_t code : codes) pc.machine.keyboard.queueScanCode(code);
        pc.machine.deliverInterrupts();
    }
    return pc.takeKeys();
}

void check(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        EXPECT_EQ(hexKeys(typed(row.bytes, row.profile)), hexKeys(row.stored)) << row.key << " in " << row.seenIn;
}

const Profile K = Profile::Kitty, L = Profile::Linux;

TEST(TerminalKeys, AltWithLettersAndFunctionKeys) {
    check({
        {"xterm, tmux, VTE, linux", "Alt+A", "\x1b" "a", {0x1E00}},
        {"xterm, tmux, VTE", "Alt+X", "\x1bx", {0x2D00}},
        {"xterm, tmux, VTE", "Alt+F1", "\x1b[1;3P", {0x6800}},
        {"xterm", "Alt+F4", "\x1b[1;3S", {0x6B00}},
        {"xterm, tmux, VTE", "Alt+F11", "\x1b[23;3~", {0x8B00}},
        {"xterm, tmux, VTE", "Shift+F5", "\x1b[15;2~", {0x5800}},
        {"xterm, tmux, VTE", "Shift+F8", "\x1b[19;2~", {0x5B00}},
        {"xterm, tmux, VTE", "F10", "\x1b[21~", {0x4400}},
        {"linux", "Shift+F5 (F17)", "\x1b[31~", {0x5800}, L},
        {"linux", "Shift+F8 (F20)", "\x1b[34~", {0x5B00}, L},
        {"linux", "F1", "\x1b[[A", {0x3B00}, L},
        {"kitty", "Alt+A", "\x1b[57443;3u\x1b[97;3u\x1b[57443;3:3u\x1b[97;1:3u", {0x1E00}, K},
        {"kitty", "Alt+F1", "\x1b[57443u\x1b[1;3P\x1b[57443;3:3u\x1b[1;1:3P", {0x6800}, K},
        {"kitty", "Shift+F5", "\x1b[57441u\x1b[15;2~\x1b[57441;2:3u\x1b[15;1:3~", {0x5800}, K},
        {"kitty, German layout", "Alt+Z, on the US layout's Y", "\x1b[57443u\x1b[122::121;3u\x1b[57443;3:3u",
         {0x1500}, K},
        // tmux in an xterm without metaSendsEscape: the character U+00E1, typed as such.
        {"xterm without its Alt mode", "Alt+A", "\xc3\xa1", {0x00A0}},
    });
}

TEST(TerminalKeys, KeypadOperatorsAndDigits) {
    check({
        {"xterm, tmux, VTE (Num Lock off)", "keypad +", "\x1bOk", {0x4E2B}},
        {"xterm, tmux, VTE (Num Lock off)", "keypad -", "\x1bOm", {0x4A2D}},
        {"xterm, tmux, VTE (Num Lock off)", "keypad *", "\x1bOj", {0x372A}},
        {"xterm, tmux, VTE (Num Lock off)", "keypad /", "\x1bOo", {0xE02F}},
        {"xterm, tmux, VTE", "keypad Enter", "\x1bOM", {0xE00D}},
        {"xterm", "keypad 1", "\x1bOq", {0x4F31}},
        {"xterm", "keypad .", "\x1bOn", {0x532E}},
        // VTE with Num Lock on sends the characters, which are the main keyboard's keys.
        {"VTE (Num Lock on)", "keypad +", "+", {0x0D2B}},
        {"VTE (Num Lock on)", "keypad 1", "1", {0x0231}},
        {"VTE, tmux in xterm (Num Lock off)", "keypad 1 (End)", "\x1b[F", {0x4FE0}},
        {"linux", "keypad +", "\x1bOl", {0x4E2B}, L},
        {"linux", "keypad -", "\x1bOS", {0x4A2D}, L},
        {"linux", "keypad *", "\x1bOR", {0x372A}, L},
        {"linux", "keypad /", "\x1bOQ", {0xE02F}, L},
        {"linux", "keypad 7", "\x1bOw", {0x4737}, L},
        {"kitty", "keypad +", "\x1b[57413u\x1b[57413;1:3u", {0x4E2B}, K},
        {"kitty", "keypad -", "\x1b[57412u\x1b[57412;1:3u", {0x4A2D}, K},
        {"kitty", "keypad *", "\x1b[57411u\x1b[57411;1:3u", {0x372A}, K},
        {"kitty", "keypad /", "\x1b[57410u\x1b[57410;1:3u", {0xE02F}, K},
        // Num Lock goes to the PC too; the digit comes as a digit either way.
        {"kitty", "Num Lock, keypad 1", "\x1b[57360u\x1b[57400;129u\x1b[57360;129:3u\x1b[57400;129:3u", {0x4F31}, K},
    });
}

TEST(TerminalKeys, BracesBracketsAndTheKeyBeside1OnEveryLayout) {
    check({
        {"xterm, tmux, VTE, linux: US [ and German, Nordic AltGr+8", "[", "[", {0x095B}},
        {"xterm, tmux, VTE, linux", "{", "{", {0x087B}},
        {"xterm, tmux, VTE, linux", "]", "]", {0x0A5D}},
        {"xterm, tmux, VTE, linux", "}", "}", {0x0B7D}},
        {"kitty, US layout", "[", "\x1b[91;129u\x1b[91;129:3u", {0x095B}, K},
        {"kitty, US layout", "Shift+[", "\x1b[57441;129u\x1b[91:123;130u\x1b[57441;130:3u\x1b[91;129:3u",
         {0x087B}, K},
        {"kitty, German layout", "AltGr+7", "\x1b[57453u\x1b[123::55u\x1b[57453;1:3u\x1b[123::55;1:3u", {0x087B}, K},
        {"kitty, German layout", "AltGr+0", "\x1b[57453u\x1b[125::48u\x1b[57453;1:3u\x1b[125::48;1:3u", {0x0B7D}, K},
        {"kitty", "Alt+[", "\x1b[57443u\x1b[91;3u\x1b[57443;3:3u\x1b[91;1:3u", {0x1A00}, K},
        {"xterm, tmux, VTE, linux: US", "the key beside 1", "`", {0x2960}},
        {"xterm, VTE: Swedish", "the key beside 1", "\xc2\xa7", {0x2960}},
        {"xterm, VTE: Swedish", "Shift+the key beside 1", "\xc2\xbd", {0x2960}},
        {"xterm, VTE: German", "Shift+the key beside 1", "\xc2\xb0", {0x2960}},
        {"kitty, US layout", "the key beside 1", "\x1b[96;129u\x1b[96;129:3u", {0x2960}, K},
        {"kitty, Swedish layout", "Shift+the key beside 1",
         "\x1b[57441u\x1b[167:189:96;2u\x1b[57441;2:3u\x1b[167::96;1:3u", {0x297E}, K},
        {"kitty, Norwegian layout", "the key beside 1", "\x1b[124::96u\x1b[124::96;1:3u", {0x2960}, K},
        // What AltGr gives otherwise: the characters, where the PC has them.
        {"xterm, VTE: German", "AltGr+Q", "@", {0x0340}},
        {"xterm, VTE: German", "AltGr+sharp s", "\\", {0x2B5C}},
        {"kitty, German layout", "AltGr+Q", "\x1b[57453u\x1b[64::113u\x1b[57453;1:3u\x1b[64::113;1:3u", {0x0340}, K},
        {"kitty, German layout", "AltGr+sharp s", "\x1b[57453u\x1b[92::45u\x1b[57453;1:3u\x1b[92::45;1:3u",
         {0x2B5C}, K},
        {"kitty, German layout", "the key of Z (Y)", "\x1b[122::121u\x1b[122::121;1:3u", {0x1579}, K},
        {"xterm, VTE: German", "a umlaut", "\xc3\xa4", {0x0084}},
        {"kitty, German layout", "a umlaut", "\x1b[228::39u\x1b[228::39;1:3u", {0x0084}, K},
        {"xterm: the euro sign, which no PC code page here has", "AltGr+E", "\xe2\x82\xac", {}},
    });
}

TEST(TerminalKeys, CtrlGSendsTheKeysTheDesktopKeeps) {
    check({
        {"every terminal", "Ctrl+G 1", "\x07" "1", {0x3B00}},
        {"every terminal", "Ctrl+G 0", "\x07" "0", {0x4400}},
        {"every terminal", "Ctrl+G -", "\x07-", {0x8500}},
        {"every terminal", "Ctrl+G Ctrl+G 1", "\x07\x07" "1", {0x6800}},
        {"every terminal", "Ctrl+G Ctrl+G 4", "\x07\x07" "4", {0x6B00}},
        {"every terminal", "Ctrl+G Ctrl+G -", "\x07\x07-", {0x8B00}},
        {"every terminal", "Ctrl+G s 5", "\x07s5", {0x5800}},
        {"every terminal", "Ctrl+G s 8", "\x07s8", {0x5B00}},
        {"every terminal", "Ctrl+G a x", "\x07" "ax", {0x2D00}},
        {"every terminal", "Ctrl+G c g", "\x07" "cg", {0x2207}},
        {"linux", "Ctrl+G Ctrl+G 1", "\x07\x07" "1", {0x6800}, L},
        {"kitty", "Ctrl+G 1",
         "\x1b[57442;129u\x1b[103;133u\x1b[57442;133:3u\x1b[103;129:3u\x1b[49;129u\x1b[49;129:3u", {0x3B00}, K},
        {"kitty", "Ctrl+G Esc", "\x1b[103;5u\x1b[103;5:3u\x1b[27u\x1b[27;1:3u", {}, K},
    });
}

}  // namespace
}  // namespace host::terminal
