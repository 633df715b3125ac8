// The window's keys all the way to the BIOS keyboard buffer: SDL scan code (the physical key),
// with the text and the key's own character that the layout gives -> set-1 scan codes ->
// keyboard controller -> interrupt 9 -> the ASCII and scan code pair the program reads.
//
// What SDL reports for each layout, as X11 gives it: the scan code is the key's place whatever
// the layout; the key's character is the layout's unshifted one ('y' for the German key at
// the US Z); the text is what the layout types (AltGr with Q on the German layout: '@').

#include "platform/bios/tests/bios_machine.h"
#include "platform/host/window/window_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::window {
namespace {

using bios::testing::hexKeys;
using bios::testing::Keys;

struct Press {
    SDL_Scancode scancode;
    char32_t text = 0;
    char32_t keyCharacter = 0;
};

struct Row {
    const char* layout;
    const char* key;  // what was pressed
    std::vector<SDL_Scancode> held;  // modifiers held down around the key, in order
    Press press;
    Keys stored;
};

void deliver(bios::testing::BootedMachine& pc, const std::vector<Stroke>& strokes) {
    for (const Stroke& stroke : strokes)
        for (uint8_t code : stroke) pc.machine.keyboard.queueScanCode(code);
    pc.machine.deliverInterrupts();
}

// The keys stored in the BIOS buffer of a freshly booted PC for one key pressed and released
// with modifiers held.
Keys typed(const Row& row) {
    bios::testing::BootedMachine pc;
    WindowKeyboard keyboard;
    std::vector<Stroke> strokes;
    for (SDL_Scancode modifier : row.held) keyboard.keyDown(modifier, 0, 0, 0, strokes);
    keyboard.keyDown(row.press.scancode, row.press.text, row.press.keyCharacter, 0, strokes);
    keyboard.keyUp(row.press.scancode, strokes);
    for (auto m = row.held.rbegin(); m != row.held.rend(); ++m) keyboard.keyUp(*m, strokes);
    deliver(pc, strokes);
    EXPECT_EQ(pc.byte(pc::bda::KeyboardFlags) & 0x0F, 0) << row.key << ": a modifier left down";
    return pc.takeKeys();
}

TEST(WindowKeyboard, KeysReachTheBiosAsThePcKeyAtTheirPlace) {
    constexpr SDL_Scancode Shift = SDL_SCANCODE_LSHIFT, Ctrl = SDL_SCANCODE_LCTRL, Alt = SDL_SCANCODE_LALT,
                           RightAlt = SDL_SCANCODE_RALT;
    const std::vector<Row> rows = {
        {"US", "a", {}, {SDL_SCANCODE_A, 'a', 'a'}, {0x1E61}},
        {"US", "Shift+A", {Shift}, {SDL_SCANCODE_A, 'A', 'a'}, {0x1E41}},
        {"US", "Ctrl+D", {Ctrl}, {SDL_SCANCODE_D, 0, 'd'}, {0x2004}},
        {"US", "Alt+S", {Alt}, {SDL_SCANCODE_S, 0, 's'}, {0x1F00}},
        {"US", "Esc", {}, {SDL_SCANCODE_ESCAPE, 0, 0x1B}, {0x011B}},
        {"US", "F4", {}, {SDL_SCANCODE_F4}, {0x3E00}},
        {"US", "Shift+F8", {Shift}, {SDL_SCANCODE_F8}, {0x5B00}},
        {"US", "Alt+F1", {Alt}, {SDL_SCANCODE_F1}, {0x6800}},
        {"US", "`", {}, {SDL_SCANCODE_GRAVE, '`', '`'}, {0x2960}},
        {"US", "Up", {}, {SDL_SCANCODE_UP}, {0x48E0}},
        {"US", "keypad *", {}, {SDL_SCANCODE_KP_MULTIPLY, '*', '*'}, {0x372A}},
        {"US", "keypad Enter", {}, {SDL_SCANCODE_KP_ENTER, 0, '\r'}, {0xE00D}},
        {"US", "keypad 4 (Num Lock off)", {}, {SDL_SCANCODE_KP_4}, {0x4B00}},
        // The right Alt key of a US keyboard: the BIOS's AltGr layer for 7 8 9 0, else Alt.
        {"US", "right Alt+7", {RightAlt}, {SDL_SCANCODE_7, '7', '7'}, {0x087B}},
        {"US", "right Alt+0", {RightAlt}, {SDL_SCANCODE_0, 0, '0'}, {0x0B7D}},
        {"US", "right Alt+Q", {RightAlt}, {SDL_SCANCODE_Q, 'q', 'q'}, {0x1000}},
        {"US", "right Alt+Shift+Q", {RightAlt, Shift}, {SDL_SCANCODE_Q, 'Q', 'q'}, {0x1000}},
        // German: the keys by their place...
        {"German", "y (the US Z)", {}, {SDL_SCANCODE_Z, 'y', 'y'}, {0x2C7A}},
        {"German", "z (the US Y)", {}, {SDL_SCANCODE_Y, 'z', 'z'}, {0x1579}},
        {"German", "o umlaut (the US ;)", {}, {SDL_SCANCODE_SEMICOLON, U'ö', U'ö'}, {0x273B}},
        {"German", "^ beside 1", {}, {SDL_SCANCODE_GRAVE, 0, '^'}, {0x2960}},
        {"German", "Shift+3 (section sign)", {Shift}, {SDL_SCANCODE_3, U'§', '3'}, {0x0423}},
        // ... and what AltGr makes, as the character.
        {"German", "AltGr+7", {RightAlt}, {SDL_SCANCODE_7, '{', '7'}, {0x087B}},
        {"German", "AltGr+8", {RightAlt}, {SDL_SCANCODE_8, '[', '8'}, {0x095B}},
        {"German", "AltGr+9", {RightAlt}, {SDL_SCANCODE_9, ']', '9'}, {0x0A5D}},
        {"German", "AltGr+0", {RightAlt}, {SDL_SCANCODE_0, '}', '0'}, {0x0B7D}},
        {"German", "AltGr+Q", {RightAlt}, {SDL_SCANCODE_Q, '@', 'q'}, {0x0340}},
        {"German", "AltGr+sharp s", {RightAlt}, {SDL_SCANCODE_MINUS, '\\', U'ß'}, {0x2B5C}},
        {"German", "AltGr+<", {RightAlt}, {SDL_SCANCODE_NONUSBACKSLASH, '|', '<'}, {0x2B7C}},
        {"German", "AltGr++", {RightAlt}, {SDL_SCANCODE_RIGHTBRACKET, '~', '+'}, {0x297E}},
        {"German", "AltGr+M (micro sign)", {RightAlt}, {SDL_SCANCODE_M, U'µ', 'm'}, {0x00E6}},
        {"German", "AltGr+E (euro sign)", {RightAlt}, {SDL_SCANCODE_E, U'€', 'e'}, {}},
        {"German", "AltGr+F1", {RightAlt}, {SDL_SCANCODE_F1}, {0x6800}},
        {"Nordic", "AltGr+2 (at sign)", {RightAlt}, {SDL_SCANCODE_2, '@', '2'}, {0x0340}},
        {"Nordic", "section sign beside 1", {}, {SDL_SCANCODE_GRAVE, U'§', U'§'}, {0x2960}},
    };
    for (const Row& row : rows) EXPECT_EQ(hexKeys(typed(row)), hexKeys(row.stored)) << row.key << " on the " << row.layout << " layout";
}

TEST(WindowKeyboard, CtrlWithPauseIsBreakAndPauseSendsNoBreakCode) {
    WindowKeyboard keyboard;
    std::vector<Stroke> strokes;
    keyboard.keyDown(SDL_SCANCODE_PAUSE, 0, 0, 0, strokes);
    keyboard.keyUp(SDL_SCANCODE_PAUSE, strokes);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0], (Stroke{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}));
    strokes.clear();
    keyboard.keyDown(SDL_SCANCODE_RCTRL, 0, 0, 0, strokes);
    keyboard.keyDown(SDL_SCANCODE_PAUSE, 0, 0, 0, strokes);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[1], (Stroke{0xE0, 0x46, 0xE0, 0xC6}));
}

