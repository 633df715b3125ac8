#include "platform/host/live/resampler.h"

#include "platform/opl2/opl2.h"

#include <soxr.h>

#include <algorithm>

namespace host {

namespace {

constexpr double ChipRateHz = double(opl2::MasterClockHz) / opl2::ClocksPerSample;
// Zeros after which the filter holds nothing else: its taps, its transform blocks and the output
// it may still hold back are all far shorter (165 ms of the chip's samples).
constexpr size_t SilentHistory = 8192;

}  // namespace

Resampler::Resampler(uint32_t outputRateHz) : outputRateHz_(outputRateHz), outputPerInput_(outputRateHz / ChipRateHz) {
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ | SOXR_MINIMUM_PHASE, 0);
    // Flat to 85% of the device's Nyquist frequency (20.4 kHz at 48 kHz) instead of 91%: a
    // shorter filter, which halves the lag of the block processing below.
    quality.passband_end = 0.85;
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    // The smallest transforms: soxr converts in blocks of its transform size, so its output comes
    // in bursts and lags the input by up to a block. At 2^8 that is at most 135 device frames at
    // 48 kHz (2.8 ms, 1.5 on average); at the default sizes it would be up to 800.
    runtime.log2_min_dft_size = 8;
    runtime.log2_large_dft_size = 8;
    soxr_error_t failure = nullptr;
    soxr_ = soxr_create(ChipRateHz, double(outputRateHz), 1, &failure, &io, &quality, &runtime);
    if (failure) {
        error_ = failure;
        if (soxr_) soxr_delete(soxr_);
        soxr_ = nullptr;
    }
}

Resampler::~Resampler() {
    if (soxr_) soxr_delete(soxr_);
}

size_t Resampler::process(const int16_t* in, size_t count, float* out, size_t capacity) {
    if (!soxr_) return 0;
    const auto lastSound = std::find_if(std::make_reverse_iterator(in + count), std::make_reverse_iterator(in),
                                        [](int16_t sample) { return sample != 0; });
    const size_t trailingZeros = size_t(lastSound - std::make_reverse_iterator(in + count));
    if (trailingZeros == count && zeroRun_ >= SilentHistory) {
        zeroRun_ += count;
        silentOutput_ += double(count) * outputPerInput_;
        const size_t produced = std::min(size_t(silentOutput_), capacity);
        silentOutput_ -= double(produced);
        std::fill(out, out + produced, 0.0f);
        return produced;
    }
    zeroRun_ = trailingZeros == count ? zeroRun_ + count : trailingZeros;
    silentOutput_ = 0.0;
    size_t produced = 0;
    size_t consumed = 0;
    // soxr may take only part of the input per call; keep going while there is room.
    while (consumed < count) {
        size_t used = 0, done = 0;
        soxr_process(soxr_, in + consumed, count - consumed, &used, out + produced, capacity - produced,
                     &done);
        consumed += used;
        produced += done;
        if ((used == 0 && done == 0) || produced == capacity) break;
    }
    return produced;
}

double Resampler::delaySamples() const { return soxr_ ? soxr_delay(soxr_) : 0.0; }

}  // namespace host
