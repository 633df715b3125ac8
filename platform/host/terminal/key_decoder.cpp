#include "platform/host/terminal/key_decoder.h"

#include "platform/host/terminal/key_sequences.h"

#include <cstdio>
#include <cstdlib>

namespace host::terminal {

namespace {

constexpr char Esc = '\x1b';
constexpr uint8_t Csi8Bit = 0x9B;
constexpr uint8_t Ss38Bit = 0x8F;
// Longer than any key sequence: what gets this long without an end is noise, and dropped.
constexpr size_t MaxSequence = 64;
// The kitty protocol's numbers for the keys without a character start here.
constexpr int FirstFunctionalKey = 0xE000;
// The kitty protocol's ISO level 3 shift: AltGr on the national layouts.
constexpr int IsoLevel3Shift = 57453;

// The fields of a CSI parameter string: separated by ';', each with sub-fields after ':'.
// A missing number reads as -1.
struct Fields {
    int at(size_t field, size_t sub = 0) const {
        if (field >= numbers.size() || sub >= numbers[field].size()) return -1;
        return numbers[field][sub];
    }
    std::vector<std::vector<int>> numbers;
};

Fields splitFields(std::string_view text) {
    Fields f;
    f.numbers.emplace_back();
    std::string digits;
    auto flush = [&] {
        f.numbers.back().push_back(digits.empty() ? -1 : std::atoi(digits.c_str()));
        digits.clear();
    };
    for (char c : text) {
        if (c == ';') {
            flush();
            f.numbers.emplace_back();
        } else if (c == ':') {
            flush();
        } else {
            digits += c;
        }
    }
    flush();
    return f;
}

// The modifier parameter of xterm and kitty: 1 + the bits (1 or missing: none).
uint8_t modifiersFrom(int parameter) { return parameter > 1 ? uint8_t((parameter - 1) & ModifierBits) : 0; }

constexpr pc::PcKey KeypadDigits[10] = {
    pc::PcKey::Keypad0, pc::PcKey::Keypad1, pc::PcKey::Keypad2, pc::PcKey::Keypad3, pc::PcKey::Keypad4,
    pc::PcKey::Keypad5, pc::PcKey::Keypad6, pc::PcKey::Keypad7, pc::PcKey::Keypad8, pc::PcKey::Keypad9,
};

size_t utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
    decode(false);
}

void KeyDecoder::timeout() { decode(true); }

std::vector<KeyEvent> KeyDecoder::takeEvents() {
    std::vector<KeyEvent> out;
    out.swap(events_);
    return out;
}

std::optional<int> KeyDecoder::takeKittyFlagsReply() {
    std::optional<int> out = kittyFlags_;
    kittyFlags_.reset();
    return out;
}

bool KeyDecoder::takeDeviceAttributesReply() {
    bool out = deviceAttributes_;
    deviceAttributes_ = false;
    return out;
}

void KeyDecoder::emit(pc::PcKey key, uint8_t modifiers, KeyAction action, KeypadUse keypad) {
    events_.push_back({key, uint8_t(modifiers & KeyModifierBits), action, keypad});
}

bool KeyDecoder::emitByAltKeypad(char32_t c) {
    if (c < 0x80) return false;
    std::optional<uint8_t> byte = byteOf(codePage_, c);
    if (!byte) return false;
    emit(pc::PcKey::LeftAlt, AltBit, KeyAction::Press);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%u", unsigned(*byte));
    for (const char* d = digits; *d; ++d) emit(KeypadDigits[*d - '0'], AltBit, KeyAction::Stroke);
    emit(pc::PcKey::LeftAlt, 0, KeyAction::Release);
    return true;
}

void KeyDecoder::decode(bool final) {
    size_t at = 0;
    while (at < buffer_.size()) {
        size_t used = decodeUnit(std::string_view(buffer_).substr(at), final);
        if (used == 0) break;
        at += used;
    }
    buffer_.erase(0, at);
}

size_t KeyDecoder::decodeUnit(std::string_view s, bool final) {
    uint8_t b = uint8_t(s[0]);
    if (b == Csi8Bit || b == Ss38Bit) {
        Parse p = b == Csi8Bit ? parseCsi(s, 1, 0) : parseSs3(s, 1, 0);
        if (p.outcome == Outcome::Done) return p.length;
        if (p.outcome == Outcome::Incomplete && !final) return 0;
        return decodeCharacter(s, final, 0);  // Alt with ESC or Ctrl+O, in 8-bit meta form
    }
    if (b != uint8_t(Esc)) return decodeCharacter(s, final, 0);

    if (s.size() == 1) {
        if (!final) return 0;
        emit(pc::PcKey::Escape, 0, KeyAction::Stroke);
        return 1;
    }
    char next = s[1];
    if (next == '[' || next == 'O') {
        Parse p = next == '[' ? parseCsi(s, 2, 0) : parseSs3(s, 2, 0);
        if (p.outcome == Outcome::Done) return p.length;
        if (p.outcome == Outcome::Incomplete && !final) return 0;
        // Not a sequence after all: Alt with '[' or 'O'.
        return 1 + decodeCharacter(s.substr(1, 1), true, AltBit);
    }
    if (next == Esc) {
        // ESC ESC [ ...: Alt with a key that sends a sequence (rxvt); else Esc, then more.
        if (s.size() == 2 && !final) return 0;
        if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
            Parse p = s[2] == '[' ? parseCsi(s, 3, AltBit) : parseSs3(s, 3, AltBit);
            if (p.outcome == Outcome::Done) return p.length;
            if (p.outcome == Outcome::Incomplete && !final) return 0;
        }
        emit(pc::PcKey::Escape, 0, KeyAction::Stroke);
        return 1;
    }
    // ESC before a character: Alt with it.
    size_t used = decodeCharacter(s.substr(1), final, AltBit);
    return used == 0 ? 0 : 1 + used;
}