TEST(WindowKeyboard, TheLastKeyPressedRepeatsAtTheTypematicRate) {
    WindowKeyboard keyboard;
    std::vector<Stroke> strokes;
    auto repeatsBy = [&](uint64_t ms) {
        strokes.clear();
        keyboard.repeat(ms, strokes);
        return strokes.size();
    };
    keyboard.keyDown(SDL_SCANCODE_A, 'a', 'a', 1000, strokes);
    EXPECT_EQ(keyboard.nextRepeatMs(), 1000 + TypematicDelayMs);
    EXPECT_EQ(repeatsBy(1000 + TypematicDelayMs - 1), 0u);
    EXPECT_EQ(repeatsBy(1000 + TypematicDelayMs), 1u);
    EXPECT_EQ(strokes[0], (Stroke{0x1E}));  // the make code again, no break
    EXPECT_EQ(repeatsBy(1000 + TypematicDelayMs + TypematicPeriodMs - 1), 0u);
    EXPECT_EQ(repeatsBy(1000 + TypematicDelayMs + TypematicPeriodMs), 1u);
    // A late look sends one repeat, not the ones it missed.
    EXPECT_EQ(repeatsBy(10'000), 1u);
    EXPECT_EQ(repeatsBy(10'000), 0u);

    // Another key pressed takes the repeat over; released, nothing repeats (A stays quiet, as
    // on a PC keyboard).
    keyboard.keyDown(SDL_SCANCODE_B, 'b', 'b', 20'000, strokes);
    EXPECT_EQ(repeatsBy(20'000 + TypematicDelayMs), 1u);
    EXPECT_EQ(strokes[0], (Stroke{0x30}));
    keyboard.keyUp(SDL_SCANCODE_B, strokes);
    EXPECT_EQ(keyboard.nextRepeatMs(), std::nullopt);
    EXPECT_EQ(repeatsBy(30'000), 0u);
}

TEST(WindowKeyboard, ACharacterOfAltGrRepeatsAsAWholeStroke) {
    bios::testing::BootedMachine pc;
    WindowKeyboard keyboard;
    std::vector<Stroke> strokes;
    keyboard.keyDown(SDL_SCANCODE_RALT, 0, 0, 0, strokes);
    keyboard.keyDown(SDL_SCANCODE_Q, '@', 'q', 0, strokes);
    keyboard.repeat(TypematicDelayMs, strokes);
    keyboard.repeat(TypematicDelayMs + TypematicPeriodMs, strokes);
    keyboard.keyUp(SDL_SCANCODE_Q, strokes);
    keyboard.keyUp(SDL_SCANCODE_RALT, strokes);
    deliver(pc, strokes);
    EXPECT_EQ(hexKeys(pc.takeKeys()), hexKeys({0x0340, 0x0340, 0x0340}));
}

TEST(WindowKeyboard, LettingGoOfEverythingReleasesTheKeysAndModifiersStillDown) {
    bios::testing::BootedMachine pc;
    WindowKeyboard keyboard;
    std::vector<Stroke> strokes;
    keyboard.keyDown(SDL_SCANCODE_LCTRL, 0, 0, 0, strokes);
    keyboard.keyDown(SDL_SCANCODE_RSHIFT, 0, 0, 0, strokes);
    keyboard.keyDown(SDL_SCANCODE_X, 0, 'x', 0, strokes);
    keyboard.releaseAll(strokes);
    deliver(pc, strokes);
    EXPECT_EQ(pc.byte(pc::bda::KeyboardFlags) & 0x0F, 0);
    EXPECT_FALSE(keyboard.isDown(pc::PcKey::X));
    EXPECT_EQ(keyboard.nextRepeatMs(), std::nullopt);
    // The key up that follows sends nothing more.
    strokes.clear();
    keyboard.keyUp(SDL_SCANCODE_X, strokes);
    EXPECT_TRUE(strokes.empty());
}

TEST(WindowKeyboard, EveryPcKeyHasItsPlace) {
    std::vector<bool> seen(pc::PcKeyCount);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (auto key = pcKeyAt(SDL_Scancode(s))) seen[size_t(*key)] = true;
    for (size_t k = 0; k < pc::PcKeyCount; ++k) EXPECT_TRUE(seen[k]) << pc::keyName(pc::PcKey(k));
    EXPECT_EQ(pcKeyAt(SDL_SCANCODE_LGUI), std::nullopt);
}

}  // namespace
}  // namespace host::window
