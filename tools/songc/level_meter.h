#pragma once
// Levels of rendered samples: the peak, the RMS, samples at the DAC's limits, and the longest
// stretch in which 50 ms windows stay below a quiet level.

#include <cstddef>
#include <cstdint>
#include <vector>

class LevelMeter {
public:
    static constexpr int WindowSamples = 2486;   // 50 ms at the chip's rate
    static constexpr double QuietRms = 30.0;     // about -61 dBFS

    void add(const int16_t* samples, size_t count);
    void finish();  // counts the last, partial window

    int peak() const { return peak_; }
    double rms() const;
    uint64_t clippedSamples() const { return clipped_; }
    uint64_t samples() const { return samples_; }
    // RMS of each 50 ms window, in order.
    const std::vector<double>& windowRms() const { return windows_; }
    // The longest run of quiet windows from window `first` to window `last` (exclusive), in
    // windows; `at` receives its first window.
    int longestQuiet(size_t first, size_t last, size_t& at) const;

private:
    int peak_ = 0;
    double sumSquares_ = 0;
    uint64_t samples_ = 0;
    uint64_t clipped_ = 0;
    double windowSum_ = 0;
    int windowCount_ = 0;
    std::vector<double> windows_;
};

double decibels(double level);  // relative to full scale (32768)