size_t KeyDecoder::decodeCharacter(std::string_view s, bool final, uint8_t modifiers) {
    uint8_t b = uint8_t(s[0]);
    if (b < 0x80) {
        std::optional<SequenceKey> key;
        if (b < 0x20 || b == 0x7F)
            key = controlByteKey(b);
        else
            key = modifiers & (CtrlBit | AltBit) ? characterKey(b) : typedCharacterKey(b);
        if (key) emit(key->key, modifiers | key->modifiers, KeyAction::Stroke, key->keypad);
        return 1;
    }
    size_t length = utf8Length(b);
    bool utf8 = length > 0;
    for (size_t i = 1; utf8 && i < length && i < s.size(); ++i) utf8 = isContinuation(s[i]);
    if (utf8 && s.size() < length) {
        if (!final) return 0;
        utf8 = false;
    }
    if (utf8) {
        // A character beyond ASCII: no key of the US layout types it.
        char32_t c = b & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) c = c << 6 | (uint8_t(s[i]) & 0x3F);
        if (auto key = nationalCharacterKey(c))
            emit(key->key, modifiers | key->modifiers, KeyAction::Stroke);
        else
            emitByAltKeypad(c);
        return length;
    }
    // The eighth bit set on a byte that is no UTF-8: Alt with the seven-bit character.
    char seven = char(b & 0x7F);
    decodeCharacter(std::string_view(&seven, 1), true, modifiers | AltBit);
    return 1;
}

KeyDecoder::Parse KeyDecoder::parseCsi(std::string_view s, size_t start, uint8_t modifiers) {
    size_t i = start;
    if (i < s.size() && s[i] == '[') {  // the Linux console's CSI [ A .. E
        if (i + 1 >= s.size()) return {Outcome::Incomplete};
        if (auto key = linuxConsoleKey(s[i + 1])) emit(key->key, modifiers | key->modifiers, KeyAction::Stroke);
        return {Outcome::Done, i + 2};
    }
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
    size_t parametersEnd = i;
    // rxvt ends its shifted keys with '$', which is an intermediate byte elsewhere.
    bool dollarFinal = i < s.size() && s[i] == '$' && i > start;
    if (!dollarFinal)
        while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
    if (i >= s.size()) {
        if (i - start > MaxSequence) return {Outcome::Done, s.size()};
        return {Outcome::Incomplete};
    }
    char final = s[i];
    if (!dollarFinal && (final < 0x40 || final > 0x7E)) return {Outcome::NotSequence};
    if (i == parametersEnd) csiSequence(s.substr(start, parametersEnd - start), final, modifiers);
    return {Outcome::Done, i + 1};
}

