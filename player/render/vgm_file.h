#pragma once
// A capture of chip writes as a VGM file (version 1.51) for the YM3812, the form in which VGM
// players take chip music:
//
//   0x00 "Vgm "            0x04 end of file - 4     0x08 version 0x151
//   0x14 GD3 tag - 0x14    0x18 samples in all      0x1C no loop (0)
//   0x34 data - 0x34       0x50 YM3812 clock 3,579,545 Hz; every other clock 0
//   0x80 commands: 0x5A RR VV a register write, waits 0x61 nnnn / 0x62 / 0x63 / 0x7n in
//        samples of 44,100 Hz, 0x66 the end
//   then the GD3 tag: "Gd3 ", version 1.00, length, eleven UTF-16LE texts (the song name first)
//
// A register write stands where its data strobe is; the address strobe only chooses the register.
// Every wait is the distance between the 44,100 Hz positions nearest to the exact chip clocks, so
// the waits never drift from the chip's time, and they add up to the header's sample count.
//
// The writer makes the commands as the writes come and hands them on in blocks; the header's
// offsets and counts are written into their places at the end.

#include "player/render/byte_output.h"
#include "platform/opl2/register_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

inline constexpr uint32_t VgmRateHz = 44'100;

// The 44,100 Hz sample nearest to chip clock `clock`.
uint64_t vgmSampleAt(uint64_t clock);

struct VgmTags {
    std::u32string trackName;
    std::u32string systemName;
    std::u32string converter;
};

class VgmWriter {
public:
    explicit VgmWriter(ByteOutput& output) : output_(output) {}

    // The header, with its counts still to come.
    bool begin();
    // The next write, in clock order.
    bool write(const opl2::BusWrite& write);
    // The wait up to `endClock`, the end, the tag and the header's counts.
    bool finish(uint64_t endClock, const VgmTags& tags);

private:
    bool flush();

    ByteOutput& output_;
    std::vector<uint8_t> bytes_;
    uint64_t written_ = 0;   // bytes handed on so far
    uint64_t position_ = 0;  // the 44,100 Hz sample the commands have reached
    uint8_t address_ = 0;
    bool ok_ = true;
};

// The whole file of a log at once.
std::vector<uint8_t> buildVgmFile(const opl2::RegisterLog& log, const VgmTags& tags);

}  // namespace render
