#pragma once
// The sound device through SDL2's audio (which reaches PipeWire, PulseAudio, ALSA or JACK).
//
// The device asks for buffers of `bufferFrames` (about 10 ms) from its own thread, and its
// callback renders each as it is asked: it moves the machine on through the source (the live
// clock) by as many native samples as the buffer needs, resamples them to the device rate and
// hands them over; what the resampler gives beyond the buffer is kept for the next one. No
// other thread is woken for it, and the buffer holds everything the program wrote before the
// device asked: a write reaches the device up to a buffer after it is made (half of one on
// average), plus the resampler's lag of about 1.5 ms, and is heard once the device has played
// what it holds before it (one more buffer). About 17 ms in all, on average, at the defaults.
//
// The callback waits for the CPU while the program runs DOS code between two wait points;
// the device's own buffering covers a few milliseconds of that.

#include "platform/host/live/resampler.h"
#include "platform/host/live/sound_output.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct SdlOutputConfig {
    std::string driver;            // SDL audio driver ("dummy", "disk", ...); empty: SDL's choice
    uint32_t rateHz = 48000;       // asked for; a device with a rate of its own keeps it
    // The device's buffer: 10.7 ms at 48 kHz (SDL wants a power of two).
    uint16_t bufferFrames = 512;
};

// Sees every buffer as the device takes it (measurements and tests): `nowNs` is when the device
// asked for it. Called on the device's thread: it must not block or allocate.
struct DeviceTap {
    void (*taken)(void* context, int64_t nowNs, uint64_t firstFrame, const float* frames,
                  size_t count) = nullptr;
    void* context = nullptr;
};

class SdlOutput final : public SoundOutput {
public:
    // Opens the device, paused. On failure returns null and says why in `error`.
    static std::unique_ptr<SdlOutput> open(const SdlOutputConfig& config, std::string& error);
    // Closes the device: it waits for a callback under way, so the CPU must not be held.
    ~SdlOutput() override;

    bool pulls() const override { return true; }
    void setSource(SampleSource* source) override { source_ = source; }
    uint64_t samplesWanted(int64_t) override { return 0; }
    void write(const int16_t*, size_t) override {}
    void play(int64_t nowNs) override;
    bool lost() override;
    bool audible() const override { return true; }
    uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    std::string description() const override;

    uint32_t rateHz() const { return rateHz_; }
    uint16_t bufferFrames() const { return bufferFrames_; }
    // Set before play().
    void setTap(DeviceTap tap) { tap_ = tap; }

private:
    SdlOutput() = default;
    bool openDevice(const SdlOutputConfig& config, std::string& error);
    static void callback(void* self, uint8_t* stream, int length);
    void take(float* out, size_t count);
    // Renders and resamples until `count` frames are ready; false when the source gave none.
    bool render(size_t count);

    bool subsystem_ = false;
    uint32_t deviceId_ = 0;
    uint32_t rateHz_ = 0;
    uint16_t bufferFrames_ = 0;
    std::string driver_;
    SampleSource* source_ = nullptr;
    DeviceTap tap_;

    // The device's thread only, while playing.
    std::unique_ptr<Resampler> resampler_;
    std::vector<int16_t> native_;   // the chip's samples for it
    std::vector<float> converted_;  // the resampler's output
    std::vector<float> spare_;      // what it gave beyond the last buffer, from spareFirst_ on
    size_t spareFirst_ = 0;
    uint64_t frames_ = 0;           // frames taken so far

    // When the device last asked for a buffer, and whether it is inside its callback now (a
    // callback that waits for the CPU is not a device that has stopped).
    std::atomic<int64_t> askedNs_{0};
    std::atomic<bool> inCallback_{false};
    std::atomic<bool> playing_{false};
    std::atomic<uint64_t> underruns_{0};
    bool lost_ = false;
};

}  // namespace host
