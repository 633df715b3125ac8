#pragma once
// The progress of one render on standard error while it is a terminal: the song, a bar of the
// orders played so far, the song time rendered. Redrawn at most ten times a second; cleared
// when the render is done, so that the summary line takes its place.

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

}  // namespace render
