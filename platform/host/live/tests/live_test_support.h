#pragma once
// Small pieces shared by the live clock's tests: a machine with its scope, register writes as a
// driver spaces them, the timer set to a divisor, and outputs of the tests' own.

#include "platform/host/live/host_time.h"
#include "platform/host/live/sound_output.h"
#include "platform/host/live/wall_clock_output.h"
#include "platform/pc/cpu.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace livetest {

// A register write as an AdLib driver makes it: status reads space the address and data
// strobes (6 reads, 18 chip clocks) and the next address (35 reads).
inline void writeRegister(uint8_t reg, uint8_t value) {
    pc::outp(0x388, reg);
    for (int i = 0; i < 6; ++i) pc::inp(0x388);
    pc::outp(0x389, value);
    for (int i = 0; i < 35; ++i) pc::inp(0x388);
}

// Channel 0 as a plain tone: silent modulator, carrier with instant attack, full sustain and the
// fastest release, about 440 Hz.
inline void setUpTone() {
    writeRegister(0x20, 0x21);  // modulator: sustain, MULT 1
    writeRegister(0x40, 0x3F);  // modulator silent
    writeRegister(0x60, 0xF0);
    writeRegister(0x80, 0x0F);
    writeRegister(0x23, 0x21);  // carrier: sustain, MULT 1
    writeRegister(0x43, 0x00);  // carrier at full level
    writeRegister(0x63, 0xF0);  // AR 15, DR 0
    writeRegister(0x83, 0x0F);  // SL 0, RR 15
    writeRegister(0xC0, 0x00);  // FM: only the carrier is heard
    writeRegister(0xA0, 0x44);  // F-number 0x244, block 4: 440 Hz
}
inline void keyOn() { writeRegister(0xB0, 0x32); }
inline void keyOff() { writeRegister(0xB0, 0x12); }

// Channel 0 of the timer in mode 2 at `divisor`; returns the machine time at which the count
// started (the access of its last byte).
inline pc::Ticks startTimer(uint16_t divisor) {
    pc::outp(0x43, 0x34);
    pc::outp(0x40, uint8_t(divisor));
    pc::Ticks start = pc::machine().now();
    pc::outp(0x40, uint8_t(divisor >> 8));
    return start;
}

// Wait points of `reason` until `done()` or `limit` of real time; returns done().
template <class Done>
bool waitUntil(Done done, pc::WaitReason reason, std::chrono::milliseconds limit = std::chrono::seconds(5),
               pc::Ticks sleepTicks = pc::ticksFromMilliseconds(2)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pc::waitPoint(reason, reason == pc::WaitReason::Sleep ? sleepTicks : 0);
    }
    return true;
}

// Keeps every native sample the machine renders, and passes them on to the output it wraps (a
// device that asks for them gets them through it).
class RecordingOutput final : public host::SoundOutput, private host::SampleSource {
public:
    explicit RecordingOutput(std::unique_ptr<host::SoundOutput> inner, std::vector<int16_t>& samples)
        : inner_(std::move(inner)), samples_(samples) {}
    bool pulls() const override { return inner_->pulls(); }
    void setSource(host::SampleSource* source) override {
        source_ = source;
        inner_->setSource(this);
    }
    uint64_t samplesWanted(int64_t nowNs) override { return inner_->samplesWanted(nowNs); }
    void write(const int16_t* samples, size_t count) override {
        samples_.insert(samples_.end(), samples, samples + count);
        inner_->write(samples, count);
    }
    void play(int64_t nowNs) override { inner_->play(nowNs); }
    uint64_t stepSamples() const override { return inner_->stepSamples(); }
    int64_t nanosecondsUntilWanted(int64_t nowNs, uint64_t samples) override {
        return inner_->nanosecondsUntilWanted(nowNs, samples);
    }
    bool lost() override { return inner_->lost(); }
    bool audible() const override { return inner_->audible(); }
    uint64_t underruns() const override { return inner_->underruns(); }
    std::string description() const override { return "recording: " + inner_->description(); }

private:
    bool pull(int16_t* out, size_t count) override {
        if (!source_->pull(out, count)) return false;
        samples_.insert(samples_.end(), out, out + count);
        return true;
    }
    void pulled() override { source_->pulled(); }

    std::unique_ptr<host::SoundOutput> inner_;
    std::vector<int16_t>& samples_;
    host::SampleSource* source_ = nullptr;
};

// An output that wants a short prefill and then nothing more: after start the machine thread
// never moves the machine on again, so whatever happens comes from the program's own thread.
class StandingOutput final : public host::SoundOutput {
public:
    static constexpr uint64_t Prefill = 64;
    uint64_t samplesWanted(int64_t) override { return written_ < Prefill ? Prefill - written_ : 0; }
    void write(const int16_t*, size_t count) override { written_ += count; }
    void play(int64_t) override {}
    int64_t nanosecondsUntilWanted(int64_t, uint64_t) override { return 20'000'000; }
    bool lost() override { return false; }
    bool audible() const override { return false; }
    uint64_t underruns() const override { return 0; }
    std::string description() const override { return "standing still"; }

private:
    uint64_t written_ = 0;
};

// A device of the tests' own that asks for its buffers from a thread of its own, every 5 ms, as
// SDL's callback does. After `lostAfterNs` it says it is lost, and goes on asking all the same;
// `refused` counts the buffers the clock did not render any more.
class PullingOutput final : public host::SoundOutput {
public:
    PullingOutput(int64_t lostAfterNs, std::atomic<uint64_t>& refused) : lostAfterNs_(lostAfterNs), refused_(refused) {}
    ~PullingOutput() override {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool pulls() const override { return true; }
    void setSource(host::SampleSource* source) override { source_ = source; }
    uint64_t samplesWanted(int64_t) override { return 0; }
    void write(const int16_t*, size_t) override {}
    void play(int64_t nowNs) override {
        playNs_ = nowNs;
        thread_ = std::thread([this] {
            int16_t buffer[240];
            while (!stopping_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (source_->pull(buffer, 240))
                    source_->pulled();
                else
                    ++refused_;
            }
        });
    }
    bool lost() override { return host::monotonicNanoseconds() - playNs_ > lostAfterNs_; }
    bool audible() const override { return true; }
    uint64_t underruns() const override { return 0; }
    std::string description() const override { return "pulling device"; }

private:
    int64_t lostAfterNs_;
    std::atomic<uint64_t>& refused_;
    host::SampleSource* source_ = nullptr;
    int64_t playNs_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// An audible output, paced by the wall clock, whose device goes away `lostAfterNs` after play().
class VanishingOutput final : public host::SoundOutput {
public:
    explicit VanishingOutput(int64_t lostAfterNs) : lostAfterNs_(lostAfterNs) {}
    uint64_t samplesWanted(int64_t nowNs) override { return clock_.samplesWanted(nowNs); }
    void write(const int16_t* samples, size_t count) override { clock_.write(samples, count); }
    void play(int64_t nowNs) override {
        clock_.play(nowNs);
        playNs_ = nowNs;
    }
    uint64_t stepSamples() const override { return clock_.stepSamples(); }
    int64_t nanosecondsUntilWanted(int64_t nowNs, uint64_t samples) override {
        return clock_.nanosecondsUntilWanted(nowNs, samples);
    }
    bool lost() override { return host::monotonicNanoseconds() - playNs_ > lostAfterNs_; }
    bool audible() const override { return true; }
    uint64_t underruns() const override { return 3; }
    std::string description() const override { return "vanishing device"; }

private:
    host::WallClockOutput clock_;
    int64_t lostAfterNs_;
    int64_t playNs_ = 0;
};

}  // namespace livetest
