#pragma once
// The YM3812 register file: what each register number holds, where it lands, and named
// accessors for the bit fields.
//
//   number      bit 7   bit 6   bit 5   bit 4   bit 3   bit 2   bit 1   bit 0
//   ---------+-----------------------------------------------------------------
//   01       |  TEST    TEST    WSE     TEST    TEST    TEST    TEST    TEST
//   02       |  timer 1 preset (counts up every 4 samples)
//   03       |  timer 2 preset (counts up every 16 samples)
//   04       |  RST     MASK1   MASK2    -       -       -      ST2     ST1
//   08       |  CSM     NTS      -       -       -       -       -       -
//   20+op    |  AM      VIB     EGT     KSR     MULT ---------------------
//   40+op    |  KSL ----------  TL --------------------------------------
//   60+op    |  AR ----------------------------  DR ----------------------
//   80+op    |  SL ----------------------------  RR ----------------------
//   A0+ch    |  F-number bits 7-0
//   B0+ch    |   -       -      KEY     BLOCK -----------   F-number 9-8 --
//   BD       |  DAM     DVB     RHY     BD      SD      TOM     TC      HH
//   C0+ch    |   -       -       -       -      FB --------------   CNT
//   E0+op    |   -       -       -       -       -       -      WS -------
//
// op is an operator offset 00-05, 08-0D, 10-15; ch is a channel 0-8. 01, 02, 03, 04, 08 and BD
// are direct registers: a data write changes them in its effect cycle. The others are slot and
// channel registers: a data write lands in them in the cycle that carries the slot or channel.

#include <array>
#include <cstdint>

namespace opl2 {

inline constexpr int SlotCount = 18;
inline constexpr int ChannelCount = 9;
inline constexpr int CyclesPerSample = 18;

// Operator offset (low five bits of 20-95, E0-F5) -> slot, the cycle of the sample in which the
// operator is processed; -1 for the offsets that carry no operator.
inline constexpr std::array<int8_t, 32> SlotOfOffset = {
    0,  1,  2,  3,  4,  5,  -1, -1, 6,  7,  8,  9,  10, 11, -1, -1,
    12, 13, 14, 15, 16, 17, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
// Slot -> its channel, and whether it is the channel's carrier (operator 2).
inline constexpr std::array<uint8_t, SlotCount> ChannelOfSlot = {0, 1, 2, 0, 1, 2, 3, 4, 5,
                                                                 3, 4, 5, 6, 7, 8, 6, 7, 8};
inline constexpr bool isCarrier(int slot) { return (slot % 6) >= 3; }

// Operator register groups, in the order they are kept per slot.
enum OperatorField : uint8_t { OpAmVibEgtKsrMult, OpKslTl, OpArDr, OpSlRr, OpWaveform };
// Channel register groups.
enum ChannelField : uint8_t { ChFnumLow, ChKeyBlockFnumHigh, ChFeedbackConnection };

// Where a data write to a register number >= 0x20 ends up.
struct RegisterTarget {
    enum class Kind : uint8_t { Nowhere, Operator, Channel };
    Kind kind = Kind::Nowhere;
    uint8_t index = 0;         // slot (Operator) or channel (Channel)
    uint8_t field = 0;         // OperatorField or ChannelField
    uint8_t landingCycle = 0;  // cycle of the sample in which the write lands (0-17)
};

// The register numbers that take effect directly, without a landing cycle.
inline constexpr bool isDirectRegister(uint8_t number) {
    return number == 0x01 || number == 0x02 || number == 0x03 || number == 0x04 ||
           number == 0x08 || number == 0xBD;
}

// Decodes a register number >= 0x20. The channel groups have aliases: low nibble 9, 10, 11 write
// channels 0, 1, 2 landing in cycles 9, 10, 11; 14, 15 write channels 0, 1 in cycles 0, 1;
// 12 and 13 write nothing (0xBD is the rhythm register and never comes here).
RegisterTarget decodeRegister(uint8_t number);

// The raw register bytes as they are inside the chip at the moment (landed values).
class RegisterFile {
public:
    void clear();

    uint8_t direct(uint8_t number) const;
    void setDirect(uint8_t number, uint8_t value);
    uint8_t operatorByte(int slot, OperatorField field) const { return operators_[slot][field]; }
    void setOperatorByte(int slot, OperatorField field, uint8_t v) { operators_[slot][field] = v; }
    uint8_t channelByte(int channel, ChannelField field) const { return channels_[channel][field]; }
    void setChannelByte(int channel, ChannelField field, uint8_t v) { channels_[channel][field] = v; }

    // Direct registers.
    bool waveformSelectEnable() const { return (test_ & 0x20) != 0; }
    bool compositeSineMode() const { return (keyboardSplit_ & 0x80) != 0; }
    bool noteSelect() const { return (keyboardSplit_ & 0x40) != 0; }
    bool tremoloDeep() const { return (rhythm_ & 0x80) != 0; }
    bool vibratoDeep() const { return (rhythm_ & 0x40) != 0; }
    bool rhythmMode() const { return (rhythm_ & 0x20) != 0; }
    uint8_t rhythmByte() const { return rhythm_; }

private:
    uint8_t test_ = 0, timer1_ = 0, timer2_ = 0, timerControl_ = 0, keyboardSplit_ = 0, rhythm_ = 0;
    std::array<std::array<uint8_t, 5>, SlotCount> operators_{};
    std::array<std::array<uint8_t, 3>, ChannelCount> channels_{};
};

// Bit fields of the operator bytes.
namespace field {
inline constexpr bool tremolo(uint8_t r20) { return (r20 & 0x80) != 0; }
inline constexpr bool vibrato(uint8_t r20) { return (r20 & 0x40) != 0; }
inline constexpr bool sustained(uint8_t r20) { return (r20 & 0x20) != 0; }
inline constexpr bool keyScaleRate(uint8_t r20) { return (r20 & 0x10) != 0; }
inline constexpr int multiple(uint8_t r20) { return r20 & 0x0F; }
inline constexpr int keyScaleLevel(uint8_t r40) { return r40 >> 6; }
inline constexpr int totalLevel(uint8_t r40) { return r40 & 0x3F; }
inline constexpr int attackRate(uint8_t r60) { return r60 >> 4; }
inline constexpr int decayRate(uint8_t r60) { return r60 & 0x0F; }
inline constexpr int sustainLevel(uint8_t r80) { return r80 >> 4; }
inline constexpr int releaseRate(uint8_t r80) { return r80 & 0x0F; }
inline constexpr int waveform(uint8_t rE0) { return rE0 & 0x03; }
// Channel bytes.
inline constexpr int fnum(uint8_t rA0, uint8_t rB0) { return rA0 | ((rB0 & 0x03) << 8); }
inline constexpr int block(uint8_t rB0) { return (rB0 >> 2) & 0x07; }
inline constexpr bool keyOn(uint8_t rB0) { return (rB0 & 0x20) != 0; }
inline constexpr int feedback(uint8_t rC0) { return (rC0 >> 1) & 0x07; }
inline constexpr bool additive(uint8_t rC0) { return (rC0 & 0x01) != 0; }
}  // namespace field

}  // namespace opl2
