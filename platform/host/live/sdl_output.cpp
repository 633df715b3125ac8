#include "platform/host/live/sdl_output.h"

#include "platform/host/live/host_time.h"
#include "platform/opl2/opl2.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// A device that stops asking for buffers this long is taken as gone: nothing else would move
// the machine on.
constexpr int64_t StallNs = 500'000'000;
// The resampler gives its output in blocks (of about 130 frames at 48 kHz, for 134 samples in):
// a buffer that lacks a few frames is completed by a third of a block at a time, so that the
// rest of a block seldom takes more than one more call (each is a turn of the CPU and of the
// chip), while the samples rendered beyond what the buffer needs (which later writes must
// wait for) stay few.
constexpr uint64_t MinCompletionSamples = 48;
constexpr int MaxPullsPerBuffer = 64;

// The ALSA library prints its own complaints to stderr when there is no card; SDL hands us the
// same reason as an error string, which is reported once in plain words. Quiet stderr meanwhile.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, 2);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(const SdlOutputConfig& config, std::string& error) {
    std::unique_ptr<SdlOutput> output(new SdlOutput());
    if (!output->openDevice(config, error)) return nullptr;
    return output;
}

bool SdlOutput::openDevice(const SdlOutputConfig& config, std::string& error) {
    QuietStderr quiet;
    // SDL's event subsystem (needed for the device-removed event) would otherwise take SIGINT
    // and SIGTERM for itself and turn them into quit events nobody reads: the program could no
    // longer be stopped, nor put its terminal back, by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (config.driver.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    else
        SDL_SetHint(SDL_HINT_AUDIODRIVER, config.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
    SDL_AudioSpec want{};
    want.freq = int(config.rateHz);
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = config.bufferFrames;
    want.callback = &SdlOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device stays paused (its callback is not called) until play().
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (deviceId_ == 0) {
        error = SDL_GetError();
        return false;
    }
    rateHz_ = uint32_t(have.freq);
    bufferFrames_ = have.samples;
    resampler_ = std::make_unique<Resampler>(rateHz_);
    if (!resampler_->ok()) {
        error = "resampler: " + resampler_->error();
        return false;
    }
    native_.resize(SampleSource::MaxPull);
    converted_.resize(SampleSource::MaxPull * rateHz_ * opl2::ClocksPerSample / opl2::MasterClockHz + 256);
    spare_.reserve(converted_.size());
    return true;
}

SdlOutput::~SdlOutput() {
    if (deviceId_) SDL_CloseAudioDevice(deviceId_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
}

std::string SdlOutput::description() const {
    char line[128];
    std::snprintf(line, sizeof line, "SDL %s, %u Hz, %u frames", driver_.c_str(), rateHz_,
                  unsigned(bufferFrames_));
    return line;
}

void SdlOutput::callback(void* self, uint8_t* stream, int length) {
    static_cast<SdlOutput*>(self)->take(reinterpret_cast<float*>(stream), size_t(length) / sizeof(float));
}

void SdlOutput::take(float* out, size_t count) {
    const int64_t now = monotonicNanoseconds();
    askedNs_.store(now, std::memory_order_relaxed);
    inCallback_.store(true, std::memory_order_release);
    // What the resampler gave beyond the last buffer comes first.
    size_t got = std::min(count, spare_.size() - spareFirst_);
    std::copy_n(spare_.begin() + long(spareFirst_), got, out);
    spareFirst_ += got;
    bool pulled = false;
    // (Bounded: a buffer of the largest size takes a dozen pulls.)
    for (int pulls = 0; got < count && source_ && pulls < MaxPullsPerBuffer; ++pulls) {
        // Native samples for the frames still wanted, rounded up.
        constexpr uint64_t ChipHz = opl2::MasterClockHz;
        const uint64_t frames = count - got;
        uint64_t wanted = (frames * ChipHz + uint64_t(opl2::ClocksPerSample) * rateHz_ - 1) /
                          (uint64_t(opl2::ClocksPerSample) * rateHz_);
        size_t n = size_t(std::clamp<uint64_t>(wanted, MinCompletionSamples, SampleSource::MaxPull));
        if (!source_->pull(native_.data(), n)) break;
        pulled = true;
        size_t made = resampler_->process(native_.data(), n, converted_.data(), converted_.size());
        size_t used = std::min(made, count - got);
        std::copy_n(converted_.begin(), used, out + got);
        got += used;
        // Only once the spare frames are all taken are new ones made: they start afresh.
        spare_.assign(converted_.begin() + long(used), converted_.begin() + long(made));
        spareFirst_ = 0;
    }
    if (pulled) source_->pulled();
    if (got < count) {
        std::fill(out + got, out + count, 0.0f);
        underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    const uint64_t first = frames_;
    frames_ += count;
    if (tap_.taken) tap_.taken(tap_.context, now, first, out, count);
    inCallback_.store(false, std::memory_order_release);
}

void SdlOutput::play(int64_t nowNs) {
    askedNs_.store(nowNs, std::memory_order_relaxed);
    playing_.store(true, std::memory_order_release);
    SDL_PauseAudioDevice(deviceId_, 0);
}

bool SdlOutput::lost() {
    if (lost_) return true;
    SDL_Event events[8];
    int n = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    for (int i = 0; i < n; ++i)
        if (events[i].type == SDL_AUDIODEVICEREMOVED && !events[i].adevice.iscapture &&
            events[i].adevice.which == deviceId_)
            lost_ = true;
    if (SDL_GetAudioDeviceStatus(deviceId_) == SDL_AUDIO_STOPPED) lost_ = true;
    // A callback that waits for the CPU (the program keeps it) is not a device that stopped.
    if (playing_.load(std::memory_order_acquire) && !inCallback_.load(std::memory_order_acquire) &&
        monotonicNanoseconds() - askedNs_.load(std::memory_order_relaxed) > StallNs)
        lost_ = true;
    return lost_;
}

}  // namespace host
