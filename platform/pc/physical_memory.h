#pragma once
// The first megabyte of the real-mode address space, reached as segment:offset. The programs
// use only two regions of it: the BIOS data area at segment 0x40 and the colour text page at
// segment 0xB800. (Interrupt vectors are C++ handlers and live in InterruptVectors.)

#include <cstdint>
#include <cstring>
#include <memory>

namespace pc {

inline constexpr uint32_t linearAddress(uint16_t segment, uint16_t offset) {
    return (uint32_t(segment) << 4) + offset;
}

class PhysicalMemory {
public:
    // One megabyte plus the 64 KiB that segment 0xFFFF can reach past it.
    static constexpr uint32_t Size = 0x110000;

    PhysicalMemory() : bytes_(new uint8_t[Size]()) {}

    uint8_t* at(uint32_t linear) { return bytes_.get() + linear; }
    const uint8_t* at(uint32_t linear) const { return bytes_.get() + linear; }

    uint8_t readByte(uint16_t segment, uint16_t offset) const { return *at(linearAddress(segment, offset)); }
    void writeByte(uint16_t segment, uint16_t offset, uint8_t value) { *at(linearAddress(segment, offset)) = value; }
    uint16_t readWord(uint16_t segment, uint16_t offset) const {
        const uint8_t* p = at(linearAddress(segment, offset));
        return uint16_t(p[0] | (p[1] << 8));
    }
    void writeWord(uint16_t segment, uint16_t offset, uint16_t value) {
        uint8_t* p = at(linearAddress(segment, offset));
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
    }

private:
    std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace pc
