#pragma once
// Turns the bytes a terminal sends into PC key events. It knows the legacy encodings (plain
// and shifted characters, control bytes for Ctrl, an ESC prefix or the eighth bit for Alt, the
// escape sequences of the xterm, VT220, rxvt and Linux console families with their modifier
// parameters, the application keypad) and the kitty keyboard protocol with its presses,
// repeats and releases. It also picks out the terminal's answers to the front end's questions
// (the kitty protocol flags, the device attributes).
//
// A character that no key of the US layout types but the code page has (the Nordic letters of
// code page 865, a box line pasted from elsewhere) is typed the way a PC user types it: Alt
// held, its code on the keypad's digits, Alt released; the BIOS then stores that character.
// The characters { [ ] } are typed as AltGr with 7, 8, 9 and 0, and the section sign, one half,
// degree and not signs as the key beside 1, as the German and Nordic layouts have them
// (typedCharacterKey). With the kitty protocol, the keys are taken by their physical place,
// except that { [ ] } and the characters beyond ASCII are typed as characters, and so is what
// a key gives with AltGr; AltGr with a key that gives no character is Alt.
//
// It is pure: bytes in, events out. An ESC on its own may be the Esc key or the start of a
// sequence still on its way; the decoder holds such bytes back (pending()), and the caller,
// when nothing more has come for EscapeTimeoutMs, calls timeout() to take them as typed.

#include "platform/host/terminal/code_page.h"
#include "platform/host/terminal/key_event.h"
#include "platform/host/terminal/terminal_profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::terminal {

inline constexpr int EscapeTimeoutMs = 50;

class KeyDecoder {
public:
    explicit KeyDecoder(TerminalProfile profile = {}, CodePage codePage = CodePage::Cp437)
        : profile_(profile), codePage_(codePage) {}

    // With the kitty protocol's event types on, a sequence without an event type is a press
    // (its release follows); otherwise every key is a whole stroke.
    void setKittyEvents(bool on) { kittyEvents_ = on; }

    void feed(std::string_view bytes);
    // Bytes are held back that could still become part of a longer sequence.
    bool pending() const { return !buffer_.empty(); }
    // Nothing more came: the held-back bytes are taken as typed (a lone ESC is the Esc key).
    void timeout();

    std::vector<KeyEvent> takeEvents();
    // CSI ? flags u: the terminal speaks the kitty protocol, with these flags in force.
    std::optional<int> takeKittyFlagsReply();
    // CSI ? ... c: the answer to the device attributes request (every terminal gives one).
    bool takeDeviceAttributesReply();

private:
    enum class Outcome { Incomplete, NotSequence, Done };
    struct Parse {
        Outcome outcome;
        size_t length = 0;
    };

    void decode(bool final);
    // Each decodes one unit at the start of `s`; length 0 means more bytes are needed.
    size_t decodeUnit(std::string_view s, bool final);
    size_t decodeCharacter(std::string_view s, bool final, uint8_t modifiers);
    Parse parseCsi(std::string_view s, size_t start, uint8_t modifiers);
    Parse parseSs3(std::string_view s, size_t start, uint8_t modifiers);
    void csiSequence(std::string_view parameters, char final, uint8_t modifiers);
    void emit(pc::PcKey key, uint8_t modifiers, KeyAction action, KeypadUse keypad = KeypadUse::Either);
    // Types a character beyond ASCII through Alt and the keypad; false if the code page lacks it.
    bool emitByAltKeypad(char32_t c);
    // A kitty key typing `c` without Ctrl or Alt: true when it goes as that character rather
    // than as the physical key.
    bool typeCharacter(char32_t c, KeyAction action);

    TerminalProfile profile_;
    CodePage codePage_;
    bool kittyEvents_ = false;
    bool level3Held_ = false;  // the kitty protocol reported AltGr down
    std::string buffer_;
    std::vector<KeyEvent> events_;
    std::optional<int> kittyFlags_;
    bool deviceAttributes_ = false;
};

}  // namespace host::terminal
