#pragma once
// The chip's native stream (3,579,545 / 72 Hz, signed 16 bit) converted to the sound device's
// rate as float samples in [-1, 1), by libsoxr in high quality (20-bit precision) and streaming:
// each block of input is converted as it comes, with the filter's state carried over. The filter
// is minimum phase and works on small transform blocks, to keep the delay low: the filter itself
// delays by a fraction of a millisecond (a linear-phase one of the same quality by several), the
// block processing by 0 to 2.8 ms, 1.5 on average.
//
// Silence costs next to nothing: once the filter has taken far more zeros than it holds (an idle
// tracker, a pause), a block of zeros gives zeros, so they are counted out at the rates' ratio
// instead of filtered. The filter's delay stays as it was when sound comes back.

#include <cstddef>
#include <cstdint>
#include <string>

struct soxr;

namespace host {

class Resampler {
public:
    Resampler(uint32_t outputRateHz);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool ok() const { return soxr_ != nullptr; }
    const std::string& error() const { return error_; }
    uint32_t outputRateHz() const { return outputRateHz_; }

    // Converts `count` native samples; writes at most `capacity` output samples to `out` and
    // returns how many it wrote. The input is taken whole (give room for count * ratio + 16).
    size_t process(const int16_t* in, size_t count, float* out, size_t capacity);
    // Output samples the filter holds back at the moment (its delay).
    double delaySamples() const;

private:
    soxr* soxr_ = nullptr;
    uint32_t outputRateHz_;
    double outputPerInput_;
    size_t zeroRun_ = 0;         // zeros at the end of the input so far
    double silentOutput_ = 0.0;  // output samples owed for zeros counted out, fraction included
    std::string error_;
};

}  // namespace host
