// Where in a sample a data strobe falls decides which sample first hears it: a write lands in
// the cycle of its slot or channel, and channel registers reach the slots through a delay line.
// Each case puts the strobe just before and on the clock offset where the effect moves to the
// next sample, for the three channel groups.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/opl2/opl2.h"

namespace {

constexpr uint8_t ModulatorOffset[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
constexpr uint64_t StrobeSample = 400;

enum class Write { KeyOn, ModulatorLevel, CarrierLevel };

uint64_t write(opl2::Chip& chip, uint64_t t, uint8_t reg, uint8_t value) {
    chip.writeAddress(t, reg);
    chip.writeData(t + 24, value);
    return t + 108;
}

// An FM voice on `channel` with instant attack and no decay; held unless the write is the key-on.
void setUp(opl2::Chip& chip, int channel, bool keyed) {
    const uint8_t m = ModulatorOffset[channel];
    const uint8_t c = static_cast<uint8_t>(m + 3);
    uint64_t t = 0;
    t = write(chip, t, static_cast<uint8_t>(0x20 + m), 0x21);
    t = write(chip, t, static_cast<uint8_t>(0x40 + m), 0x1C);
    t = write(chip, t, static_cast<uint8_t>(0x60 + m), 0xF0);
    t = write(chip, t, static_cast<uint8_t>(0x20 + c), 0x21);
    t = write(chip, t, static_cast<uint8_t>(0x40 + c), 0x00);
    t = write(chip, t, static_cast<uint8_t>(0x60 + c), 0xF0);
    t = write(chip, t, static_cast<uint8_t>(0xA0 + channel), 0x00);
    write(chip, t, static_cast<uint8_t>(0xB0 + channel), keyed ? 0x36 : 0x16);
}

// First output sample that differs by more than 1 (a note keyed on at level 511 already adds
// its 0 or -1) between a chip that gets the write and one that does not.
uint64_t firstHeard(int channel, Write what, uint64_t offset) {
    const uint8_t m = ModulatorOffset[channel];
    uint8_t reg = 0, value = 0;
    switch (what) {
        case Write::KeyOn: reg = static_cast<uint8_t>(0xB0 + channel); value = 0x36; break;
        case Write::ModulatorLevel: reg = static_cast<uint8_t>(0x40 + m); value = 0x0E; break;
        case Write::CarrierLevel: reg = static_cast<uint8_t>(0x43 + m); value = 0x0C; break;
    }
    opl2::Chip with, without;
    setUp(with, channel, what != Write::KeyOn);
    setUp(without, channel, what != Write::KeyOn);
    constexpr size_t Total = StrobeSample + 20;
    std::vector<int16_t> a(Total), b(Total);
    with.generate(a.data(), StrobeSample - 1);
    without.generate(b.data(), StrobeSample - 1);
    // Address on the previous sample boundary, data at the chosen offset.
    with.writeAddress(72 * (StrobeSample - 1), reg);
    with.writeData(72 * StrobeSample + offset, value);
    with.generate(a.data() + StrobeSample - 1, Total - StrobeSample + 1);
    without.generate(b.data() + StrobeSample - 1, Total - StrobeSample + 1);
    for (uint64_t i = 0; i < Total; ++i)
        if (std::abs(a[i] - b[i]) > 1) return i;
    return Total;
}

TEST(Opl2WriteTiming, FirstAffectedSampleMovesAtTheRegistersEdge) {
    struct Case {
        int channel;
        Write what;
        uint64_t edge;     // clock offset in the sample from which the write counts a sample later
        uint64_t before;   // first affected sample, relative to the strobe's sample, below the edge
    };
    const Case cases[] = {
        {0, Write::KeyOn, 64, 3},          {4, Write::KeyOn, 8, 2},          {8, Write::KeyOn, 24, 3},
        {0, Write::ModulatorLevel, 64, 3}, {4, Write::ModulatorLevel, 20, 2}, {8, Write::ModulatorLevel, 48, 3},
        {0, Write::CarrierLevel, 4, 2},    {4, Write::CarrierLevel, 32, 2},   {8, Write::CarrierLevel, 60, 3},
    };
    for (const Case& c : cases) {
        const int what = static_cast<int>(c.what);
        EXPECT_EQ(firstHeard(c.channel, c.what, c.edge - 1), StrobeSample + c.before)
            << "channel " << c.channel << " write " << what << " just before the edge";
        EXPECT_EQ(firstHeard(c.channel, c.what, c.edge), StrobeSample + c.before + 1)
            << "channel " << c.channel << " write " << what << " on the edge";
        EXPECT_EQ(firstHeard(c.channel, c.what, 71), StrobeSample + c.before + 1)
            << "channel " << c.channel << " write " << what << " at the end of the sample";
    }
}

}  // namespace
