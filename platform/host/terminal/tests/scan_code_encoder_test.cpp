/*
 * Checks that ScanCodeEncoder turns key events into set 1 scan codes. The encoder remembers which
 * keys and modifiers are down, so a row may be a series of steps through one encoder, with the
 * bytes of each step compared separately. What an event sends depends on its own modifier field,
 * on what is already held and on the Num Lock state. The last test covers letting go of everything
 * at once.
 */
#include "platform/host/terminal/scan_code_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::terminal {
namespace {

using pc::PcKey;

// AltGr has a bit of its own, apart from Alt, because it is sent as the right Alt (E0 38) and not
// as the left one (38).
constexpr uint8_t S = ShiftBit, C = CtrlBit, A = AltBit, G = AltGrBit;

// Writes the bytes as "1E 9E", the form the tables use. The buffer takes two digits, a space and
// the terminating zero. The last space is dropped; no bytes at all give "", which is how a table
// says that nothing is sent.
std::string hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    for (uint8_t b : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X ", b);
        s += text;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// One event and the bytes it alone must add, not the bytes sent so far.
struct Step {
    KeyEvent event;
    const char* codes;
};

// The steps share one encoder and run in order. numLock is the state the encoder is told before
// the first of them, off unless a row ends in true.
struct Case {
    const char* what;
    std::vector<Step> steps;
    bool numLock = false;
};

// KeypadUse tells whether a keypad key is meant as a digit or as a cursor key. Left at Either, the
// expected codes have no Shift added for Num Lock, as in the rows that type a character by its
// code.
KeyEvent stroke(PcKey k, uint8_t m = 0, KeypadUse use = KeypadUse::Either) { return {k, m, KeyAction::Stroke, use}; }
KeyEvent press(PcKey k, uint8_t m = 0, KeypadUse use = KeypadUse::Either) { return {k, m, KeyAction::Press, use}; }
KeyEvent repeat(PcKey k, uint8_t m = 0) { return {k, m, KeyAction::Repeat}; }
KeyEvent release(PcKey k, uint8_t m = 0) { return {k, m, KeyAction::Release}; }

// A break code is the make code with bit 7 set: 1E becomes 9E, and E0 48 becomes E0 C8 with the
// prefix byte kept. A stroke sends both, with its modifiers pressed before and released after in
// reverse order: Ctrl+Alt+Del opens with 1D 38 and closes with B8 9D.
TEST(ScanCodeEncoder, EventsBecomeSet1Codes) {
    // Modifiers already held are not sent again. Where the event's field and the held keys
    // disagree, the field wins: A without Shift while Shift is down gives AA first, then 1E. AltGr
    // differs, as Shift or the left Alt stays down around it. For the keypad, Shift reverses Num
    // Lock for one key, so it is added just when the wanted use and the Num Lock state do not
    // match.
    const Case cases[] = {
        {"a letter", {{stroke(PcKey::A), "1E 9E"}}},
        {"a capital: Shift around it", {{stroke(PcKey::A, S), "2A 1E 9E AA"}}},
        // The keyboard guard drops the C press and the code after it: the C release.
        {"Ctrl+C", {{stroke(PcKey::C, C), "1D 2E AE 9D"}}},
        {"Ctrl+Alt+Del", {{stroke(PcKey::Delete, C | A), "1D 38 E0 53 E0 D3 B8 9D"}}},
        {"Alt+F1", {{stroke(PcKey::F1, A), "38 3B BB B8"}}},
        {"Shift+F5", {{stroke(PcKey::F5, S), "2A 3F BF AA"}}},
        {"a grey arrow", {{stroke(PcKey::Up), "E0 48 E0 C8"}}},
        {"keypad Enter", {{stroke(PcKey::KeypadEnter), "E0 1C E0 9C"}}},
        {"Esc", {{stroke(PcKey::Escape), "01 81"}}},
        {"Pause has no break", {{press(PcKey::Pause), "E1 1D 45 E1 9D C5"}, {release(PcKey::Pause), ""}}},
        {"Ctrl+Pause is Break", {{stroke(PcKey::Pause, C), "1D E0 46 E0 C6 9D"}}},
        {"kitty: Ctrl held, then Pause: Break",
         {{press(PcKey::LeftCtrl, C), "1D"}, {press(PcKey::Pause, C), "E0 46 E0 C6"}, {release(PcKey::Pause, C), ""}}},
        {"Print Screen", {{stroke(PcKey::PrintScreen), "E0 2A E0 37 E0 B7 E0 AA"}}},
        {"kitty: Shift, A, releases",
         {{press(PcKey::LeftShift, S), "2A"},
          {press(PcKey::A, S), "1E"},
          {release(PcKey::A, S), "9E"},
          {release(PcKey::LeftShift), "AA"}}},
        {"kitty: right Ctrl and Alt are grey keys",
         {{press(PcKey::RightCtrl, C), "E0 1D"},
          {press(PcKey::RightAlt, C | A), "E0 38"},
          {press(PcKey::Delete, C | A), "E0 53"},
          {release(PcKey::Delete, C | A), "E0 D3"},
          {release(PcKey::RightAlt, C), "E0 B8"},
          {release(PcKey::RightCtrl), "E0 9D"}}},
        {"kitty: a repeat is another make",
         {{press(PcKey::B), "30"}, {repeat(PcKey::B), "30"}, {repeat(PcKey::B), "30"}, {release(PcKey::B), "B0"}}},
        {"kitty: a modifier only in the key's field is pressed first",
         {{press(PcKey::A, C), "1D 1E"}, {release(PcKey::A, C), "9E"}, {release(PcKey::LeftCtrl), "9D"}}},
        {"kitty: a modifier whose release got lost is released",
         {{press(PcKey::LeftShift, S), "2A"}, {press(PcKey::A), "AA 1E"}, {release(PcKey::A), "9E"}}},
        {"kitty: a release of a key that is not down sends nothing", {{release(PcKey::A), ""}}},
        {"kitty: a second press of a modifier sends nothing",
         {{press(PcKey::LeftAlt, A), "38"}, {press(PcKey::LeftAlt, A), ""}, {release(PcKey::LeftAlt), "B8"}}},
        {"a whole stroke while Shift is held keeps Shift",
         {{press(PcKey::LeftShift, S), "2A"}, {stroke(PcKey::A, S), "1E 9E"}, {release(PcKey::LeftShift), "AA"}}},
        {"a keypad digit with the PC's Num Lock off: with Shift",
         {{stroke(PcKey::Keypad1, 0, KeypadUse::Digit), "2A 4F CF AA"}}},
        {"a keypad digit with Num Lock on", {{stroke(PcKey::Keypad1, 0, KeypadUse::Digit), "4F CF"}}, true},
        {"a keypad cursor key with Num Lock on: with Shift",
         {{press(PcKey::Keypad7, 0, KeypadUse::Cursor), "2A 47 AA"}, {release(PcKey::Keypad7), "C7"}}, true},
        {"a keypad cursor key with Num Lock off", {{stroke(PcKey::Keypad7, 0, KeypadUse::Cursor), "47 C7"}}},
        {"Alt with a keypad digit (character entry): no Shift",
         {{stroke(PcKey::Keypad6, A, KeypadUse::Digit), "38 4D CD B8"}}},
        {"a character by its code: Alt held over the keypad digits",
         {{press(PcKey::LeftAlt, A), "38"},
          {stroke(PcKey::Keypad1, A), "4F CF"},
          {stroke(PcKey::Keypad4, A), "4B CB"},
          {stroke(PcKey::Keypad5, A), "4C CC"},
          {release(PcKey::LeftAlt), "B8"}}},
        {"the keypad's operator keys", {{stroke(PcKey::KeypadPlus), "4E CE"}, {stroke(PcKey::KeypadDivide), "E0 35 E0 B5"}}},
        {"AltGr: the right Alt around the key", {{stroke(PcKey::Digit7, G), "E0 38 08 88 E0 B8"}}},
        {"AltGr while Shift is held keeps Shift",
         {{press(PcKey::LeftShift, S), "2A"}, {stroke(PcKey::Digit7, G), "E0 38 08 88 E0 B8"}}},
        {"AltGr while the left Alt is held: the right Alt as well",
         {{press(PcKey::LeftAlt, A), "38"}, {stroke(PcKey::Digit8, G), "E0 38 09 89 E0 B8"}}},
        {"AltGr while the right Alt is held as Alt: no second press",
         {{press(PcKey::RightAlt, A), "E0 38"}, {stroke(PcKey::Digit9, G), "0A 8A"}}},
        {"kitty: after AltGr the right Alt held as Alt is let go for a key without Alt",
         {{press(PcKey::RightAlt, A), "E0 38"}, {press(PcKey::Z), "E0 B8 2C"}}},
        {"kitty: Alt wanted while the right Alt is held: it is the Alt",
         {{press(PcKey::RightAlt, A), "E0 38"}, {press(PcKey::A, A), "1E"}}},
    };
    for (const Case& c : cases) {
        // A new encoder for each row, since keys left down by one row would change the codes of
        // the next.
        ScanCodeEncoder encoder;
        encoder.setNumLock(c.numLock);
        int n = 0;
        for (const Step& step : c.steps) {
            // Emptied for each step, as encode adds to the vector it is given.
            std::vector<uint8_t> out;
            encoder.encode(step.event, out);
            EXPECT_EQ(hex(out), step.codes) << c.what << ", step " << n << ": " << describe(step.event);
            ++n;
        }
    }
}

// Keys must go up before modifiers, or the PC would see the key still down without its Ctrl for a
// moment.
TEST(ScanCodeEncoder, ReleaseAllLetsGoOfKeysThenModifiers) {
    ScanCodeEncoder encoder;
    std::vector<uint8_t> out;
    encoder.encode(press(PcKey::LeftCtrl, C), out);
    encoder.encode(press(PcKey::Right, C), out);
    // Drops the codes of the two presses, so that only the releases are compared.
    out.clear();
    encoder.releaseAll(out);
    // E0 CD is the break of Right (4D with bit 7 set), 9D the break of the left Ctrl.
    EXPECT_EQ(hex(out), "E0 CD 9D");
    EXPECT_FALSE(encoder.isDown(PcKey::LeftCtrl));
    out.clear();
    // With nothing down any more, a second call has nothing to send, so calling it twice does no
    // harm.
    encoder.releaseAll(out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace host::terminal
