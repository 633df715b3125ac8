/*
 * Turns a register number into the slot or channel field where a data write lands, and keeps the
 * six direct registers by number. Decoding reads no stored state: it returns a target that stays
 * Nowhere for numbers that carry nothing, and otherwise holds an index and field that fit the
 * operator and channel setters.
 */
#include "platform/opl2/register_file.h"

namespace opl2 {

RegisterTarget decodeRegister(uint8_t number) {
    RegisterTarget target;
    const uint8_t group = number & 0xE0;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
        const int slot = SlotOfOffset[number & 0x1F];
        if (slot < 0) return target;
        target.kind = RegisterTarget::Kind::Operator;
        target.index = static_cast<uint8_t>(slot);
        // The top three bits give fields 0-3 for groups 20 to 80: 0x60 gives 3 - 1 = 2, OpArDr.
        // 0xE0 would give 6, past the five fields, so it is set apart.
        target.field = group == 0xE0 ? static_cast<uint8_t>(OpWaveform) : static_cast<uint8_t>((group >> 5) - 1);
        target.landingCycle = static_cast<uint8_t>(slot);
        return target;
    }
    const uint8_t high = number & 0xF0;
    // 0xD3, say, gets past the group test above; without this check the last branch below would
    // take it for ChFeedbackConnection.
    if (high != 0xA0 && high != 0xB0 && high != 0xC0) return target;
    const int k = number & 0x0F;
    int channel = -1, cycle = -1;
    if (k <= 8) {
        channel = k;
        cycle = k;
    } else if (k <= 11) {
        channel = k - 9;
        cycle = k;
    } else if (k >= 14) {
        channel = k - 14;
        cycle = k - 14;
    }
    if (channel < 0) return target;
    target.kind = RegisterTarget::Kind::Channel;
    target.index = static_cast<uint8_t>(channel);
    target.field = high == 0xA0 ? ChFnumLow : high == 0xB0 ? ChKeyBlockFnumHigh : ChFeedbackConnection;
    target.landingCycle = static_cast<uint8_t>(cycle);
    return target;
}

void RegisterFile::clear() { *this = RegisterFile{}; }

uint8_t RegisterFile::direct(uint8_t number) const {
    switch (number) {
        case 0x01: return test_;
        case 0x02: return timer1_;
        case 0x03: return timer2_;
        case 0x04: return timerControl_;
        case 0x08: return keyboardSplit_;
        case 0xBD: return rhythm_;
        default: return 0;
    }
}

void RegisterFile::setDirect(uint8_t number, uint8_t value) {
    switch (number) {
        case 0x01: test_ = value; break;
        case 0x02: timer1_ = value; break;
        case 0x03: timer2_ = value; break;
        case 0x04: timerControl_ = value; break;
        case 0x08: keyboardSplit_ = value; break;
        case 0xBD: rhythm_ = value; break;
        default: break;
    }
}

}  // namespace opl2
