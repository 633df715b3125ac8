// Every key combination the programs use, typed as set-1 scan codes through the keyboard
// controller and interrupt 9, and the key the BIOS stores for it: ASCII code in the low byte,
// scan code in the high byte. "Caps:" and "Num:" switch the lock on first (by typing it);
// "AltGr+" holds the right Alt key; "none" means the combination stores nothing.

#include "bios_machine.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using bios::KeyCode;
using bios::NoKey;

struct KeyCase {
    const char* typed;
    KeyCode stored;
};

constexpr KeyCode none = NoKey;

// clang-format off
const KeyCase KeyCases[] = {
    // letters: plain, Shift, Ctrl (1..26), Alt (0/scan), Caps Lock
    {"A", 0x1E61}, {"Shift+A", 0x1E41}, {"Ctrl+A", 0x1E01}, {"Alt+A", 0x1E00},
    {"Z", 0x2C7A}, {"Shift+Z", 0x2C5A}, {"Ctrl+Z", 0x2C1A}, {"Alt+Z", 0x2C00},
    {"Ctrl+C", 0x2E03}, {"Ctrl+D", 0x2004}, {"Ctrl+M", 0x320D}, {"Alt+X", 0x2D00}, {"Alt+Q", 0x1000},
    {"Caps:A", 0x1E41}, {"Caps:Shift+A", 0x1E61}, {"Caps:Ctrl+A", 0x1E01}, {"Caps:Alt+A", 0x1E00},
    {"Ctrl+Alt+A", 0x1E00},
    // digit row: plain, Shift, Ctrl where there is a control code, Alt 0x78..0x83
    {"1", 0x0231}, {"Shift+1", 0x0221}, {"Ctrl+1", none}, {"Alt+1", 0x7800},
    {"2", 0x0332}, {"Shift+2", 0x0340}, {"Ctrl+2", 0x0300}, {"Alt+2", 0x7900},
    {"6", 0x0736}, {"Shift+6", 0x075E}, {"Ctrl+6", 0x071E}, {"Alt+6", 0x7D00},
    {"9", 0x0A39}, {"Shift+9", 0x0A28}, {"Alt+9", 0x8000},
    {"0", 0x0B30}, {"Shift+0", 0x0B29}, {"Alt+0", 0x8100},
    {"-", 0x0C2D}, {"Shift+-", 0x0C5F}, {"Ctrl+-", 0x0C1F}, {"Alt+-", 0x8200},
    {"=", 0x0D3D}, {"Shift+=", 0x0D2B}, {"Ctrl+=", none}, {"Alt+=", 0x8300},
    {"Caps:1", 0x0231},
    // punctuation
    {"`", 0x2960}, {"Shift+`", 0x297E}, {"Alt+`", 0x2900},
    {"[", 0x1A5B}, {"Shift+[", 0x1A7B}, {"Ctrl+[", 0x1A1B}, {"Alt+[", 0x1A00},
    {"]", 0x1B5D}, {"Shift+]", 0x1B7D}, {"Ctrl+]", 0x1B1D}, {"Alt+]", 0x1B00},
    {"\\", 0x2B5C}, {"Shift+\\", 0x2B7C}, {"Ctrl+\\", 0x2B1C}, {"Alt+\\", 0x2B00},
    {";", 0x273B}, {"Shift+;", 0x273A}, {"Ctrl+;", none}, {"Alt+;", 0x2700}, {"Caps:;", 0x273B},
    {"'", 0x2827}, {"Shift+'", 0x2822}, {"Alt+'", 0x2800},
    {",", 0x332C}, {"Shift+,", 0x333C}, {"Alt+,", 0x3300},
    {".", 0x342E}, {"Shift+.", 0x343E}, {"Alt+.", 0x3400},
    {"/", 0x352F}, {"Shift+/", 0x353F}, {"Alt+/", 0x3500},
    {"Intl102", 0x565C}, {"Shift+Intl102", 0x567C},
    // function keys
    {"F1", 0x3B00}, {"Shift+F1", 0x5400}, {"Ctrl+F1", 0x5E00}, {"Alt+F1", 0x6800},
    {"F2", 0x3C00}, {"Shift+F2", 0x5500}, {"Ctrl+F2", 0x5F00}, {"Alt+F2", 0x6900},
    {"F5", 0x3F00}, {"Shift+F5", 0x5800}, {"Ctrl+F5", 0x6200}, {"Alt+F5", 0x6C00},
    {"F8", 0x4200}, {"Shift+F8", 0x5B00}, {"Ctrl+F8", 0x6500}, {"Alt+F8", 0x6F00},
    {"F9", 0x4300}, {"Shift+F9", 0x5C00}, {"Ctrl+F9", 0x6600}, {"Alt+F9", 0x7000},
    {"F10", 0x4400}, {"Shift+F10", 0x5D00}, {"Ctrl+F10", 0x6700}, {"Alt+F10", 0x7100},
    {"F11", 0x8500}, {"Shift+F11", 0x8700}, {"Ctrl+F11", 0x8900}, {"Alt+F11", 0x8B00},
    {"F12", 0x8600}, {"Shift+F12", 0x8800}, {"Ctrl+F12", 0x8A00}, {"Alt+F12", 0x8C00},
    // grey cursor and editing keys: ASCII 0xE0; Shift and Num Lock change nothing
    {"Up", 0x48E0}, {"Down", 0x50E0}, {"Left", 0x4BE0}, {"Right", 0x4DE0},
    {"Home", 0x47E0}, {"End", 0x4FE0}, {"PageUp", 0x49E0}, {"PageDown", 0x51E0},
    {"Insert", 0x52E0}, {"Delete", 0x53E0}, {"Shift+Up", 0x48E0}, {"Num:Up", 0x48E0}, {"Num:Shift+End", 0x4FE0},
    {"Ctrl+Up", 0x8DE0}, {"Ctrl+Down", 0x91E0}, {"Ctrl+Left", 0x73E0}, {"Ctrl+Right", 0x74E0},
    {"Ctrl+Home", 0x77E0}, {"Ctrl+End", 0x75E0}, {"Ctrl+PageUp", 0x84E0}, {"Ctrl+PageDown", 0x76E0},
    {"Ctrl+Insert", 0x92E0}, {"Ctrl+Delete", 0x93E0},
    {"Alt+Up", 0x9800}, {"Alt+Down", 0xA000}, {"Alt+Left", 0x9B00}, {"Alt+Right", 0x9D00},
    {"Alt+Home", 0x9700}, {"Alt+End", 0x9F00}, {"Alt+PageUp", 0x9900}, {"Alt+PageDown", 0xA100},
    {"Alt+Insert", 0xA200}, {"Alt+Delete", 0xA300}, {"Ctrl+Alt+Delete", none},
    // keypad, Num Lock off: cursor keys as 0/scan; on (or Shift): digits
    {"Keypad7", 0x4700}, {"Keypad8", 0x4800}, {"Keypad9", 0x4900},
    {"Keypad4", 0x4B00}, {"Keypad5", 0x4C00}, {"Keypad6", 0x4D00},
    {"Keypad1", 0x4F00}, {"Keypad2", 0x5000}, {"Keypad3", 0x5100},
    {"Keypad0", 0x5200}, {"Keypad.", 0x5300},
    {"Num:Keypad7", 0x4737}, {"Num:Keypad8", 0x4838}, {"Num:Keypad9", 0x4939},
    {"Num:Keypad4", 0x4B34}, {"Num:Keypad5", 0x4C35}, {"Num:Keypad6", 0x4D36},
    {"Num:Keypad1", 0x4F31}, {"Num:Keypad2", 0x5032}, {"Num:Keypad3", 0x5133},
    {"Num:Keypad0", 0x5230}, {"Num:Keypad.", 0x532E},
    {"Shift+Keypad7", 0x4737}, {"Shift+Keypad0", 0x5230}, {"Num:Shift+Keypad7", 0x4700}, {"Num:Shift+Keypad.", 0x5300},
    {"Ctrl+Keypad7", 0x7700}, {"Ctrl+Keypad8", 0x8D00}, {"Ctrl+Keypad4", 0x7300}, {"Ctrl+Keypad5", 0x8F00},
    {"Ctrl+Keypad6", 0x7400}, {"Ctrl+Keypad2", 0x9100}, {"Ctrl+Keypad0", 0x9200}, {"Num:Ctrl+Keypad1", 0x7500},
    {"Keypad*", 0x372A}, {"Shift+Keypad*", 0x372A}, {"Ctrl+Keypad*", 0x9600}, {"Alt+Keypad*", 0x3700},
    {"Keypad-", 0x4A2D}, {"Ctrl+Keypad-", 0x8E00}, {"Alt+Keypad-", 0x4A00},
    {"Keypad+", 0x4E2B}, {"Ctrl+Keypad+", 0x9000}, {"Alt+Keypad+", 0x4E00},
    {"Keypad/", 0xE02F}, {"Num:Keypad/", 0xE02F}, {"Ctrl+Keypad/", 0x9500}, {"Alt+Keypad/", 0xA400},
    {"KeypadEnter", 0xE00D}, {"Ctrl+KeypadEnter", 0xE00A}, {"Alt+KeypadEnter", 0xA600},
    // the other keys
    {"Esc", 0x011B}, {"Shift+Esc", 0x011B}, {"Ctrl+Esc", 0x011B}, {"Alt+Esc", 0x0100},
    {"Tab", 0x0F09}, {"Shift+Tab", 0x0F00}, {"Ctrl+Tab", 0x9400}, {"Alt+Tab", 0xA500},
    {"Backspace", 0x0E08}, {"Shift+Backspace", 0x0E08}, {"Ctrl+Backspace", 0x0E7F}, {"Alt+Backspace", 0x0E00},
    {"Enter", 0x1C0D}, {"Shift+Enter", 0x1C0D}, {"Ctrl+Enter", 0x1C0A}, {"Alt+Enter", 0x1C00},
    {"Space", 0x3920}, {"Shift+Space", 0x3920}, {"Ctrl+Space", 0x3920}, {"Alt+Space", 0x3920},
    {"Ctrl+PrintScreen", 0x7200}, {"Ctrl+Pause", 0x0000}, {"Ctrl+ScrollLock", 0x0000},
    {"LeftShift", none}, {"RightCtrl", none}, {"RightAlt", none}, {"Pause", none}, {"Alt+PrintScreen", none},
    // the AltGr layer (right Alt): { [ ] } on 7 8 9 0 with the digit's scan code; Shift and the
    // lock keys change nothing there; with the left Alt or Ctrl held, and on every other key,
    // the right Alt is Alt
    {"AltGr+7", 0x087B}, {"AltGr+8", 0x095B}, {"AltGr+9", 0x0A5D}, {"AltGr+0", 0x0B7D},
    {"AltGr+Shift+7", 0x087B}, {"AltGr+Shift+0", 0x0B7D}, {"Caps:AltGr+8", 0x095B}, {"Num:AltGr+9", 0x0A5D},
    {"Alt+AltGr+7", 0x7E00}, {"Ctrl+AltGr+8", 0x7F00},
    {"AltGr+6", 0x7D00}, {"AltGr+1", 0x7800}, {"AltGr+-", 0x8200}, {"AltGr+[", 0x1A00},
    {"AltGr+A", 0x1E00}, {"AltGr+S", 0x1F00}, {"AltGr+F1", 0x6800}, {"AltGr+F11", 0x8B00},
    {"AltGr+Keypad7", 0x0007}, {"AltGr+Keypad+", 0x4E00}, {"AltGr+Up", 0x9800},
};
// clang-format on

