#pragma once
// The output when there is no sound device: nothing is heard and the wall clock paces the
// machine. It wants the samples that real time has reached, plus a small lead, so that machine
// time keeps step with real time as it would with a device; it is fed in steps of about a
// device buffer, so that the machine thread wakes no more often than a device would (nobody
// hears it, so there is no latency to keep). If the machine falls far behind
// (the program kept the CPU too long, the host was suspended) the clock does not race to catch
// up, which would fire a burst of timer interrupts; it takes up from where the machine is.

#include "platform/host/live/sound_output.h"
#include "platform/pc/clock.h"

namespace host {

class WallClockOutput final : public SoundOutput {
public:
    // `leadTicks`: how far ahead of real time the machine renders.
    // `maxLagTicks`: how far behind it may fall before the clock takes up from where it is.
    // `stepTicks`: what it is fed at a time; machine time stays between `leadTicks - stepTicks`
    // and `leadTicks` ahead of real time (when the machine thread is on time).
    explicit WallClockOutput(pc::Ticks leadTicks = pc::ticksFromMilliseconds(10),
                             pc::Ticks maxLagTicks = pc::ticksFromMilliseconds(200),
                             pc::Ticks stepTicks = pc::ticksFromMilliseconds(10));

    uint64_t samplesWanted(int64_t nowNs) override;
    void write(const int16_t* samples, size_t count) override;
    void play(int64_t nowNs) override;
    uint64_t stepSamples() const override { return stepSamples_; }
    int64_t nanosecondsUntilWanted(int64_t nowNs, uint64_t samples) override;
    bool lost() override { return false; }
    bool audible() const override { return false; }
    uint64_t underruns() const override { return 0; }
    uint64_t resyncs() const override { return resyncs_; }
    std::string description() const override { return "no sound device: wall clock, silent"; }

private:
    uint64_t leadSamples_;
    uint64_t maxLagSamples_;
    uint64_t stepSamples_;
    bool playing_ = false;
    int64_t anchorNs_ = 0;         // host time of sample `anchorSample_`
    uint64_t anchorSample_ = 0;
    uint64_t written_ = 0;
    uint64_t resyncs_ = 0;
};

}  // namespace host
