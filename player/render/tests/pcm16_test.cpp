// The WAV writer converts its floats to 16 bits itself, and must give the very samples that
// libsndfile gives when it converts them: each value is checked against libsndfile's own
// conversion (a raw 16-bit stream written to memory with clipping on).

#include "player/render/pcm16.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Memory {
    std::vector<uint8_t> bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void* user) { return sf_count_t(static_cast<Memory*>(user)->bytes.size()); }
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : sf_count_t(m->bytes.size()) + offset;
    return m->at;
}
sf_count_t memoryRead(void*, sf_count_t, void*) { return 0; }
sf_count_t memoryWrite(const void* data, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    if (size_t(m->at + count) > m->bytes.size()) m->bytes.resize(size_t(m->at + count));
    std::memcpy(m->bytes.data() + m->at, data, size_t(count));
    m->at += count;
    return count;
}
sf_count_t memoryTell(void* user) { return static_cast<Memory*>(user)->at; }

std::vector<int16_t> libsndfileConversion(const std::vector<float>& samples) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    Memory memory;
    SF_INFO info{};
    info.samplerate = 44'100;
    info.channels = 1;
    info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file) return {};
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    std::vector<int16_t> out(memory.bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(memory.bytes[2 * i] | memory.bytes[2 * i + 1] << 8);
    return out;
}

// Around every step of 16 bits and every rounding tie of 32 bits near it, at full scale and
// beyond, tiny values, and noise.
std::vector<float> testValues() {
    std::vector<float> values;
    auto around = [&](float v) {
        float below = v, above = v;
        values.push_back(v);
        for (int i = 0; i < 8; ++i) {
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
            values.push_back(below);
            values.push_back(above);
        }
    };
    for (int step = -32'768; step <= 32'768; step += 61) {
        around(float(step) / 32'768.0f);
        around((float(step) * 65'536.0f - 0.5f) / 2'147'483'648.0f);  // a 32-bit tie just below the step
    }
    for (int step : {-32'768, -32'767, -2, -1, 0, 1, 2, 32'766, 32'767, 32'768}) around(float(step) / 32'768.0f);
    for (float v : {1e-30f, -1e-30f, 1e-9f, -1e-9f, 1.5f, -1.5f, 1e30f, -1e30f, INFINITY, -INFINITY}) around(v);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.2f, 1.2f);
    for (int i = 0; i < 100'000; ++i) values.push_back(noise(random));
    values.push_back(0.25f);  // a count that is no multiple of eight
    return values;
}

TEST(Pcm16, GivesTheSamplesLibsndfileGives) {
    const std::vector<float> values = testValues();
    ASSERT_NE(values.size() % 8, 0u);
    const std::vector<int16_t> expected = libsndfileConversion(values);
    ASSERT_EQ(expected.size(), values.size());
    std::vector<int16_t> converted(values.size());
    render::pcm16FromFloats(values.data(), converted.data(), values.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (converted[i] != expected[i] && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << values[i] << ": " << converted[i] << ", libsndfile " << expected[i];
    EXPECT_EQ(mismatches, 0u);
    // One at a time: the path for the last few samples of a block.
    for (size_t i = 0; i < values.size(); i += 97) {
        int16_t one = 0;
        render::pcm16FromFloats(&values[i], &one, 1);
        EXPECT_EQ(one, expected[i]) << std::hexfloat << values[i];
    }
}

}  // namespace
