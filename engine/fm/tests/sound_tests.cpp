// What a note programmed through the driver sounds like on the emulated chip.

#include "engine/fm/tests/fm_test_support.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Sound = FmTest;

constexpr double SampleRateHz = 3'579'545.0 / 72.0;

// A sine on the carrier; the modulator at its highest attenuation, the envelope held.
const Instrument SineInstrument{{0x21, 0x21}, {0x3F, 0x00}, {0xF0, 0xF0}, {0x00, 0x00}, 0x00, {0, 0}, 0};

// The frequency of a steady tone from its upward zero crossings, between the first and the last.
double measuredFrequencyHz(const std::vector<int16_t>& samples) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * SampleRateHz / double(last - first);
}

int peak(const std::vector<int16_t>& samples) {
    int result = 0;
    for (int16_t s : samples) result = std::max(result, std::abs(int(s)));
    return result;
}

TEST_F(Sound, NoteSoundsAtItsPitch) {
    start();
    chip.programInstrument(0, SineInstrument);
    std::vector<int16_t> samples(2000);
    machine.runSamples(samples.data(), samples.size());
    EXPECT_LT(peak(samples), 64) << "silent before the note";

    struct Case {
        int note, block;
        int8_t finetune;
    };
    for (Case c : {Case{10, 4, 0}, Case{1, 2, 0}, Case{12, 5, -19}}) {
        uint16_t fNumber = FmChip::noteFrequency(c.note, c.finetune);
        chip.noteOn(0, c.block, fNumber);
        samples.assign(12000, 0);
        machine.runSamples(nullptr, 500);  // past the attack
        machine.runSamples(samples.data(), samples.size());

        double expected = fNumber * SampleRateHz / double(1 << (20 - c.block));
        EXPECT_GT(peak(samples), 1000) << "note " << c.note;
        EXPECT_NEAR(measuredFrequencyHz(samples), expected, expected * 0.005) << "note " << c.note << " block " << c.block;
    }

    chip.setVolume(0, 0);
    machine.runSamples(nullptr, 2000);
    samples.assign(2000, 0);
    machine.runSamples(samples.data(), samples.size());
    EXPECT_LT(peak(samples), 64) << "volume 0 silences the voice";
}

}  // namespace
