// Register 0xBD, the rhythm register. It is never read back: every write is composed from the
// depth bits, the percussion-mode bit and, for a percussion hit only, the key bits.

#include "engine/fm/fm_chip.h"

namespace {
constexpr uint8_t Rhythm = 0xBD;
}

void FmChip::writeRhythm(int keyBits) { writeRegister(Rhythm, depthBits + percussionBit + keyBits); }

void FmChip::setPercussionMode(int flag) {
    percussionBit = uint16_t((flag & 1) * PercussionModeBit);
    if (flag != 0) {
        // The channels of the percussion sounds play at F-number 0x100, block 0; notes never
        // change them afterwards.
        for (int channel = 6; channel <= 8; ++channel) {
            writeRegister(0xB0 + channel, 0x01);
            writeRegister(0xA0 + channel, 0x00);
        }
    }
    // Key bits 0 in the write; percussionKeys keeps what the last hit keyed.
    writeRhythm(0);
}

void FmChip::setDepth(int value) {
    depthBits = uint16_t((value & 3) * 0x40);
    writeRhythm(0);
}

// Each hit is a key-off and a key-on of its own sound; the other sounds' bits are written as
// the last hit left them, so a sound that was keyed off by a write with key bits 0 (percussion
// mode, depth) is keyed on again here.
void FmChip::hitPercussion(int keyBit) {
    int value = (percussionKeys & ~keyBit) | (depthBits + percussionBit);
    writeRegister(Rhythm, value);
    value |= keyBit;
    writeRegister(Rhythm, value);
    percussionKeys = uint16_t(value & 0x1F);
}
