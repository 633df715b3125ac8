// The fields of the detailed instrument editor, their entry and their display in the box.

#include "tracker/editors/instrument_details.h"

#include "platform/console/number_fields.h"
#include "tracker/editors/instrument_editor.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <algorithm>
#include <array>
#include <span>

namespace tracker {

namespace {

constexpr int FirstDetailsRow = 38;
constexpr int DetailsRows = 5;
constexpr int LabelColumn = 22;
constexpr int BlankWidth = 36;
constexpr int ValueColumn = 56;
constexpr int LevelColumn = 55;  // the level's two digits start one column earlier
constexpr uint8_t LabelAttribute = 0x2E;
constexpr uint8_t ValueAttribute = 0x0E;

constexpr uint8_t HomeScan = 0x47;
constexpr uint8_t EndScan = 0x4F;
constexpr uint8_t UpScan = 0x48;
constexpr uint8_t DownScan = 0x50;
constexpr uint8_t LeftScan = 0x4B;
constexpr uint8_t RightScan = 0x4D;

// What a field takes: a digit up to `highest` (hex digits in either case), or a Y/N answer
// that sets or clears its bit.
enum class Entry { Digit, YesSets, YesClears };
// How the value is shown: the field's bits as one digit, the whole 6-bit level as two hex
// digits, Y or N; Hidden for the level's low digit, shown with the high one.
enum class Shown { Digit, Level, YesNo, Hidden };

struct DetailField {
    const char* label;
    int row;         // screen row of the value
    int column;      // screen column of the cursor
    uint8_t bits;    // the bits the value occupies
    int shift;       // the lowest of them
    uint8_t keep;    // the bits of the byte a value leaves as they are
    Entry entry;
    int highest;     // the largest digit (Entry::Digit)
    Shown shown;
};

constexpr uint8_t others(uint8_t bits) { return static_cast<uint8_t>(~bits); }

constexpr DetailField digitField(const char* label, int row, uint8_t bits, int shift, int highest) {
    return {label, row, ValueColumn, bits, shift, others(bits), Entry::Digit, highest, Shown::Digit};
}
constexpr DetailField answerField(const char* label, int row, uint8_t bit, int shift, Entry entry) {
    return {label, row, ValueColumn, bit, shift, others(bit), entry, 1, Shown::YesNo};
}

constexpr std::array MultiplierFields{
    digitField("Frequency Multiplier", 38, 0x0F, 0, 15),
    answerField("Keyboard Scaling", 39, 0x10, 4, Entry::YesSets),
    answerField("Release Sound", 40, 0x20, 5, Entry::YesClears),
    answerField("Vibrato", 41, 0x40, 6, Entry::YesSets),
    answerField("Amplitude Modulation", 42, 0x80, 7, Entry::YesSets),
};
constexpr std::array LevelFields{
    DetailField{"Level (6 bits)", 38, LevelColumn, 0x30, 4, others(0x30), Entry::Digit, 3, Shown::Level},
    DetailField{nullptr, 38, ValueColumn, 0x0F, 0, others(0x0F), Entry::Digit, 15, Shown::Hidden},
    digitField("Level Scaling (2 bits)", 39, 0xC0, 6, 3),
};
constexpr std::array AttackDecayFields{
    digitField("Attack Speed", 38, 0xF0, 4, 15),
    digitField("Decay Speed", 39, 0x0F, 0, 15),
};
constexpr std::array SustainReleaseFields{
    digitField("Sustain Level", 38, 0xF0, 4, 15),
    digitField("Release Speed", 39, 0x0F, 0, 15),
};
// The connection register's bits 4-7 are unused: either field writes bits 0-3 and clears them.
constexpr std::array FeedbackFields{
    DetailField{"Operator 1 Feedback (3 bits)", 38, ValueColumn, 0x0E, 1, 0x01, Entry::Digit, 7, Shown::Digit},
    DetailField{"Op. 1 modulates Op. 2?", 39, ValueColumn, 0x01, 0, 0x0E, Entry::YesClears, 1, Shown::YesNo},
};
// The waveform digit replaces the whole byte.
constexpr std::array WaveformFields{
    DetailField{"Waveform (2 bits)", 38, ValueColumn, 0x03, 0, 0x00, Entry::Digit, 3, Shown::Digit},
};

std::span<const DetailField> fieldsOf(DetailGroup group) {
    switch (group) {
        case DetailGroup::Multiplier: return MultiplierFields;
        case DetailGroup::Level: return LevelFields;
        case DetailGroup::AttackDecay: return AttackDecayFields;
        case DetailGroup::SustainRelease: return SustainReleaseFields;
        case DetailGroup::FeedbackConnection: return FeedbackFields;
        case DetailGroup::Waveform: return WaveformFields;
        case DetailGroup::None: break;
    }
    return {};
}

// The field's value for a key, or -1 when it does not take the key.
int valueOfKey(const DetailField& field, uint8_t ascii) {
    if (field.entry == Entry::Digit) {
        const int digit = console::hexDigitValue(ascii);
        return digit <= field.highest ? digit : -1;
    }
    const bool yes = ascii == 'Y' || ascii == 'y';
    const bool no = ascii == 'N' || ascii == 'n';
    if (!yes && !no) return -1;
    return yes == (field.entry == Entry::YesSets) ? 1 : 0;
}

void clearDetails() {
    char blank[BlankWidth + 1];
    std::fill(blank, blank + BlankWidth, ' ');
    blank[BlankWidth] = 0;
    for (int row = 0; row < DetailsRows; ++row) {
        setTextPosition(LabelColumn, FirstDetailsRow + row);
        putText(LabelAttribute, blank);
    }
}

void drawField(const DetailField& field, uint8_t byte) {
    if (field.shown == Shown::Hidden) return;
    setTextPosition(LabelColumn, field.row);
    putText(LabelAttribute, field.label);
    const int value = (byte & field.bits) >> field.shift;
    switch (field.shown) {
        case Shown::Digit:
            setTextPosition(ValueColumn, field.row);
            putHex(ValueAttribute, value, 1, false);
            break;
        case Shown::Level:
            setTextPosition(LevelColumn, field.row);
            putHex(ValueAttribute, byte & 0x3F, 2, true);
            break;
        case Shown::YesNo: {
            const bool yes = (value != 0) == (field.entry == Entry::YesSets);
            setTextPosition(ValueColumn, field.row);
            putText(ValueAttribute, yes ? "Y" : "N");
            break;
        }
        case Shown::Hidden: break;
    }
}

}  // namespace

void drawDetailGroup(DetailGroup group, uint8_t byte) {
    clearDetails();
    for (const DetailField& field : fieldsOf(group)) drawField(field, byte);
}

void detailFieldPosition(DetailGroup group, int field, int& column, int& row) {
    const std::span<const DetailField> fields = fieldsOf(group);
    if (fields.empty()) return;
    const DetailField& f = fields[static_cast<size_t>(std::clamp<int>(field, 0, int(fields.size()) - 1))];
    column = f.column;
    row = f.row;
}

DetailGroup detailGroupOfRow(int row) {
    switch (row) {
        case 0: case 1: return DetailGroup::Multiplier;
        case 2: case 3: return DetailGroup::Level;
        case 4: case 5: return DetailGroup::AttackDecay;
        case 6: case 7: return DetailGroup::SustainRelease;
        case 8: return DetailGroup::FeedbackConnection;
        case 9: case 10: return DetailGroup::Waveform;
        default: return DetailGroup::None;
    }
}

int detailFieldCount(DetailGroup group) { return static_cast<int>(fieldsOf(group).size()); }

int moveDetailField(DetailGroup group, int field, uint8_t scan) {
    switch (group) {
        case DetailGroup::Multiplier:
            switch (scan) {
                case HomeScan: return 0;
                case UpScan: case LeftScan: return std::max(field - 1, 0);
                case DownScan: case RightScan: return std::min(field + 1, 4);
                case EndScan: return 4;
                default: return field;
            }
        case DetailGroup::Level:
            // Up goes back to the level only from the level scaling below it.
            switch (scan) {
                case HomeScan: return 0;
                case UpScan: return field == 2 ? 0 : field;
                case LeftScan: return std::max(field - 1, 0);
                case RightScan: return std::min(field + 1, 2);
                case DownScan: case EndScan: return 2;
                default: return field;
            }
        case DetailGroup::AttackDecay:
        case DetailGroup::SustainRelease:
        case DetailGroup::FeedbackConnection:
            switch (scan) {
                case HomeScan: case UpScan: case LeftScan: return 0;
                case DownScan: case RightScan: case EndScan: return 1;
                default: return field;
            }
        case DetailGroup::Waveform:
        case DetailGroup::None: break;
    }
    return field;
}

bool enterDetailValue(DetailGroup group, int field, uint8_t ascii, uint8_t& byte) {
    const std::span<const DetailField> fields = fieldsOf(group);
    if (field < 0 || field >= static_cast<int>(fields.size())) return false;
    const DetailField& f = fields[static_cast<size_t>(field)];
    const int value = valueOfKey(f, ascii);
    if (value < 0) return false;
    byte = static_cast<uint8_t>((byte & f.keep) | (value << f.shift));
    return true;
}

int showInstrumentDetails(const uint8_t* record) {
    const InstrumentKind kind = currentInstrumentKind();
    const int row = editor.instrumentRow;
    const int byteIndex = instrumentRowByte(kind, row);
    if (!record || byteIndex < 0) {
        clearDetails();
        return byteIndex;
    }
    drawDetailGroup(detailGroupOfRow(row), record[byteIndex]);
    return byteIndex;
}

}  // namespace tracker