KeyDecoder::Parse KeyDecoder::parseSs3(std::string_view s, size_t start, uint8_t modifiers) {
    // SS3 may carry a modifier digit before its final (SS3 2 P: Shift+F1).
    size_t i = start;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= s.size()) return {Outcome::Incomplete};
    char final = s[i];
    std::optional<SequenceKey> key = final >= 0x20 && final <= 0x7E ? ss3Key(profile_, final) : std::nullopt;
    if (!key) return {Outcome::NotSequence};
    Fields f = splitFields(s.substr(start, i - start));
    int parameter = f.numbers.size() > 1 ? f.at(1) : f.at(0);
    emit(key->key, modifiers | key->modifiers | modifiersFrom(parameter), KeyAction::Stroke, key->keypad);
    return {Outcome::Done, i + 1};
}

void KeyDecoder::csiSequence(std::string_view parameters, char final, uint8_t modifiers) {
    if (!parameters.empty() && parameters[0] == '?') {
        if (final == 'u') kittyFlags_ = std::atoi(std::string(parameters.substr(1)).c_str());
        if (final == 'c') deviceAttributes_ = true;
        return;
    }
    if (!parameters.empty() && (parameters[0] == '>' || parameters[0] == '<' || parameters[0] == '=')) return;

    Fields f = splitFields(parameters);
    modifiers |= modifiersFrom(f.at(1, 0));
    int eventType = f.at(1, 1);
    KeyAction action = kittyEvents_ ? KeyAction::Press : KeyAction::Stroke;
    if (eventType == 2) action = KeyAction::Repeat;
    if (eventType == 3) action = KeyAction::Release;
    if (eventType == 1) action = KeyAction::Press;

    std::optional<SequenceKey> key;
    switch (final) {
    case '~':
    case '$':
    case '^':
    case '@':
        if (f.at(0) == 27 && f.at(2) >= 0) {
            // xterm's modifyOtherKeys: CSI 27 ; modifiers ; character ~
            key = kittyKey(uint32_t(f.at(2)));
        } else {
            key = tildeKey(profile_, f.at(0));
            if (final == '$') modifiers |= ShiftBit;
            if (final == '^') modifiers |= CtrlBit;
            if (final == '@') modifiers |= CtrlBit | ShiftBit;
        }
        break;
    case 'u': {
        // CSI key : shifted key : base layout key ; modifiers : event ; text u. The base
        // layout key names the physical key whatever layout the user has. Without Ctrl or Alt,
        // some keys type their character instead (typeCharacter).
        int own = f.at(0, 0), shifted = f.at(0, 1);
        if (own == IsoLevel3Shift) {
            // AltGr: it changes the characters the layout gives, and is no key of the PC's here.
            level3Held_ = action != KeyAction::Release;
            return;
        }
        bool text = own >= 0x20 && own != 0x7F && own < FirstFunctionalKey;
        if (text && (modifiers & (CtrlBit | AltBit)) == 0) {
            char32_t c = char32_t((modifiers & ShiftBit) && shifted > 0 ? shifted : own);
            if (typeCharacter(c, action)) return;
        }
        int number = f.at(0, 2) > 0 ? f.at(0, 2) : own;
        if (number > 0) key = kittyKey(uint32_t(number));
        break;
    }
    default: key = csiLetterKey(final); break;
    }
    // AltGr with a key that types no character is Alt, as the right Alt key is on a PC.
    if (level3Held_) modifiers |= AltBit;
    if (key) emit(key->key, modifiers | key->modifiers, action, key->keypad);
}

bool KeyDecoder::typeCharacter(char32_t c, KeyAction action) {
    // Typed as a whole stroke when the key goes down, as a terminal without the protocol sends
    // it: the characters the programs need typed as a national layout types them ({ [ ] } and
    // what the key beside 1 gives), the characters beyond ASCII that the code page has, and
    // whatever AltGr makes. Any other key is the physical one (so the letters of a Cyrillic
    // layout still play the tracker's piano), except that with AltGr a character the PC
    // cannot have gives nothing.
    std::optional<SequenceKey> key = nationalCharacterKey(c);
    if (!key && level3Held_ && c < 0x80) key = characterKey(c);
    bool byCode = !key && c >= 0x80 && byteOf(codePage_, c);
    if (!key && !byCode) return level3Held_;
    if (action == KeyAction::Release) return true;
    if (key)
        emit(key->key, key->modifiers, KeyAction::Stroke);
    else
        emitByAltKeypad(c);
    return true;
}

}  // namespace host::terminal
