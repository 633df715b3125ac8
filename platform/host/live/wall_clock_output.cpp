#include "platform/host/live/wall_clock_output.h"

#include "platform/host/live/host_time.h"

#include <algorithm>

namespace host {

WallClockOutput::WallClockOutput(pc::Ticks leadTicks, pc::Ticks maxLagTicks, pc::Ticks stepTicks)
    : leadSamples_(leadTicks / pc::TicksPerSample),
      maxLagSamples_(maxLagTicks / pc::TicksPerSample),
      stepSamples_(std::max<uint64_t>(1, std::min(stepTicks, leadTicks) / pc::TicksPerSample)) {}

uint64_t WallClockOutput::samplesWanted(int64_t nowNs) {
    if (!playing_) return written_ < leadSamples_ ? leadSamples_ - written_ : 0;
    int64_t elapsed = nowNs > anchorNs_ ? nowNs - anchorNs_ : 0;
    uint64_t due = anchorSample_ + ticksFromNanoseconds(elapsed) / pc::TicksPerSample + leadSamples_;
    if (due > written_ + maxLagSamples_) {
        // Too far behind: real time goes on from here instead of being made up in a rush.
        anchorNs_ = nowNs;
        anchorSample_ = written_;
        ++resyncs_;
        return leadSamples_;
    }
    return due > written_ ? due - written_ : 0;
}

int64_t WallClockOutput::nanosecondsUntilWanted(int64_t nowNs, uint64_t samples) {
    if (!playing_) return 0;
    // samplesWanted() reaches `samples` once real time has reached this sample past the anchor.
    uint64_t target = written_ + samples;
    uint64_t reached = anchorSample_ + leadSamples_;
    if (target <= reached) return 0;
    // The first nanosecond at which the whole ticks of the elapsed time make up those samples.
    int64_t at = anchorNs_ + nanosecondsFromTicks((target - reached) * pc::TicksPerSample) + 1;
    return at > nowNs ? at - nowNs : 0;
}

void WallClockOutput::write(const int16_t*, size_t count) { written_ += count; }

void WallClockOutput::play(int64_t nowNs) {
    playing_ = true;
    anchorNs_ = nowNs;
    anchorSample_ = written_ > leadSamples_ ? written_ - leadSamples_ : 0;
}

}  // namespace host
