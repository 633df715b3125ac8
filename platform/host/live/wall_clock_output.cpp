#include "platform/host/live/wall_clock_output.h"

#include "platform/host/live/host_time.h"

namespace host {

WallClockOutput::WallClockOutput(pc::Ticks leadTicks, pc::Ticks maxLagTicks)
    : leadSamples_(leadTicks / pc::TicksPerSample), maxLagSamples_(maxLagTicks / pc::TicksPerSample) {}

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

void WallClockOutput::write(const int16_t*, size_t count) { written_ += count; }

void WallClockOutput::play(int64_t nowNs) {
    playing_ = true;
    anchorNs_ = nowNs;
    anchorSample_ = written_ > leadSamples_ ? written_ - leadSamples_ : 0;
}

}  // namespace host
