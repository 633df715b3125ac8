/*
 * Feeds typed key events through a fresh KeyPrefix for each table row and compares what comes out.
 * Ctrl+G is swallowed and makes the filter wait. The keys after it either add a modifier, cancel
 * the wait, or end it by sending one finished key. With no prefix before them, keys come out as
 * they went in.
 */
#include "platform/host/terminal/key_prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::terminal {
namespace {

using pc::PcKey;

// Modifier bits under short names, so that a table row can combine them: A | S is Alt and Shift
// together.
constexpr uint8_t S = ShiftBit, C = CtrlBit, A = AltBit;

KeyEvent stroke(PcKey k, uint8_t m = 0) { return {k, m, KeyAction::Stroke}; }
KeyEvent press(PcKey k, uint8_t m = 0) { return {k, m, KeyAction::Press}; }
KeyEvent repeat(PcKey k, uint8_t m = 0) { return {k, m, KeyAction::Repeat}; }
KeyEvent release(PcKey k, uint8_t m = 0) { return {k, m, KeyAction::Release}; }

// The prefix as one whole stroke with Ctrl alone. G with Ctrl+Shift or Ctrl+Alt is not the prefix
// and passes unchanged.
const KeyEvent Prefix = stroke(PcKey::G, C);

// Turns a list into one line of text, so a failed comparison prints both key lists readably. An
// empty list gives an empty string.
std::string show(const std::vector<KeyEvent>& events) {
    std::string s;
    for (const KeyEvent& e : events) s += "[" + describe(e) + "] ";
    return s;
}

// The typed events go in one at a time; passed is the whole output in order, so a swallowed event
// simply has no counterpart there.
struct Case {
    const char* what;
    std::vector<KeyEvent> typed;
    std::vector<KeyEvent> passed;
};

TEST(KeyPrefix, CtrlGThenAKeySendsWhatTheDesktopKeeps) {
    // Example: after the prefix, A and S add Alt and Shift and send nothing, then 2 becomes F2
    // with A | S. In the long kitty row the press of 1 already sends F1 as a whole stroke, so its
    // repeat and release are dropped, while the second press of 1 passes as a plain key.
    const Case cases[] = {
        {"F1", {Prefix, stroke(PcKey::Digit1)}, {stroke(PcKey::F1)}},
        {"F10", {Prefix, stroke(PcKey::Digit0)}, {stroke(PcKey::F10)}},
        {"F11", {Prefix, stroke(PcKey::Minus)}, {stroke(PcKey::F11)}},
        {"F12", {Prefix, stroke(PcKey::Equals)}, {stroke(PcKey::F12)}},
        {"Alt+F1: the prefix twice", {Prefix, Prefix, stroke(PcKey::Digit1)}, {stroke(PcKey::F1, A)}},
        {"Alt+F11", {Prefix, Prefix, stroke(PcKey::Minus)}, {stroke(PcKey::F11, A)}},
        {"Alt+F4 with a", {Prefix, stroke(PcKey::A), stroke(PcKey::Digit4)}, {stroke(PcKey::F4, A)}},
        {"Shift+F5", {Prefix, stroke(PcKey::S), stroke(PcKey::Digit5)}, {stroke(PcKey::F5, S)}},
        {"Shift+F8", {Prefix, stroke(PcKey::S), stroke(PcKey::Digit8)}, {stroke(PcKey::F8, S)}},
        {"Alt+Shift+F2", {Prefix, stroke(PcKey::A), stroke(PcKey::S), stroke(PcKey::Digit2)},
         {stroke(PcKey::F2, A | S)}},
        {"Alt+X", {Prefix, stroke(PcKey::A), stroke(PcKey::X)}, {stroke(PcKey::X, A)}},
        {"Alt+A: a letter whose modifier is held is the key", {Prefix, stroke(PcKey::A), stroke(PcKey::A)},
         {stroke(PcKey::A, A)}},
        {"Shift+S", {Prefix, stroke(PcKey::S), stroke(PcKey::S)}, {stroke(PcKey::S, S)}},
        {"Ctrl+G itself", {Prefix, stroke(PcKey::C), stroke(PcKey::G)}, {stroke(PcKey::G, C)}},
        {"another key as it is", {Prefix, stroke(PcKey::Up)}, {stroke(PcKey::Up)}},
        {"modifiers the terminal reports are kept", {Prefix, stroke(PcKey::Digit5, S)}, {stroke(PcKey::F5, S)}},
        {"Esc cancels", {Prefix, stroke(PcKey::Escape), stroke(PcKey::Digit1)}, {stroke(PcKey::Digit1)}},
        {"one key only", {Prefix, stroke(PcKey::Digit1), stroke(PcKey::Digit1)},
         {stroke(PcKey::F1), stroke(PcKey::Digit1)}},
        {"no prefix: G, Ctrl+Shift+G, Ctrl+Alt+G",
         {stroke(PcKey::G), stroke(PcKey::G, C | S), stroke(PcKey::G, C | A), stroke(PcKey::Digit1)},
         {stroke(PcKey::G), stroke(PcKey::G, C | S), stroke(PcKey::G, C | A), stroke(PcKey::Digit1)}},
        {"kitty: the presses, repeats and releases that made the key go nowhere; modifiers pass",
         {press(PcKey::LeftCtrl, C), press(PcKey::G, C), repeat(PcKey::G, C), release(PcKey::G, C),
          release(PcKey::LeftCtrl), press(PcKey::Digit1), repeat(PcKey::Digit1), release(PcKey::Digit1),
          press(PcKey::Digit1), release(PcKey::Digit1)},
         {press(PcKey::LeftCtrl, C), release(PcKey::LeftCtrl), stroke(PcKey::F1), press(PcKey::Digit1),
          release(PcKey::Digit1)}},
        {"kitty: a key held from before lets go while the prefix waits",
         {press(PcKey::X), Prefix, release(PcKey::X), stroke(PcKey::Digit2)},
         {press(PcKey::X), release(PcKey::X), stroke(PcKey::F2)}},
    };
    for (const Case& c : cases) {
        // A new filter for each row, so no pending prefix carries over from the row before.
        KeyPrefix prefix;
        std::vector<KeyEvent> passed;
        for (const KeyEvent& e : c.typed) prefix.filter(e, passed);
        EXPECT_EQ(show(passed), show(c.passed)) << c.what;
        // Each row ends with its sequence finished or cancelled, so the filter must no longer be
        // waiting.
        EXPECT_FALSE(prefix.active()) << c.what;
    }
}

}  // namespace
}  // namespace host::terminal
