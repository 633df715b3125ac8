#pragma once
// The live clock: machine time runs in step with the sound device, as it runs on a real PC in
// step with its crystal.
//
// The sound device asks for its buffers, and its callback moves the machine on by as many
// samples and renders them (sdl_output.h); without a device, a machine thread does the same in
// steps of about a device buffer, paced by the wall clock. On its way the machine's time passes
// each timer expiry and each queued key: it raises the interrupt and runs the handler chain, at
// its exact machine time, under the CPU lock (Machine::advanceTo). The program's thread holds
// the CPU while the program runs and gives it up only at its wait points: a DOS call hands the
// CPU over to a thread that is waiting for it; a poll waits until the program has something new
// to see, the next timer or key interrupt (at most `pollWaitTicks`; for the timer, not sooner
// than `pollPeriodTicks` after the last poll); key input and sleeps let go of it and wait in
// real time. The program's thread is woken only when what it waits for has come: once for all
// the interrupts of a device buffer, and at once when a key arrives (its interrupt is then taken
// on the program's thread, without waiting for the next buffer).
//
// Machine time seen by the program is then never behind the render position, so whatever the
// program writes to the chip lands on the first sample not yet rendered: in the buffer the
// device asks for next. It is heard 1 to 2 device buffers plus the resampler's lag after it is
// made (about 17 ms on average with the default 512 frames at 48 kHz). A wait point reached
// inside an interrupt handler returns at once.
//
// Without a sound device (none there, SDL cannot open one, or it goes away while playing) the
// wall clock paces the machine instead; the program runs on silently, the machine's
// soundDeviceMissing flag tells the program so, and it is said once through the notice sink
// (stderr unless the front end takes it). While a device plays, the machine thread only looks
// now and then whether it has gone. A machine without an FM card is paced by the wall clock
// without opening a device at all.

#include "platform/host/live/sdl_output.h"
#include "platform/host/live/sound_output.h"
#include "platform/host/live/wake_flag.h"
#include "platform/pc/machine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

struct LiveConfig {
    bool sound = true;  // false: do not open a device; the wall clock paces, silently
    SdlOutputConfig device;
    // How far ahead of real time the machine renders when the wall clock paces it, and how much
    // it renders at a time then.
    pc::Ticks wallLeadTicks = pc::ticksFromMilliseconds(10);
    pc::Ticks wallStepTicks = pc::ticksFromMilliseconds(10);
    // How long a key-input wait lets the CPU go before it returns to the program to look again.
    // A key wakes it at once; this is for a key that reaches the BIOS buffer another way.
    pc::Ticks keyWaitTicks = pc::ticksFromMilliseconds(100);
    // How long a poll waits for an interrupt before it returns to the program all the same: longer
    // than a tick of the BIOS clock, which runs unless the program stops it.
    pc::Ticks pollWaitTicks = pc::ticksFromMilliseconds(100);
    // The least machine time from one return of a poll to the next that the timer alone brings
    // about (a key ends a poll at once): a main loop that redraws the screen each time round
    // need not run more often than the screen is shown (about 47 times a second with 10.7 ms
    // device buffers).
    pc::Ticks pollPeriodTicks = pc::ticksFromMilliseconds(15);
};

struct LiveStats {
    uint64_t steps = 0;            // times the machine was moved on: device buffers, wall clock steps
    uint64_t renderedSamples = 0;  // native-rate samples rendered live
    uint64_t underruns = 0;        // device buffers that could not be filled (played a gap)
    uint64_t resyncs = 0;          // times the wall clock gave up catching up
    bool audible = false;          // a sound device is playing the stream
    std::string output;            // what paces the machine, in words
};

class LiveClock final : public pc::ClockDriver, private SampleSource {
public:
    // Called with a notice for the user (once: no sound device, or the device went away). It may
    // be called on the machine thread.
    using NoticeSink = std::function<void(const std::string&)>;

    explicit LiveClock(pc::Machine& machine, LiveConfig config = {});
    ~LiveClock() override;
    LiveClock(const LiveClock&) = delete;
    LiveClock& operator=(const LiveClock&) = delete;

    // Where the notice goes; by default to stderr. Set before start().
    void setNoticeSink(NoticeSink sink) { noticeSink_ = std::move(sink); }
    // Called with the CPU held each time DOS code has run and the CPU is about to be let go: at
    // the program's wait points and after each step of the machine (where the front end looks
    // whether the page changed). Set before start().
    void setAfterDosCode(std::function<void()> hook) { afterDosCode_ = std::move(hook); }

