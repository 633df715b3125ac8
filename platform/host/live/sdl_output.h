#pragma once
// The sound device through SDL2's audio (which reaches PipeWire, PulseAudio, ALSA or JACK).
//
// The device pulls buffers of `bufferFrames` (about 10 ms) from its own thread; the callback
// copies them out of a lock-free ring and never waits for the machine. The machine thread
// resamples the chip's stream to the device rate and keeps the ring filled a little ahead,
// progressively: right after the device has taken a buffer the ring holds only the slack, and
// by the time the next buffer is due it holds that buffer plus the slack. So a register write
// reaches the device one buffer plus the slack and the resampler's lag after it is made (about
// 15 ms, at every moment between two callbacks alike), and is heard once the device has played
// what it holds before it (one more buffer).

#include "platform/host/live/resampler.h"
#include "platform/host/live/sample_ring.h"
#include "platform/host/live/sound_output.h"
#include "platform/pc/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {

struct SdlOutputConfig {
    std::string driver;            // SDL audio driver ("dummy", "disk", ...); empty: SDL's choice
    uint32_t rateHz = 48000;       // asked for; a device with a rate of its own keeps it
    // The device's buffer: 10.7 ms at 48 kHz (SDL wants a power of two).
    uint16_t bufferFrames = 512;
    // Kept queued beyond the next buffer: room for the machine thread to be late (it tops the
    // queue up a step at a time, and may wait for the program to reach a wait point).
    pc::Ticks slackTicks = pc::ticksFromMilliseconds(4);
    // What the machine thread renders at a time, at least: the queue runs up to this much short
    // of its target before it is topped up, so it must stay well below the slack.
    pc::Ticks stepTicks = pc::ticksFromMilliseconds(1);
};

// Sees every buffer as the device takes it (measurements and tests). Called on the device's
// thread: it must not block or allocate.
struct DeviceTap {
    void (*taken)(void* context, int64_t nowNs, uint64_t firstFrame, const float* frames,
                  size_t count) = nullptr;
    void* context = nullptr;
};

class SdlOutput final : public SoundOutput {
public:
    static constexpr size_t RingFrames = 16384;
    // Opens the device, paused. On failure returns null and says why in `error`.
    static std::unique_ptr<SdlOutput> open(const SdlOutputConfig& config, std::string& error);
    ~SdlOutput() override;

    uint64_t samplesWanted(int64_t nowNs) override;
    void write(const int16_t* samples, size_t count) override;
    void play(int64_t nowNs) override;
    uint64_t stepSamples() const override { return stepSamples_; }
    int64_t nanosecondsUntilWanted(int64_t nowNs, uint64_t samples) override;
    bool lost() override;
    bool audible() const override { return true; }
    uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    std::string description() const override;

    uint32_t rateHz() const { return rateHz_; }
    uint16_t bufferFrames() const { return bufferFrames_; }
    // Set before play().
    void setTap(DeviceTap tap) { tap_ = tap; }

private:
    SdlOutput(pc::Ticks slackTicks, pc::Ticks stepTicks)
        : slackTicks_(slackTicks), stepSamples_(std::max<uint64_t>(1, stepTicks / pc::TicksPerSample)) {}
    bool openDevice(const SdlOutputConfig& config, std::string& error);
    static void callback(void* self, uint8_t* stream, int length);
    void take(float* out, size_t count);

    pc::Ticks slackTicks_;
    uint64_t stepSamples_;
    bool subsystem_ = false;
    uint32_t deviceId_ = 0;
    uint32_t rateHz_ = 0;
    uint16_t bufferFrames_ = 0;
    uint64_t slackFrames_ = 0;
    int64_t bufferNs_ = 0;
    std::string driver_;
    std::unique_ptr<Resampler> resampler_;
    SampleRing ring_{RingFrames};
    std::vector<float> converted_;  // the machine thread's resampler output
    DeviceTap tap_;

    // Where the device was at its last callback: read position and host time.
    std::mutex clockMutex_;
    uint64_t takenAtCallback_ = 0;
    int64_t callbackNs_ = 0;
    bool playing_ = false;

    std::atomic<uint64_t> underruns_{0};
    bool lost_ = false;
};

}  // namespace host
