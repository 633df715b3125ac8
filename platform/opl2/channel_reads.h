#pragma once
// When the slots read their channel's registers (A0-A8, B0-B8, C0-C8). The registers pass a
// delay line on their way to the slots, so slot s sees them ChannelReadDelay[s] cycles late, and
// a modulator takes its FB field three cycles ahead of its own read.

#include <array>
#include <cstdint>

#include "platform/opl2/register_file.h"

namespace opl2 {

inline constexpr std::array<uint8_t, SlotCount> ChannelReadDelay = {9, 9, 9, 3, 3, 3, 3, 3, 3,
                                                                    6, 6, 6, 6, 6, 6, 9, 9, 9};

// Cycle, relative to the start of the sample in which modulator m is processed, whose channel
// register state gives its FB field.
constexpr int feedbackReadCycle(int m) {
    if (m < 3) return m - 9;
    if (m < 9) return m - 12;
    return m - 6;
}

// The first and the last cycle, relative to the start of a sample, whose state of register
// `field` of channel `ch` the channel's slots read for that sample (negative: a cycle of the
// sample before). Only the modulator's FB read looks at C0 alone.
constexpr int firstChannelRead(int ch, ChannelField field) {
    int first = SlotCount;
    for (int s = 0; s < SlotCount; ++s) {
        if (ChannelOfSlot[s] != ch) continue;
        const int read = s - ChannelReadDelay[s];
        first = read < first ? read : first;
        if (field == ChFeedbackConnection && !isCarrier(s) && feedbackReadCycle(s) < first) first = feedbackReadCycle(s);
    }
    return first;
}
constexpr int lastChannelRead(int ch, ChannelField field) {
    int last = -SlotCount;
    for (int s = 0; s < SlotCount; ++s) {
        if (ChannelOfSlot[s] != ch) continue;
        const int read = s - ChannelReadDelay[s];
        last = read > last ? read : last;
        if (field == ChFeedbackConnection && !isCarrier(s) && feedbackReadCycle(s) > last) last = feedbackReadCycle(s);
    }
    return last;
}

// Channels 0-2 read their registers in the sample before and in their own; channels 3-5 read
// A0 and B0 in one cycle, their own landing cycle, but FB earlier; channels 6-8 read all three in
// their landing cycle.
static_assert(firstChannelRead(0, ChFnumLow) == -9 && lastChannelRead(0, ChFnumLow) == 0);
static_assert(firstChannelRead(4, ChKeyBlockFnumHigh) == 4 && lastChannelRead(4, ChKeyBlockFnumHigh) == 4);
static_assert(firstChannelRead(4, ChFeedbackConnection) == -5);
static_assert(firstChannelRead(8, ChFeedbackConnection) == 8 && lastChannelRead(8, ChFeedbackConnection) == 8);

}  // namespace opl2
