/*
 * Turns the name and value words of a register line into packed register bytes, driven by two
 * tables of bit fields. Both public parsers run the same template, which looks up each name,
 * checks its value by the field's kind and ORs it into a byte array that starts as zeros, so a
 * field not named stays 0. The first problem ends the parse and is returned as text. The registers
 * are overwritten even then, with whatever was read before the problem.
 */
#include "tools/songc/instrument_fields.h"

#include <array>

namespace {

enum class Values : uint8_t {
    Number,      // decimal low..high
    Switch,      // on / off
    Connection,  // fm / additive
};

// One bit field of a register: its name in the source, the register byte (an index into the
// line's bytes), its place and its values. Signed numbers are stored as their low byte.
struct Field {
    const char* name;
    int byte;
    int shift;
    int low;
    int high;
    Values values = Values::Number;
};

// The bytes of an operator line, in OperatorRegisters order.
enum OperatorByte { Character, Level, AttackDecay, SustainRelease, Waveform, OperatorBytes };

// Values are ORed together without clearing, so fields that share a byte must not overlap and each
// range must fit its bits: ksl 0..3 at shift 6 and level 0..63 at shift 0 fill their byte exactly.
constexpr std::array<Field, 12> OperatorFields{{
    {"tremolo", Character, 7, 0, 1, Values::Switch},
    {"vibrato", Character, 6, 0, 1, Values::Switch},
    {"sustained", Character, 5, 0, 1, Values::Switch},
    {"ksr", Character, 4, 0, 1, Values::Switch},
    {"multi", Character, 0, 0, 15},
    {"ksl", Level, 6, 0, 3},
    {"level", Level, 0, 0, 63},
    {"attack", AttackDecay, 4, 0, 15},
    {"decay", AttackDecay, 0, 0, 15},
    {"sustain", SustainRelease, 4, 0, 15},
    {"release", SustainRelease, 0, 0, 15},
    {"wave", Waveform, 0, 0, 3},
}};

// The last enumerator counts the ones before it and sizes the byte array.
enum ChannelByte { FeedbackAlg, Finetune, ChannelBytes };

// The finetune has a byte of its own, which leaves room for the sign.
constexpr std::array<Field, 3> ChannelFields{{
    {"feedback", FeedbackAlg, 1, 0, 7},
    {"connection", FeedbackAlg, 0, 0, 1, Values::Connection},
    {"finetune", Finetune, 0, -128, 127},
}};

// A quoted word is refused even when its text would be a valid value. The words for switches and
// connections must match exactly, in lower case.
bool parseValue(const Field& field, const SourceWord& word, int& value) {
    if (word.quoted) return false;
    switch (field.values) {
    case Values::Number: return parseDecimal(word.text, field.low, field.high, value);
    case Values::Switch:
        if (word.text != "on" && word.text != "off") return false;
        value = word.text == "on";
        return true;
    case Values::Connection:
        if (word.text != "fm" && word.text != "additive") return false;
        value = word.text == "additive";
        return true;
    }
    return false;
}

std::string expectedValues(const Field& field) {
    switch (field.values) {
    case Values::Number: return std::to_string(field.low) + ".." + std::to_string(field.high);
    case Values::Switch: return "on or off";
    case Values::Connection: return "fm or additive";
    }
    return {};
}

// Name and value pairs against a table of fields, each field at most once, into `bytes`.
template <size_t N, size_t Bytes>
std::string parseFields(std::span<const SourceWord> words, const std::array<Field, N>& table, const char* what,
                        std::array<uint8_t, Bytes>& bytes) {
    std::array<bool, N> seen{};
    for (size_t i = 0; i < words.size(); i += 2) {
        const std::string_view name = words[i].text;
        size_t index = 0;
        while (index < N && name != table[index].name) ++index;
        if (index == N) {
            std::string names;
            for (const Field& field : table) names += std::string(names.empty() ? "" : ", ") + field.name;
            return quote(name) + " is not " + what + " field (" + names + ")";
        }
        if (seen[index]) return "the field " + quote(name) + " is given twice";
        seen[index] = true;
        const Field& field = table[index];
        if (i + 1 >= words.size()) return "the field " + quote(name) + " has no value";
        int value = 0;
        if (!parseValue(field, words[i + 1], value)) {
            return "the field " + quote(name) + " takes " + expectedValues(field) + ", not " + quote(words[i + 1].text);
        }
        // The mask keeps the sign bits of a negative number out of the byte: finetune -3 is stored
        // as 0xFD. Attack 15 and then decay 2 give 0xF0 | 0x02 = 0xF2, in either order.
        bytes[field.byte] = static_cast<uint8_t>(bytes[field.byte] | (value & 0xFF) << field.shift);
    }
    return {};
}

}  // namespace

std::string parseOperatorFields(std::span<const SourceWord> fields, OperatorRegisters& registers) {
    std::array<uint8_t, OperatorBytes> bytes{};
    std::string problem = parseFields(fields, OperatorFields, "an operator", bytes);
    // Filled by position, so this order has to follow the declaration of OperatorRegisters;
    // swapping two bytes would still compile.
    registers = {bytes[Character], bytes[Level], bytes[AttackDecay], bytes[SustainRelease], bytes[Waveform]};
    return problem;
}

std::string parseChannelFields(std::span<const SourceWord> fields, ChannelRegisters& registers) {
    std::array<uint8_t, ChannelBytes> bytes{};
    std::string problem = parseFields(fields, ChannelFields, "a channel", bytes);
    registers = {bytes[FeedbackAlg], bytes[Finetune]};
    return problem;
}