    // Opens the sound device (or takes the wall clock), installs this clock as the machine's
    // driver and starts the machine thread. Machine time goes on from where the machine is.
    // Call on the program's thread, which holds the CPU.
    void start();
    // The same with an output of the caller's (tests, tools).
    void start(std::unique_ptr<SoundOutput> output);
    // Ends the machine thread and closes the device. On the program's thread. Afterwards wait
    // points behave as offline (they deliver what is due; a sleep moves time on at once).
    void stop();
    bool running() const { return running_; }

    void waitPoint(pc::Machine& machine, pc::WaitReason reason, pc::Ticks duration) override;

    LiveStats stats() const;
    // The notice said so far, or empty.
    std::string notice() const;

private:
    // What the program's thread waits for at a wait point.
    enum class Awaiting { Nothing, Interrupt, Key, Time };

    // Where a step left the machine, for the program's thread.
    struct Progress {
        pc::Ticks time = 0;
        uint64_t keys = 0;
        uint64_t timers = 0;
        uint64_t samples = 0;  // rendered in the step
    };

    void run();
    // Renders what the output wants at `nowNs` (in pieces if it is much), then tells the
    // program's thread where the machine has got to.
    void step(int64_t nowNs);
    // Moves the machine on by `count` samples and renders them into `out` (stepMutex_ held).
    void advance(int16_t* out, uint64_t count);
    // Tells the program's thread where the step has left the machine (stepMutex_ held).
    void publish();
    bool pull(int16_t* out, size_t count) override;
    void pulled() override;
    static void scanCodeArrived(void* self);
    // Delivers the interrupts that are due, on the program's thread.
    void deliverDue(pc::Machine& machine);
    std::unique_ptr<SoundOutput> wallClock() const;
    // Waits (stateMutex_ held by `lock`) until what the program's thread awaits has come or
    // `limit` has passed.
    void await(std::unique_lock<std::mutex>& lock, Awaiting what, std::chrono::nanoseconds limit);
    bool awaitedHasCome() const;  // stateMutex_ held
    void takeWallClock(int64_t nowNs);
    void say(const std::string& message);

    pc::Machine& machine_;
    LiveConfig config_;
    NoticeSink noticeSink_;
    std::function<void()> afterDosCode_;
    bool running_ = false;     // program's thread only
    bool insideWait_ = false;  // program's thread: delivering interrupts at a wait point
    pc::Ticks pollReturned_ = 0;  // program's thread: machine time at which the last poll returned
    std::thread thread_;
    WakeFlag stopping_;  // raised by stop(): the machine thread ends

    // Set by the program's thread before the machine thread starts, changed by the machine
    // thread only (under stepMutex_), read by the device's thread under stepMutex_.
    std::unique_ptr<SoundOutput> output_;
    std::unique_ptr<SoundOutput> retired_;  // a device found lost, closed on stop()
    uint64_t retiredUnderruns_ = 0;

    // Who moves the machine on (the device's thread while it pulls, else the machine thread)
    // holds stepMutex_ meanwhile.
    std::mutex stepMutex_;
    bool pulling_ = false;  // the device's callback renders
    uint64_t rendered_ = 0;
    Progress step_;         // the step under way
    std::vector<int16_t> block_;  // the machine thread's

    // Scan codes queued at the keyboard controller while the clock runs (any thread).
    std::atomic<uint64_t> keyArrivals_{0};

    // What each step tells the program's thread.
    mutable std::mutex stateMutex_;
    std::condition_variable progress_;  // what the program's thread awaits has come
    pc::Ticks machineTime_ = 0;
    uint64_t keyInterrupts_ = 0;
    uint64_t timerInterrupts_ = 0;
    // The program's thread waits for: an interrupt after the counts it has seen (or a key that
    // arrived since), or a time.
    Awaiting awaiting_ = Awaiting::Nothing;
    uint64_t seenArrivals_ = 0;
    uint64_t seenKeys_ = 0;
    uint64_t seenTimers_ = 0;
    pc::Ticks timersFrom_ = 0;  // timer interrupts end a poll from this machine time on
    pc::Ticks awaitedTime_ = 0;
    LiveStats stats_;
    std::string notice_;
};

}  // namespace host
