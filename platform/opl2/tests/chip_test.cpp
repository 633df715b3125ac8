// Behaviour of the chip face that the reference vectors do not cover: status and timers, bus
// timing faults, the register copy, and the DAC word.

#include <gtest/gtest.h>

#include <vector>

#include "platform/opl2/dac.h"
#include "platform/opl2/opl2.h"

namespace {

constexpr uint64_t AddressToData = 24;  // clocks; safely past the address decoder
constexpr uint64_t DataToAddress = 84;

// Writes `value` to register `reg` at `clock`, spaced like a careful driver; returns the clock
// after the write.
uint64_t write(opl2::Chip& chip, uint64_t clock, uint8_t reg, uint8_t value) {
    chip.writeAddress(clock, reg);
    chip.writeData(clock + AddressToData, value);
    return clock + AddressToData + DataToAddress;
}

constexpr uint64_t microseconds(double us) { return static_cast<uint64_t>(us * 3.579545); }

// The detection sequence of AdLib drivers: reset both flags, start timer 1 with preset FF, wait,
// read the status. A timer-1 tick comes every 4 samples, the start is taken over at the next
// sample boundary: the flag is up at most 100 us after the start, whatever the phase.
TEST(Opl2Timers, DetectionSequenceSeesTimer1Overflow) {
    for (uint64_t start = 0; start < 4 * 72; start += 7) {
        opl2::Chip chip;
        uint64_t t = start;
        t = write(chip, t, 0x04, 0x60);
        t = write(chip, t, 0x04, 0x80);
        EXPECT_EQ(chip.readStatus(t) & 0xE0, 0x00) << "start " << start;
        t = write(chip, t, 0x02, 0xFF);
        t = write(chip, t, 0x04, 0x21);
        EXPECT_EQ(chip.readStatus(t + microseconds(100)) & 0xE0, 0xC0) << "start " << start;
        t = write(chip, t + microseconds(100), 0x04, 0x60);
        t = write(chip, t, 0x04, 0x80);
        EXPECT_EQ(chip.readStatus(t) & 0xE0, 0x00) << "after reset, start " << start;
    }
}

TEST(Opl2Timers, FlagsFollowTimerMaskAndPreset) {
    struct Case {
        const char* what;
        uint8_t preset1, preset2, control;
        double waitUs;
        uint8_t status;
    };
    const Case cases[] = {
        {"timer 1 masked stays clear", 0xFF, 0x00, 0x41, 200, 0x00},
        {"timer 2 started", 0x00, 0xFF, 0x42, 400, 0xA0},
        {"timer 2 preset FE: two ticks not yet", 0x00, 0xFE, 0x42, 300, 0x00},
        {"timer 2 preset FE: two ticks", 0x00, 0xFE, 0x42, 700, 0xA0},
        {"timer 2 masked, timer 1 running", 0xFF, 0xFF, 0x23, 400, 0xC0},
        {"both running", 0xFF, 0xFF, 0x03, 400, 0xE0},
        {"timer 1 preset F0: 16 ticks", 0xF0, 0x00, 0x01, 16 * 80.45 - 100, 0x00},
        {"timer 1 preset F0 later", 0xF0, 0x00, 0x01, 16 * 80.45 + 100, 0xC0},
        {"not started", 0xFF, 0xFF, 0x60, 1000, 0x00},
    };
    for (const Case& c : cases) {
        opl2::Chip chip;
        uint64_t t = 72 * 10;
        t = write(chip, t, 0x02, c.preset1);
        t = write(chip, t, 0x03, c.preset2);
        t = write(chip, t, 0x04, c.control);
        EXPECT_EQ(chip.readStatus(t + microseconds(c.waitUs)), c.status) << c.what;
    }
}

TEST(Opl2Timers, StatusAnswersAheadOfRendering) {
    opl2::Chip chip;
    uint64_t t = write(chip, 0, 0x02, 0xFF);
    t = write(chip, t, 0x04, 0x21);
    EXPECT_EQ(chip.readStatus(t + microseconds(100)), 0xC0);
    std::vector<int16_t> out(100);
    chip.generate(out.data(), out.size());  // rendering afterwards changes nothing
    EXPECT_EQ(chip.readStatus(t + microseconds(200)), 0xC0);
}

// A data strobe that comes before the address decoder has closed (R + 8 of the address write)
// replaces the register number with the data byte.
TEST(Opl2Bus, DataTooSoonAfterAddressIsMisdirected) {
    struct Case {
        uint64_t gap;
        bool misdirected;
    };
    // Address strobe at clock 0: registered at 8, decoder open through clock 16.
    const Case cases[] = {{12, true}, {16, true}, {17, false}, {24, false}};
    for (const Case& c : cases) {
        opl2::Chip chip;
        chip.writeAddress(0, 0x40);
        chip.writeData(c.gap, 0x2A);
        EXPECT_EQ(chip.registerValue(0x40), c.misdirected ? 0x00 : 0x2A) << c.gap;
        EXPECT_EQ(chip.registerValue(0x2A), c.misdirected ? 0x2A : 0x00) << c.gap;
    }
}

TEST(Opl2Registers, AliasesAndMissingNumbers) {
    struct Case {
        uint8_t reg, value, readBack;
        uint8_t expected;
    };
    const Case cases[] = {
        {0xA9, 0x44, 0xA0, 0x44},  // low nibble 9 writes channel 0
        {0xBE, 0x31, 0xB0, 0x31},  // 14 writes channel 0
        {0xCF, 0x0B, 0xC1, 0x0B},  // 15 writes channel 1
        {0xAC, 0x11, 0xAC, 0x00},  // 12 goes nowhere
        {0x36, 0x11, 0x36, 0x00},  // no operator at offset 16
        {0xE3, 0x03, 0xE3, 0x00},  // waveform dropped while WSE is clear
        {0xD0, 0x55, 0xD0, 0x00},
        {0xBD, 0xE0, 0xBD, 0xE0},
    };
    for (const Case& c : cases) {
        opl2::Chip chip;
        write(chip, 0, c.reg, c.value);
        EXPECT_EQ(chip.registerValue(c.readBack), c.expected) << std::hex << int(c.reg);
    }
    opl2::Chip chip;
    uint64_t t = write(chip, 0, 0x01, 0x20);
    write(chip, t, 0xE3, 0x03);
    EXPECT_EQ(chip.registerValue(0xE3), 0x03);
}

TEST(Opl2Dac, WordDecodesAtExponentBoundariesAndClamps) {
    struct Case {
        int32_t sum;
        int16_t sample;
    };
    const Case cases[] = {
        {0, 0},          {511, 511},       {512, 512},       {513, 512},     {-512, -512},
        {-513, -514},    {1023, 1022},     {1024, 1024},     {1027, 1024},   {-1, -1},
        {32767, 32704},  {40000, 32704},   {89848, 32704},   {-32768, -32768}, {-40000, -32768},
        {16383, 16352},  {16384, 16384},   {-16385, -16448},
    };
    for (const Case& c : cases) EXPECT_EQ(opl2::dacOutput(c.sum), c.sample) << c.sum;
}

TEST(Opl2Dac, EightAtATimeGiveTheSameWords) {
    std::vector<int32_t> sums;
    for (int32_t s = -70000; s <= 70000; ++s) sums.push_back(s);
    sums.push_back(INT32_MAX);
    sums.push_back(INT32_MIN);
    std::vector<int16_t> words(sums.size());
    opl2::dacOutputs(sums.data(), words.data(), sums.size());
    for (size_t i = 0; i < sums.size(); ++i) ASSERT_EQ(words[i], opl2::dacOutput(sums[i])) << sums[i];
}

TEST(Opl2Noise, JumpAheadMatchesSampleBySample) {
    for (const uint32_t start : {opl2::NoiseAtSampleZero, 0u, 1u, 0x400000u, 0x7FFFFFu}) {
        uint32_t n = start;
        for (uint32_t count = 0; count < 3000; ++count) {
            ASSERT_EQ(opl2::noiseAfterSamples(start, count), n) << start << " " << count;
            n = opl2::noiseSample(n);
        }
    }
}

}  // namespace
