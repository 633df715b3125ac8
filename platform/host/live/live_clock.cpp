#include "platform/host/live/live_clock.h"

#include "platform/host/live/host_time.h"
#include "platform/host/live/wall_clock_output.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>

namespace host {

namespace {

// The most the machine is moved on at a time (about 20 ms): a step of more (catching up after
// the program kept the CPU a long time) is cut into pieces of this size, and one step into at
// most MaxStepPieces of them.
constexpr uint64_t MaxStepSamples = SampleSource::MaxPull;
constexpr int MaxStepPieces = 64;
// How long the machine thread sleeps when the output cannot tell when it will want more, and
// the least and the most it sleeps otherwise (at the most, it looks whether the device is lost).
constexpr int64_t UnknownWaitNs = 1'000'000;
constexpr int64_t MinWaitNs = 50'000;
constexpr int64_t MaxWaitNs = 20'000'000;
// How often the machine thread asks whether the device has gone away: in its steps when it
// feeds the output, and waking for that alone while the device renders its buffers itself.
constexpr int64_t LostCheckNs = 20'000'000;
constexpr int64_t PulledLostCheckNs = 200'000'000;

// Set on the thread that moves the machine on (the machine thread, the device's): a wait point
// reached there is inside an interrupt handler.
thread_local bool onMachineThread = false;

std::chrono::nanoseconds realDuration(pc::Ticks ticks) {
    return std::chrono::nanoseconds(nanosecondsFromTicks(ticks));
}

}  // namespace

LiveClock::LiveClock(pc::Machine& machine, LiveConfig config)
    : machine_(machine), config_(std::move(config)), block_(MaxStepSamples) {}

LiveClock::~LiveClock() {
    stop();
    if (machine_.clockDriver() == this) machine_.setClockDriver(nullptr);
}

void LiveClock::start() {
    if (running_) return;
    // Without an FM card there is nothing to hear, so no device to open.
    if (!config_.sound || !machine_.opl2()) {
        start(wallClock());
        return;
    }
    std::string error;
    std::unique_ptr<SoundOutput> output = SdlOutput::open(config_.device, error);
    if (!output) {
        machine_.setSoundDeviceMissing(true);
        say("No sound device: running on silently (" + error + ").");
        output = wallClock();
    }
    start(std::move(output));
}

std::unique_ptr<SoundOutput> LiveClock::wallClock() const {
    return std::make_unique<WallClockOutput>(config_.wallLeadTicks, pc::ticksFromMilliseconds(200),
                                             config_.wallStepTicks);
}

void LiveClock::start(std::unique_ptr<SoundOutput> output) {
    if (running_) return;
    assert(machine_.cpu.heldByThisThread() && "start the live clock on the program's thread");
    output_ = std::move(output);
    // Machine time goes on from where it is: the samples that lie wholly before now are
    // rendered (and not played) first, so that the stream and the machine start together. Not
    // the sample that now falls in: the program's next write must not find it rendered, or the
    // chip would have to stamp it later than its machine time.
    pc::Ticks now = machine_.now();
    uint64_t nowSample = now / pc::TicksPerSample;
    if (pc::Opl2Device* chip = machine_.opl2()) {
        rendered_ = chip->renderedSamples();
        while (rendered_ < nowSample) {
            uint64_t n = std::min(nowSample - rendered_, MaxStepSamples);
            chip->render(block_.data(), n);
            rendered_ += n;
        }
    } else {
        rendered_ = nowSample;
    }
    stopping_.lower();
    {
        std::lock_guard lock(stateMutex_);
        machineTime_ = now;
        keyInterrupts_ = machine_.interruptCount(1);
        timerInterrupts_ = machine_.interruptCount(0);
        stats_ = {};
        stats_.audible = output_->audible();
        stats_.output = output_->description();
    }
    {
        std::lock_guard lock(stepMutex_);
        pulling_ = output_->pulls();
    }
    if (output_->pulls()) output_->setSource(this);
    machine_.setClockDriver(this);
    machine_.keyboard.setArrivalNotice({&LiveClock::scanCodeArrived, this});
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void LiveClock::stop() {
    if (!running_) return;
    stopping_.raise();
    // The machine thread, or the device's callback, may be waiting for the CPU.
    bool held = machine_.cpu.heldByThisThread();
    if (held) machine_.cpu.release();
    thread_.join();
    {
        std::lock_guard lock(stepMutex_);
        pulling_ = false;
    }
    // Closing a device waits for a callback under way, which may wait for the CPU.
    output_.reset();
    retired_.reset();
    if (held) machine_.cpu.acquire();
    machine_.keyboard.setArrivalNotice({});
    running_ = false;
}

void LiveClock::run() {
    onMachineThread = true;
    bool playing = false;
    int64_t lostCheckNs = 0;
    for (;;) {
        int64_t now = monotonicNanoseconds();
        const bool pulls = output_->pulls();
        if (playing && now - lostCheckNs >= (pulls ? PulledLostCheckNs : LostCheckNs)) {
            lostCheckNs = now;
            if (output_->lost()) {
                takeWallClock(now);
                continue;
            }
        }
        if (pulls) {
            // The device moves the machine on as it asks for its buffers.
            if (!playing) {
                output_->play(now);
                playing = true;
                lostCheckNs = now;
            }
            stopping_.sleepFor(PulledLostCheckNs);
        } else if (!playing) {
            // The prefill; from here on the output consumes in real time.
            step(now);
            output_->play(monotonicNanoseconds());
            playing = true;
        } else if (uint64_t wanted = output_->samplesWanted(now); wanted > 0 && wanted >= output_->stepSamples()) {
            step(now);
        } else {
            // Sleep until the output wants its next step.
            int64_t wait = output_->nanosecondsUntilWanted(now, output_->stepSamples());
            wait = wait < 0 ? UnknownWaitNs : std::clamp(wait, MinWaitNs, MaxWaitNs);
            stopping_.sleepFor(wait);
        }
        if (stopping_.raised()) return;
    }
}

void LiveClock::step(int64_t nowNs) {
    std::lock_guard lock(stepMutex_);
    for (int piece = 0; piece < MaxStepPieces; ++piece) {
        uint64_t wanted = output_->samplesWanted(nowNs);
        if (wanted == 0) break;
        uint64_t n = std::min(wanted, MaxStepSamples);
        advance(block_.data(), n);
        output_->write(block_.data(), n);
    }
    publish();
}

bool LiveClock::pull(int16_t* out, size_t count) {
    std::lock_guard lock(stepMutex_);
    if (!pulling_) return false;
    onMachineThread = true;
    advance(out, std::min<uint64_t>(count, MaxStepSamples));
    return true;
}

void LiveClock::pulled() {
    std::lock_guard lock(stepMutex_);
    if (pulling_) publish();
}

void LiveClock::advance(int16_t* out, uint64_t count) {
    uint64_t end = rendered_ + count;
    {
        pc::CpuScope cpu(machine_.cpu);
        machine_.advanceTo(end * pc::TicksPerSample);
        step_.time = machine_.now();
        step_.keys = machine_.interruptCount(1);
        step_.timers = machine_.interruptCount(0);
        if (afterDosCode_) afterDosCode_();
    }
    // Every write up to `end` is queued at the chip now; what the program writes from here on
    // is stamped at or after `end`, so the samples can be rendered without the CPU.
    if (pc::Opl2Device* chip = machine_.opl2())
        chip->render(out, count);
    else
        std::fill_n(out, count, int16_t(0));
    rendered_ = end;
    step_.samples += count;
}

void LiveClock::publish() {
    if (step_.samples == 0) return;
    const uint64_t underruns = retiredUnderruns_ + output_->underruns();
    const uint64_t resyncs = output_->resyncs();
    bool wake;
    {
        std::lock_guard lock(stateMutex_);
        machineTime_ = step_.time;
        keyInterrupts_ = step_.keys;
        timerInterrupts_ = step_.timers;
        ++stats_.steps;
        stats_.renderedSamples += step_.samples;
        stats_.underruns = underruns;
        stats_.resyncs = resyncs;
        wake = awaitedHasCome();
    }
    step_.samples = 0;
    // The program's thread is woken only for what it waits for, and once for the whole step.
    if (wake) progress_.notify_all();
}

void LiveClock::scanCodeArrived(void* self) {
    auto* clock = static_cast<LiveClock*>(self);
    clock->keyArrivals_.fetch_add(1, std::memory_order_acq_rel);
    bool wake;
    {
        std::lock_guard lock(clock->stateMutex_);
        wake = clock->awaitedHasCome();
    }
    if (wake) clock->progress_.notify_all();
}

bool LiveClock::awaitedHasCome() const {
    switch (awaiting_) {
    case Awaiting::Nothing: return false;
    case Awaiting::Interrupt:
        return keyInterrupts_ > seenKeys_ || keyArrivals_.load() > seenArrivals_ ||
               (timerInterrupts_ > seenTimers_ && machineTime_ >= timersFrom_);
    case Awaiting::Key: return keyInterrupts_ > seenKeys_ || keyArrivals_.load() > seenArrivals_;
    case Awaiting::Time: return machineTime_ >= awaitedTime_;
    }
    return false;
}

void LiveClock::await(std::unique_lock<std::mutex>& lock, Awaiting what, std::chrono::nanoseconds limit) {
    awaiting_ = what;
    // (The clock is stopped on this thread, so that cannot happen meanwhile.)
    auto come = [this] { return awaitedHasCome(); };
    if (limit == std::chrono::nanoseconds::max())
        progress_.wait(lock, come);
    else
        progress_.wait_for(lock, limit, come);
    awaiting_ = Awaiting::Nothing;
}

void LiveClock::takeWallClock(int64_t nowNs) {
    std::unique_ptr<SoundOutput> clock = wallClock();
    clock->play(nowNs);
    {
        // From here on the device's callback (should it still come) renders nothing.
        std::lock_guard lock(stepMutex_);
        pulling_ = false;
        retiredUnderruns_ += output_->underruns();
        retired_ = std::move(output_);
        output_ = std::move(clock);
    }
    {
        std::lock_guard lock(stateMutex_);
        stats_.audible = false;
        stats_.output = output_->description();
    }
    machine_.setSoundDeviceMissing(true);
    say("The sound device went away: running on silently.");
}

void LiveClock::deliverDue(pc::Machine& machine) {
    insideWait_ = true;
    machine.deliverInterrupts();
    insideWait_ = false;
}

void LiveClock::waitPoint(pc::Machine& machine, pc::WaitReason reason, pc::Ticks duration) {
    // A handler that reaches a wait point (a BIOS call that polls) runs with interrupts off: it
    // waits for nothing and lets nothing else run until it returns.
    if (onMachineThread || insideWait_) return;
    // A key that arrives from here on ends a wait for keys; one that came before is taken now.
    const uint64_t arrivals = keyArrivals_.load(std::memory_order_acquire);
    // What is due already (a key queued since the last step) is taken right here.
    deliverDue(machine);
    if (!running_) {
        if (reason == pc::WaitReason::Sleep) machine.advanceTo(machine.now() + duration);
        return;
    }
    if (afterDosCode_) afterDosCode_();
    switch (reason) {
    case pc::WaitReason::Poll: {
        // A program that polls (for a key, in its main loop) waits here until it has something
        // new to see: a key, or the timer's interrupts of a while. So its loop keeps no host CPU
        // busy, and does its work about as often as the screen shows it, at once for a key.
        const uint64_t keys = machine.interruptCount(1);
        const uint64_t timers = machine.interruptCount(0);
        machine.cpu.release();
        {
            std::unique_lock lock(stateMutex_);
            seenArrivals_ = arrivals;
            seenKeys_ = keys;
            seenTimers_ = timers;
            timersFrom_ = pollReturned_ + config_.pollPeriodTicks;
            await(lock, Awaiting::Interrupt, realDuration(config_.pollWaitTicks));
        }
        machine.cpu.acquire();
        // A key that came meanwhile is taken now, on this thread, for the program to see.
        if (keyArrivals_.load(std::memory_order_acquire) != arrivals) deliverDue(machine);
        pollReturned_ = machine.now();
        break;
    }
    case pc::WaitReason::Io:
        machine.cpu.handOver();
        break;
    case pc::WaitReason::KeyInput: {
        const uint64_t keys = machine.interruptCount(1);
        machine.cpu.release();
        {
            std::unique_lock lock(stateMutex_);
            seenArrivals_ = arrivals;
            seenKeys_ = keys;
            await(lock, Awaiting::Key, realDuration(config_.keyWaitTicks));
        }
        machine.cpu.acquire();
        if (keyArrivals_.load(std::memory_order_acquire) != arrivals) deliverDue(machine);
        break;
    }
    case pc::WaitReason::Sleep: {
        const pc::Ticks until = machine.now() + duration;
        machine.cpu.release();
        {
            std::unique_lock lock(stateMutex_);
            awaitedTime_ = until;
            await(lock, Awaiting::Time, std::chrono::nanoseconds::max());
        }
        machine.cpu.acquire();
        break;
    }
    }
}

LiveStats LiveClock::stats() const {
    std::lock_guard lock(stateMutex_);
    return stats_;
}

std::string LiveClock::notice() const {
    std::lock_guard lock(stateMutex_);
    return notice_;
}

void LiveClock::say(const std::string& message) {
    {
        std::lock_guard lock(stateMutex_);
        if (!notice_.empty()) return;
        notice_ = message;
    }
    if (noticeSink_)
        noticeSink_(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace host
