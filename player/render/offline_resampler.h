#pragma once
// The chip's native stream (3,579,545 / 72 Hz, signed 16 bit) converted to a file's sample rate
// by libsoxr: its 16-bit recipe (the precision of the files written), linear phase (no delay in
// the result, unlike the low-latency filter of the live sound output), and drained at the end, so that the whole song comes out with the
// length it has at the new rate. The input goes to libsoxr in blocks of 8192 samples, which it
// converts faster than smaller ones; the result is the same however the input is cut.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct soxr;

namespace render {

class OfflineResampler {
public:
    // Receives the converted samples as floats in [-1, 1); false stops the conversion.
    using Output = std::function<bool(const float* samples, size_t count)>;

    OfflineResampler(uint32_t outputRateHz, Output output);
    ~OfflineResampler();
    OfflineResampler(const OfflineResampler&) = delete;
    OfflineResampler& operator=(const OfflineResampler&) = delete;

    bool ok() const { return soxr_ != nullptr; }
    const std::string& error() const { return error_; }

    bool process(const int16_t* samples, size_t count);
    // Drains the filter. The output then holds exactly outputLength(native samples given) samples
    // (cut or padded with silence by the last few).
    bool finish();

    // Samples at the output rate for `nativeSamples` at the chip's rate (rounded to the nearest).
    static uint64_t outputLength(uint64_t nativeSamples, uint32_t outputRateHz);

private:
    bool convert(const int16_t* samples, size_t count);
    bool deliver(size_t count);

    soxr* soxr_ = nullptr;
    uint32_t outputRateHz_;
    Output output_;
    std::string error_;
    std::vector<float> buffer_;
    std::vector<int16_t> input_;  // given, not yet converted
    uint64_t inputSamples_ = 0;
    uint64_t outputSamples_ = 0;
};

}  // namespace render
