#pragma once
// The sound device through SDL2's audio (which reaches PipeWire, PulseAudio, ALSA or JACK).
//
// The device pulls buffers of `bufferFrames` (about 10 ms) from its own thread; the callback
// copies them out of a lock-free ring and never waits for the machine. The machine thread
// resamples the chip's stream to the device rate and completes each buffer in one go, shortly
// before the device takes it, and sleeps in between (buffer_schedule.h). A register write made
// meanwhile lands in the buffer after the one already complete: it reaches the device between
// the lead and one buffer plus the lead after it is made (6 ms on average at the defaults,
// plus the resampler's lag of about 1.5 ms), and is heard once the device has played what it
// holds before it (one more buffer).

#include "platform/host/live/buffer_schedule.h"
#include "platform/host/live/host_time.h"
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
    // How long before the device is due to take a buffer that buffer is complete: room for the
    // machine thread to be late (it may have to wait for the program to reach a wait point).
    // Every write waits this long on top of the buffering. More than a device buffer keeps
    // several of them complete ahead. It grows by itself where the device finds gaps.
    pc::Ticks leadTicks = pc::ticksFromMilliseconds(1);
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

    // Nothing until `lead` before the next buffer is due; then what completes it. Before play():
    // the buffers the device takes within `lead` of starting.
    uint64_t samplesWanted(int64_t nowNs) override;
    void write(const int16_t* samples, size_t count) override;
    void play(int64_t nowNs) override;
    // As SDL's audio thread: the machine thread's timing is the device's.
    void machineThreadStarts() override;
    // When the next buffer that is not complete is to be completed: `lead` before it is due
    // (any count of samples: they are wanted a buffer at a time).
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
    explicit SdlOutput(pc::Ticks leadTicks) : leadNs_(nanosecondsFromTicks(leadTicks)) {}
    bool openDevice(const SdlOutputConfig& config, std::string& error);
    static void callback(void* self, uint8_t* stream, int length);
    void take(float* out, size_t count);

    int64_t leadNs_;
    bool subsystem_ = false;
    uint32_t deviceId_ = 0;
    uint32_t rateHz_ = 0;
    uint16_t bufferFrames_ = 0;
    std::string driver_;
    std::unique_ptr<Resampler> resampler_;
    SampleRing ring_{RingFrames};
    std::vector<float> converted_;  // the machine thread's resampler output
    DeviceTap tap_;

    // When the buffers are completed, learnt from the device's callbacks.
    std::mutex clockMutex_;
    std::unique_ptr<BufferSchedule> schedule_;

    std::atomic<uint64_t> underruns_{0};
    bool lost_ = false;
};

}  // namespace host
