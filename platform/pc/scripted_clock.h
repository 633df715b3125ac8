#pragma once
// The scripted clock mode, for program-level tests. The program's main runs on the test's
// thread; every wait point it reaches moves machine time on by a fixed step (a sleep by its
// own duration), runs what the script has due on the way, delivers the interrupts at their
// exact times and renders the chip's samples of the elapsed time (to a sink, or discarded), so
// that a run is deterministic and a test can type keys, let 2.5 s of song pass and read the
// screen cells and chip registers.
//
// The script is a list of actions at machine times (typing keys, ending the run, anything a
// test wants to do to the machine at that moment) and, optionally, a callback at every wait
// point.
//
// How a run ends (run() returns the reason):
//   Returned       the program's main returned
//   EndedByScript  an action or the callback called end(), or endAt() was reached
//   WaitingForKey  the program waits for key input, the keyboard buffer is empty and the
//                  script has nothing left (no actions and no callback): the usual end of a
//                  test that types its keys and then reads the screen
//   TimeLimit      machine time passed the limit (60 s after the clock was made, unless set),
//                  so that a program that polls for a key forever cannot hang a test
// The run ends by throwing ScriptedRunEnded from the wait point, which unwinds the program's
// main back to run(); a wait point inside an interrupt handler neither moves time nor ends
// the run.

#include "platform/pc/machine.h"
#include "platform/pc/pc_keys.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string_view>

namespace pc {

enum class ScriptedEnd { Returned, EndedByScript, WaitingForKey, TimeLimit };

const char* scriptedEndName(ScriptedEnd end);
// The name, where a test's failed check shows the value (GoogleTest finds PrintTo by its name).
void PrintTo(ScriptedEnd end, std::ostream* out);

class ScriptedRunEnded : public std::runtime_error {
public:
    ScriptedRunEnded(ScriptedEnd reason, Ticks time);
    ScriptedEnd reason() const { return reason_; }
    Ticks time() const { return time_; }

private:
    ScriptedEnd reason_;
    Ticks time_;
};

class ScriptedClock final : public ClockDriver {
public:
    using Action = std::function<void(ScriptedClock&)>;
    using WaitCallback = std::function<void(ScriptedClock&, Ticks now)>;

    static constexpr Ticks DefaultStep = ticksFromMilliseconds(1);
    static constexpr Ticks DefaultTimeLimit = ticksFromMilliseconds(60'000);

    // Becomes the machine's clock driver until it is destroyed.
    explicit ScriptedClock(Machine& machine, Ticks step = DefaultStep);
    ~ScriptedClock() override;
    ScriptedClock(const ScriptedClock&) = delete;
    ScriptedClock& operator=(const ScriptedClock&) = delete;

    Machine& machine() { return machine_; }
    Ticks now() const { return machine_.now(); }

    void setStep(Ticks step) { step_ = step > 0 ? step : 1; }
    // The machine time at which the run ends with TimeLimit.
    void setTimeLimit(Ticks time) { timeLimit_ = time; }
    void setSampleSink(SampleSink sink) { sink_ = std::move(sink); }
    // Called at every wait point with the machine time, before time moves on.
    void onEveryWait(WaitCallback callback) { everyWait_ = std::move(callback); }

    // The script, in machine time; actions at the same time run in the order they were given.
    void at(Ticks time, Action action);
    void typeAt(Ticks time, PcKey key, Modifiers modifiers = {});
    // False (and nothing scheduled) when the text has a character without a key.
    bool typeTextAt(Ticks time, std::string_view text);
    void endAt(Ticks time);

    // Ends the run at the current wait point (from an action or the callback).
    void end() { endRequested_ = true; }

    // Runs the program's main on this thread until it returns or the run ends.
    ScriptedEnd run(const std::function<void()>& program);

    uint64_t waitPointCount() const { return waitPoints_; }

    void waitPoint(Machine& machine, WaitReason reason, Ticks duration) override;

private:
    bool keyBufferEmpty() const;
    void endIfRequested();

    Machine& machine_;
    ClockDriver* previous_;
    Ticks step_;
    Ticks timeLimit_;
    SampleSink sink_;
    WaitCallback everyWait_;
    std::multimap<Ticks, Action> script_;
    bool endRequested_ = false;
    uint64_t waitPoints_ = 0;
};

}  // namespace pc
