/*
 * Gathers native samples into full blocks, runs them through libsoxr and passes the floats to the
 * output callback. process() converts only full blocks; finish() converts the remainder, drains
 * the filter and evens out the length, so it must be called once, after the last process(). The
 * running input and output counts tie convert(), deliver() and finish() together: they decide how
 * many samples may still go out.
 */
#include "player/render/offline_resampler.h"

#include "player/render/song_render.h"

#include <soxr.h>

#include <algorithm>

namespace render {

namespace {

constexpr size_t InputBlockSamples = 8192;
constexpr size_t BufferSamples = 8192;

}  // namespace

OfflineResampler::OfflineResampler(uint32_t outputRateHz, Output output)
    : outputRateHz_(outputRateHz), output_(std::move(output)), buffer_(BufferSamples) {
    input_.reserve(InputBlockSamples);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_16_BITQ, 0);
    soxr_error_t failure = nullptr;
    soxr_ = soxr_create(NativeRateHz, double(outputRateHz), 1, &failure, &io, &quality, nullptr);
    // A failed set-up leaves soxr_ null, which is what ok(), process() and finish() test.
    if (failure) {
        error_ = failure;
        if (soxr_) soxr_delete(soxr_);
        soxr_ = nullptr;
    }
}

OfflineResampler::~OfflineResampler() {
    if (soxr_) soxr_delete(soxr_);
}

uint64_t OfflineResampler::outputLength(uint64_t nativeSamples, uint32_t outputRateHz) {
    // nativeSamples * 72 / 3,579,545 seconds, rounded to the nearest output sample.
    const uint64_t clocks = nativeSamples * ClocksPerSample;
    // Adding half the divisor rounds to the nearest: 49716 native samples at 44100 Hz give
    // 44100.09, so 44100. The product is formed in 64 bits, as it soon outgrows 32.
    return (clocks * outputRateHz * 2 + ChipClockHz) / (2 * ChipClockHz);
}

// Passes on the first `count` samples of buffer_, less those beyond the wanted length. With 100
// wanted and 98 already out, a delivery of 5 keeps 2; once nothing is kept, the callback is not
// called and the result is still true.
bool OfflineResampler::deliver(size_t count) {
    const uint64_t wanted = outputLength(inputSamples_, outputRateHz_);
    // Never beyond the length the whole input has at the new rate (the drain's last few).
    const size_t kept = size_t(std::min<uint64_t>(count, wanted > outputSamples_ ? wanted - outputSamples_ : 0));
    outputSamples_ += kept;
    return kept == 0 || output_(buffer_.data(), kept);
}

bool OfflineResampler::process(const int16_t* samples, size_t count) {
    if (!soxr_) return false;
    while (count > 0) {
        const size_t n = std::min(count, InputBlockSamples - input_.size());
        input_.insert(input_.end(), samples, samples + n);
        samples += n;
        count -= n;
        if (input_.size() == InputBlockSamples) {
            const bool ok = convert(input_.data(), input_.size());
            // Emptied even after a failure, so the block never grows beyond its fixed size.
            input_.clear();
            if (!ok) return false;
        }
    }
    return true;
}

bool OfflineResampler::convert(const int16_t* samples, size_t count) {
    // Counted before converting, because deliver() measures its limit against the input given so
    // far.
    inputSamples_ += count;
    size_t consumed = 0;
    while (consumed < count) {
        size_t used = 0, done = 0;
        if (soxr_process(soxr_, samples + consumed, count - consumed, &used, buffer_.data(), buffer_.size(), &done))
            return false;
        consumed += used;
        if (!deliver(done)) return false;
        // No input taken and no output made means no progress, and going on would loop for ever.
        if (used == 0 && done == 0) break;
    }
    return true;
}

bool OfflineResampler::finish() {
    if (!soxr_) return false;
    const bool converted = convert(input_.data(), input_.size());
    input_.clear();
    if (!converted) return false;
    for (;;) {
        size_t done = 0;
        // Null input tells libsoxr that the stream has ended; it then gives out what the filter
        // still holds, until a call yields nothing.
        if (soxr_process(soxr_, nullptr, 0, nullptr, buffer_.data(), buffer_.size(), &done)) return false;
        if (done == 0) break;
        if (!deliver(done)) return false;
    }
    const uint64_t wanted = outputLength(inputSamples_, outputRateHz_);
    // The buffer still holds converted sound, so it is zeroed before it serves as silence. A
    // shortfall of 10000 samples would go out as 8192 and then 1808.
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    while (outputSamples_ < wanted) {
        const size_t count = size_t(std::min<uint64_t>(buffer_.size(), wanted - outputSamples_));
        if (!deliver(count)) return false;
    }
    return true;
}

}  // namespace render