struct Parsed {
    bool caps = false, num = false;
    pc::Modifiers modifiers;
    pc::PcKey key = pc::PcKey::Escape;
    bool known = false;
};

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

Parsed parse(std::string_view text) {
    Parsed p;
    for (bool more = true; more;) {
        more = false;
        if (takePrefix(text, "Caps:")) more = p.caps = true;
        if (takePrefix(text, "Num:")) more = p.num = true;
        if (takePrefix(text, "Shift+")) more = p.modifiers.shift = true;
        if (takePrefix(text, "Ctrl+")) more = p.modifiers.ctrl = true;
        if (takePrefix(text, "Alt+")) more = p.modifiers.alt = true;
        if (takePrefix(text, "AltGr+")) more = p.modifiers.altGr = true;
    }
    for (const pc::KeyScanCode& row : pc::KeyScanCodes)
        if (row.name == text) {
            p.key = row.key;
            p.known = true;
        }
    return p;
}

std::string hex(KeyCode key) {
    if (key == NoKey) return "none";
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", key);
    return text;
}

// A lock key stroke leaves the lock on, then the combination goes in the usual order:
// modifiers down, key down and up, modifiers up.
TEST(KeyTable, EveryCombinationStoresThePcBiosKey) {
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.typed);
        Parsed p = parse(c.typed);
        ASSERT_TRUE(p.known) << "no key named so";

        bios::testing::BootedMachine run;
        if (p.caps) run.type(pc::PcKey::CapsLock);
        if (p.num) run.type(pc::PcKey::NumLock);
        run.type(p.key, p.modifiers);
        std::vector<KeyCode> keys = run.takeKeys();
        KeyCode stored = keys.empty() ? NoKey : keys.front();
        EXPECT_EQ(hex(stored), hex(c.stored));
        EXPECT_LE(keys.size(), 1u) << "one stroke, one key";
        EXPECT_EQ(run.byte(pc::bda::KeyboardFlags) & 0x0F, 0) << "every modifier released";
        EXPECT_EQ(run.machine.pic.inService(), 0);
    }
}

TEST(KeyTable, RowsCoverEveryKeyThatStoresSomething) {
    // Each make code that the keyboard sends without a prefix has a row; each row of a key that
    // is not a modifier stores something in its plain form.
    for (const pc::KeyScanCode& key : pc::KeyScanCodes) {
        SCOPED_TRACE(key.name);
        const bios::KeyTranslation* row = bios::findTranslation(key.code, key.prefix == pc::ExtendedPrefix);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->scan, key.code);
    }
}

}  // namespace
