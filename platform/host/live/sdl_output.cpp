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

constexpr size_t MaxInputBlock = 1024;  // native samples resampled per call
// A device that stops asking for buffers this long is taken as gone: nothing else would move
// the machine on.
constexpr int64_t StallNs = 500'000'000;
// The resampler gives its output in blocks (of about 130 frames at 48 kHz): a buffer that lacks
// a few frames is completed by a few more of these at a time, not one by one.
constexpr uint64_t MinCompletionSamples = 16;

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
    std::unique_ptr<SdlOutput> output(new SdlOutput(config.leadTicks));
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
    schedule_ = std::make_unique<BufferSchedule>(nanosecondsFromFrames(bufferFrames_, rateHz_), bufferFrames_,
                                                 leadNs_);
    resampler_ = std::make_unique<Resampler>(rateHz_);
    if (!resampler_->ok()) {
        error = "resampler: " + resampler_->error();
        return false;
    }
    converted_.resize(MaxInputBlock * rateHz_ * opl2::ClocksPerSample / opl2::MasterClockHz + 256);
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
    uint64_t first = ring_.read();
    size_t got = ring_.read(out, count);
    if (got < count) {
        std::fill(out + got, out + count, 0.0f);
        underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    int64_t now = monotonicNanoseconds();
    {
        std::lock_guard lock(clockMutex_);
        schedule_->taken(now, first + got, count, got < count);
    }
    if (tap_.taken) tap_.taken(tap_.context, now, first, out, count);
}

uint64_t SdlOutput::samplesWanted(int64_t nowNs) {
    uint64_t target;
    {
        std::lock_guard lock(clockMutex_);
        target = schedule_->framesDue(nowNs);
    }
    uint64_t written = ring_.written();
    if (written >= target) return 0;
    uint64_t frames = target - written;
    // Native samples for that many device frames, rounded up.
    constexpr uint64_t ChipHz = opl2::MasterClockHz;
    uint64_t samples = (frames * ChipHz + uint64_t(opl2::ClocksPerSample) * rateHz_ - 1) /
                       (uint64_t(opl2::ClocksPerSample) * rateHz_);
    return std::max(samples, MinCompletionSamples);
}

int64_t SdlOutput::nanosecondsUntilWanted(int64_t nowNs, uint64_t) {
    uint64_t written = ring_.written();
    std::lock_guard lock(clockMutex_);
    return schedule_->nanosecondsUntilDue(nowNs, written);
}

void SdlOutput::write(const int16_t* samples, size_t count) {
    while (count > 0) {
        size_t block = std::min(count, MaxInputBlock);
        size_t made = resampler_->process(samples, block, converted_.data(), converted_.size());
        // The ring is far larger than the lead; if the device has stopped pulling it may fill,
        // and then the newest samples go (the device is about to be found lost).
        ring_.write(converted_.data(), made);
        samples += block;
        count -= block;
    }
}

void SdlOutput::machineThreadStarts() {
    // Where the system allows it (SDL asks rtkit when the process may not raise it itself);
    // otherwise the thread runs on at its own priority.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}

void SdlOutput::play(int64_t nowNs) {
    {
        std::lock_guard lock(clockMutex_);
        schedule_->start(nowNs);
    }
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
    int64_t last;
    bool playing;
    {
        std::lock_guard lock(clockMutex_);
        last = schedule_->lastCallbackNs();
        playing = schedule_->started();
    }
    if (playing && monotonicNanoseconds() - last > StallNs) lost_ = true;
    return lost_;
}

}  // namespace host
