/*
 * Reads and writes BIOS state in the emulated memory itself, addressed by offset within segment
 * 0x40. Nothing is cached here, so objects made separately over one memory share the same state.
 * The bit helpers read a byte, change it and write the whole byte back.
 */
#pragma once
// The BIOS code's view of its data area (segment 0x40) in one machine's memory.

#include "platform/pc/bios_data_area.h"
#include "platform/pc/physical_memory.h"

#include <cstdint>

namespace bios {

class DataArea {
public:
    explicit DataArea(pc::PhysicalMemory& memory) : memory_(memory) {}

    uint8_t byte(uint16_t offset) const { return memory_.readByte(pc::bda::Segment, offset); }
    uint16_t word(uint16_t offset) const { return memory_.readWord(pc::bda::Segment, offset); }
    // Low word first: 0x5678 at the offset and 0x1234 two bytes on give 0x12345678.
    uint32_t dword(uint16_t offset) const { return word(offset) | uint32_t(word(uint16_t(offset + 2))) << 16; }

    void setByte(uint16_t offset, uint8_t value) { memory_.writeByte(pc::bda::Segment, offset, value); }
    void setWord(uint16_t offset, uint16_t value) { memory_.writeWord(pc::bda::Segment, offset, value); }
    void setDword(uint16_t offset, uint32_t value) {
        setWord(offset, uint16_t(value));
        setWord(uint16_t(offset + 2), uint16_t(value >> 16));
    }

    void setBits(uint16_t offset, uint8_t bits) { setByte(offset, byte(offset) | bits); }
    void clearBits(uint16_t offset, uint8_t bits) { setByte(offset, byte(offset) & uint8_t(~bits)); }
    void toggleBits(uint16_t offset, uint8_t bits) { setByte(offset, byte(offset) ^ bits); }
    bool anyBit(uint16_t offset, uint8_t bits) const { return (byte(offset) & bits) != 0; }

private:
    // Kept by reference, so the memory must outlive this object.
    pc::PhysicalMemory& memory_;
};

}  // namespace bios
