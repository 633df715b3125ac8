// Turning HSC cells and instruments into ours.

#include "engine/song/hsc_format.h"

#include <utility>

namespace hsc {

namespace {

enum : uint8_t {
    EffectBreak = 0x0D,         // break pattern and jump to line
    EffectSetInstrument = 0x09,
    EffectSetVolume = 0x0C,
    EffectExtended = 0x0E,      // EA: operator 1 output level, EB: operator 2 output level
};

}  // namespace

TrackEntry convertCell(uint8_t note, uint8_t effect) {
    TrackEntry entry{0, 0, 0};
    if (note == SetInstrumentNote) {
        entry.effect = EffectSetInstrument;
        entry.param = effect;
        return entry;
    }
    if (note == ReleaseNoteByte) {
        entry.note = ReleaseNote;
    } else if (note != 0) {
        const int octave = (note - 1) / 12;
        const int number = (note - 1) % 12 + 1;
        entry.note = static_cast<uint8_t>((number << 4) | (octave & 0x0F));
    }
    const uint8_t high = effect >> 4;
    const uint8_t low = effect & 0x0F;
    switch (high) {
        case 0x0:
            if (low == 1) entry.effect = EffectBreak;
            break;
        case 0xA:
            entry.effect = EffectExtended;
            entry.param = static_cast<uint8_t>(0xB0 + low);
            break;
        case 0xB:
            entry.effect = EffectExtended;
            entry.param = static_cast<uint8_t>(0xA0 + low);
            break;
        case 0xC:
            entry.effect = EffectSetVolume;
            entry.param = static_cast<uint8_t>((16 - low) * 4);
            break;
        default:  // 1..9 and D..F keep their digits
            entry.effect = high;
            entry.param = low;
            break;
    }
    return entry;
}

void convertInstrument(uint8_t* record) {
    for (size_t pair : {0, 2, 4, 6, 9}) std::swap(record[pair], record[pair + 1]);
    const auto pitch = static_cast<int8_t>(record[11]);
    record[11] = static_cast<uint8_t>(static_cast<int8_t>(pitch / 24));
}

void convertPattern(const uint8_t* cells, uint8_t* unpacked) {
    for (int i = 0; i < PatternLines * MelodicTracks; ++i) {
        const TrackEntry entry = convertCell(cells[2 * i], cells[2 * i + 1]);
        // Cell i is line i / 9, track i mod 9: the entries follow each other as the cells do.
        uint8_t* out = unpacked + 3 * i;
        out[0] = entry.note;
        out[1] = entry.effect;
        out[2] = entry.param;
    }
}

}  // namespace hsc
