#pragma once
// Progress on standard error while it is a terminal. For one song: the song, a bar of the
// orders played so far, the song time rendered. For several: one line for the whole batch, a
// bar of the songs done (those at work counted by their orders), how many of how many, and the
// song time rendered in all. Redrawn at most ten times a second; cleared when the work is done,
// or before other lines are written, so that they take its place.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace render {

class ProgressBar {
public:
    // `orders`: how many orders the song plays (the bar's length stands for them).
    ProgressBar(std::FILE* terminal, bool shown, const std::string& label, int orders);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(uint64_t samples, int order);
    void clear();

private:
    std::FILE* terminal_;
    bool shown_;
    bool drawn_ = false;
    std::string label_;
    int orders_;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

class BatchProgressLine {
public:
    BatchProgressLine(std::FILE* terminal, bool shown, size_t songs);
    ~BatchProgressLine();
    BatchProgressLine(const BatchProgressLine&) = delete;
    BatchProgressLine& operator=(const BatchProgressLine&) = delete;

    // `songsDone`: the songs finished and the parts of those at work; `samples`: rendered in all.
    void update(size_t finished, double songsDone, uint64_t samples);
    void clear();

private:
    std::FILE* terminal_;
    bool shown_;
    bool drawn_ = false;
    size_t songs_;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace render
