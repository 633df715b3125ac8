/*
 * Measures a stream of samples that may arrive in blocks of any size, with one sum of squares for
 * the whole stream and one for the window in progress. A window can span several add() calls, so
 * finish() belongs after the last one.
 */
#include "tools/songc/level_meter.h"

#include <cmath>
#include <cstdlib>

namespace {

// The largest words the chip's DAC gives: a sum beyond them is cut off.
constexpr int HighestWord = 32704;
constexpr int LowestWord = -32768;

}  // namespace

void LevelMeter::add(const int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int s = samples[i];
        if (s >= HighestWord || s <= LowestWord) ++clipped_;
        if (std::abs(s) > peak_) peak_ = std::abs(s);
        const double square = double(s) * s;
        sumSquares_ += square;
        windowSum_ += square;
        if (++windowCount_ == WindowSamples) {
            windows_.push_back(std::sqrt(windowSum_ / windowCount_));
            windowSum_ = 0;
            windowCount_ = 0;
        }
    }
    samples_ += count;
}

void LevelMeter::finish() {
    // Without this a stream ending on a window border would divide by zero.
    if (windowCount_ == 0) return;
    windows_.push_back(std::sqrt(windowSum_ / windowCount_));
    windowSum_ = 0;
    windowCount_ = 0;
}

double LevelMeter::rms() const { return samples_ ? std::sqrt(sumSquares_ / double(samples_)) : 0.0; }

int LevelMeter::longestQuiet(size_t first, size_t last, size_t& at) const {
    int longest = 0;
    int run = 0;
    at = first;
    for (size_t i = first; i < last && i < windows_.size(); ++i) {
        run = windows_[i] < QuietRms ? run + 1 : 0;
        // Strictly longer, so the earliest of equal runs is kept. A run of 3 ending at window 7
        // starts at 7 + 1 - 3 = 5.
        if (run > longest) {
            longest = run;
            at = i + 1 - static_cast<size_t>(run);
        }
    }
    return longest;
}

double decibels(double level) { return level > 0 ? 20.0 * std::log10(level / 32768.0) : -120.0; }
