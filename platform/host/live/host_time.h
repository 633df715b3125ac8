#pragma once
// Real time on the host, for pacing the machine when it runs live: a monotonic count of
// nanoseconds and its conversions to machine time (crystal ticks) and chip samples. All integer,
// so that an hour of wall clock maps onto machine time without rounding drift.

#include "platform/pc/clock.h"

#include <chrono>
#include <cstdint>

namespace host {

inline constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

// The host's monotonic clock in nanoseconds (an arbitrary but fixed origin).
inline int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whole crystal ticks in `ns` nanoseconds (ns >= 0). Split into seconds and the rest so that the
// product never overflows, however long the machine runs.
inline constexpr pc::Ticks ticksFromNanoseconds(int64_t ns) {
    auto seconds = uint64_t(ns / NanosecondsPerSecond);
    auto rest = uint64_t(ns % NanosecondsPerSecond);
    return seconds * pc::CrystalHz + rest * pc::CrystalHz / NanosecondsPerSecond;
}

inline constexpr int64_t nanosecondsFromTicks(pc::Ticks ticks) {
    uint64_t seconds = ticks / pc::CrystalHz;
    uint64_t rest = ticks % pc::CrystalHz;
    return int64_t(seconds * NanosecondsPerSecond + rest * NanosecondsPerSecond / pc::CrystalHz);
}

// Frames of a stream at `rateHz` that play in `ns` nanoseconds, and back.
inline constexpr uint64_t framesFromNanoseconds(int64_t ns, uint32_t rateHz) {
    auto seconds = uint64_t(ns / NanosecondsPerSecond);
    auto rest = uint64_t(ns % NanosecondsPerSecond);
    return seconds * rateHz + rest * rateHz / NanosecondsPerSecond;
}

inline constexpr int64_t nanosecondsFromFrames(uint64_t frames, uint32_t rateHz) {
    uint64_t seconds = frames / rateHz;
    uint64_t rest = frames % rateHz;
    return int64_t(seconds * NanosecondsPerSecond + rest * NanosecondsPerSecond / rateHz);
}

}  // namespace host
