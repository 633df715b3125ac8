#include "player/render/song_render.h"

#include "platform/bios/boot.h"
#include "platform/pc/opl2_device.h"

#include <algorithm>
#include <array>

namespace render {

namespace {

constexpr size_t BlockSamples = 1024;
// A lastOrder above this is the mark of an empty order list (0xFF); the player then plays
// pattern 0 alone, in pattern mode.
constexpr uint8_t LastPossibleOrder = 128;

// The chip at rest outputs 0 or -1.
bool isResting(int16_t sample) { return sample == 0 || sample == -1; }

}  // namespace

SongRender::SongRender() : machine_(pc::MachineConfig{.withOpl2 = true, .oneThread = true}), scope_(machine_) {
    bios::boot(machine_);
}

SongRender::~SongRender() { machine_.ports.setTrace({}); }

bool SongRender::load(const char* dosPath) {
    song_.load(dosPath, HscMode::ByName, true);
    const ErrorCode error = song_.lastError();
    return error == ErrorCode::None || error == ErrorCode::NewerVersion;
}

bool SongRender::hasSomethingToPlay() const { return song_.lastOrder <= LastPossibleOrder || song_.patternCount > 0; }

bool SongRender::hasOrder(int order) const {
    if (order == 0) return true;
    if (song_.lastOrder > LastPossibleOrder) return false;  // pattern 0 alone
    return order > 0 && order < OrderListSize && (song_.orders[size_t(order)] & 0x80) == 0;
}

// In front of the engine's clock handler: notes the time of the interrupt in which the engine
// stopped itself at the song's end, and the clock of the last write it made to the chip.
void SongRender::clockWatch(void* context) {
    auto* self = static_cast<SongRender*>(context);
    const pc::Ticks start = self->machine_.now();
    pc::callHandler(self->engineClock_);
    if (!self->stopped_ && !self->engine_.isPlaying()) {
        self->stopped_ = true;
        self->stopTime_ = start;
        const pc::Opl2Device* card = self->machine_.opl2();
        self->stopWriteClock_ = card ? card->lastWriteClock() : 0;
    }
}

void SongRender::traceWrite(const pc::PortAccess& access) {
    if (!access.write) return;
    if (access.port != pc::Opl2Device::AddressPort && access.port != pc::Opl2Device::DataPort) return;
    // The clock the card stamps the write with: its bus time, never before the first sample not
    // yet rendered, never on the clock of the write before.
    uint64_t clock = std::max<uint64_t>(pc::chipClockAt(access.time), machine_.renderedSamples() * ClocksPerSample);
    if (anyCaptured_ && clock <= lastCapturedClock_) clock = lastCapturedClock_ + 1;
    anyCaptured_ = true;
    lastCapturedClock_ = clock;
    captured_.push_back({clock, access.port == pc::Opl2Device::DataPort, access.value});
}

bool SongRender::passCaptured(uint64_t clock) {
    size_t passed = 0;
    bool ok = true;
    while (ok && passed < captured_.size() && captured_[passed].clock < clock) ok = capture_(captured_[passed++]);
    captured_.erase(captured_.begin(), captured_.begin() + std::ptrdiff_t(passed));
    return ok;
}

bool SongRender::emit(const int16_t* samples, size_t count, const RenderSink& sink) {
    return count == 0 || !sink || sink(samples, count);
}

RenderResult SongRender::run(const RenderLimits& limits, const RenderSink& sink, const RenderProgress& progress) {
    RenderResult result;
    captured_.clear();
    anyCaptured_ = false;
    if (capture_) machine_.ports.setTrace([this](const pc::PortAccess& access) { traceWrite(access); });

    // As the player starts a song of a list with more songs in it.
    chip_.initialise();
    if (song_.lastOrder > LastPossibleOrder)
        engine_.startPlaying(song_, 0, true, true);  // an empty order list: pattern 0 alone
    else
        engine_.startPlaying(song_, limits.startOrder, true, false);
    engine_.setStopAtEnd(true);
    result.startSample = machine_.now() / pc::TicksPerSample;
    stopped_ = false;
    engineClock_ = pc::getVector(bios::TimerVector);
    pc::setVector(bios::TimerVector, pc::InterruptHandler{&clockWatch, this});

    std::array<int16_t, BlockSamples> block;
    uint64_t rendered = 0;
    uint64_t stopSample = 0;
    std::vector<int16_t> tail;  // the samples after the stop, until they are known to be kept
    bool ok = true;
    // Writes made up to the samples rendered are final: every later one comes after them.
    auto captureUpTo = [&](uint64_t samples) { return !capture_ || passCaptured(samples * ClocksPerSample); };
    while (ok && !stopped_ && rendered < limits.maxSamples) {
        const size_t count = size_t(std::min<uint64_t>(BlockSamples, limits.maxSamples - rendered));
        machine_.runSamples(block.data(), count);
        const uint64_t first = rendered;
        rendered += count;
        if (stopped_) {
            stopSample = std::min(rendered, (stopTime_ + pc::TicksPerSample - 1) / pc::TicksPerSample);
            const size_t inPass = size_t(stopSample - first);
            ok = emit(block.data(), inPass, sink);
            tail.assign(block.begin() + std::ptrdiff_t(inPass), block.begin() + std::ptrdiff_t(count));
        } else {
            ok = emit(block.data(), count, sink) && captureUpTo(rendered);
        }
        if (progress) progress(rendered, engine_.getOrder());
    }

    uint64_t outputEnd = rendered;
    if (ok && stopped_) {
        result.ended = true;
        // The tail: on until the stop's writes have all been made (the sample of the last one is
        // in it) and the chip has rested for a while, or 2 s have passed; it ends after the last
        // sample that was not at rest or held a write of the stop.
        const uint64_t pass = stopSample;
        const uint64_t writtenEnd = stopWriteClock_ / ClocksPerSample + 1;
        uint64_t soundEnd = pass;
        auto scan = [&](size_t from) {
            for (size_t i = from; i < tail.size(); ++i)
                if (!isResting(tail[i])) soundEnd = pass + i + 1;
        };
        scan(0);
        while ((rendered - soundEnd < RestingSamples || rendered < writtenEnd) && rendered - pass < MaxTailSamples) {
            const size_t count = size_t(std::min<uint64_t>(BlockSamples, pass + MaxTailSamples - rendered));
            machine_.runSamples(block.data(), count);
            rendered += count;
            const size_t from = tail.size();
            tail.insert(tail.end(), block.begin(), block.begin() + std::ptrdiff_t(count));
            scan(from);
        }
        outputEnd = std::min(std::max(soundEnd, writtenEnd), pass + MaxTailSamples);
        ok = emit(tail.data(), size_t(outputEnd - pass), sink);
    } else if (!stopped_) {
        stopSample = rendered;
    }
    result.passSamples = stopSample > result.startSample ? stopSample - result.startSample : 0;
    // What lies beyond the end of the output is left out.
    if (ok) ok = captureUpTo(outputEnd);
    captured_.clear();

    machine_.ports.setTrace({});
    pc::setVector(bios::TimerVector, engineClock_);
    result.sinkFailed = !ok;
    result.outputSamples = outputEnd;
    return result;
}

}  // namespace render
