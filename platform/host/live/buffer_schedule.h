#pragma once
// When the machine thread completes the sound device's buffers.
//
// The device takes a buffer at each callback, at its own pace. A buffer is best completed just
// before the device takes it: what the program writes to the chip until then is still in it,
// and is heard a buffer later. So each buffer is completed `lead` before it is due, in one go,
// and nothing is rendered in between (one wake of the machine thread a buffer). The lead is
// room for the machine thread to be late; when the device finds a buffer short all the same
// the lead grows by a step (up to a limit), and after a long run without gaps it comes back
// down a step at a time, to where it was set.
//
// The device's period is learnt from its callbacks (a device's own clock, or SDL's timing of
// a dummy device, is not quite the nominal rate); until it is, one buffer more is kept complete.
// A device that is late is taken to come at its due time: the buffers after it wait for it.
//
// Plain arithmetic on host times and stream positions (device frames), for one thread at a
// time; SdlOutput keeps it under its lock.

#include <cstdint>

namespace host {

class BufferSchedule {
public:
    static constexpr int64_t LeadStepNs = 1'000'000;
    static constexpr int64_t MaxLeadNs = 6'000'000;
    // Callbacks without a gap after which the lead comes down a step (about 10 s at 10 ms).
    static constexpr uint64_t CallbacksBeforeEasing = 1000;
    // Callbacks it takes to learn the device's period, while a buffer more is kept complete.
    static constexpr uint64_t WarmUpCallbacks = 8;
    // How often a device that is late for its buffer is looked at again, at the most.
    static constexpr int64_t LateLookNs = 200'000;

    // `bufferNs`: the nominal time a buffer of `bufferFrames` lasts.
    BufferSchedule(int64_t bufferNs, uint64_t bufferFrames, int64_t leadNs);

    // Playing starts at `nowNs`: the device takes its first buffer at once.
    void start(int64_t nowNs);
    // The device took `count` frames at `nowNs` (found `short` of them queued); it has now read
    // `taken` frames of the stream.
    void taken(int64_t nowNs, uint64_t taken, uint64_t count, bool shortOfFrames);

    // The stream position (frames) that must be written by `nowNs`. Before start(): what the
    // device takes within `lead` of starting.
    uint64_t framesDue(int64_t nowNs) const;
    // From `nowNs` until framesDue() goes beyond `written`: 0 when it is beyond it already.
    int64_t nanosecondsUntilDue(int64_t nowNs, uint64_t written) const;

    int64_t leadNs() const { return leadNs_; }
    int64_t periodNs() const { return periodNs_; }
    int64_t lastCallbackNs() const { return callbackNs_; }
    bool started() const { return started_; }

private:
    int64_t currentLeadNs() const;

    int64_t bufferNs_;
    int64_t setLeadNs_;
    int64_t leadNs_;
    int64_t periodNs_;
    bool started_ = false;
    uint64_t callbacks_ = 0;
    uint64_t sinceShort_ = 0;
    // The device at its last callback: frames read so far, host time, frames it took.
    uint64_t taken_ = 0;
    int64_t callbackNs_ = 0;
    uint64_t takeFrames_;
};

}  // namespace host
