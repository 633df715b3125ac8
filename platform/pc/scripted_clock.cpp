/*
 * Replaces waiting with computed machine time: waitPoint() moves the machine forward and plays the
 * script entries that fall due on the way. The scheduling methods all feed one multimap ordered by
 * time, which waitPoint() empties from the front. A run is stopped by an exception that starts at
 * a wait point and is caught in run(), so the program has to be started through run().
 */
#include "platform/pc/scripted_clock.h"

#include "platform/pc/bios_data_area.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace pc {

namespace {

std::string endMessage(ScriptedEnd reason, Ticks time) {
    char text[160];
    std::snprintf(text, sizeof text, "scripted run ended (%s) at %.3f ms of machine time", scriptedEndName(reason),
                  double(time) * 1000.0 / double(CrystalHz));
    return text;
}

}  // namespace

void PrintTo(ScriptedEnd end, std::ostream* out) { *out << scriptedEndName(end); }

const char* scriptedEndName(ScriptedEnd end) {
    switch (end) {
    case ScriptedEnd::Returned: return "the program returned";
    case ScriptedEnd::EndedByScript: return "ended by the script";
    case ScriptedEnd::WaitingForKey: return "the program waits for a key and the script has no more";
    case ScriptedEnd::TimeLimit: return "time limit passed";
    }
    return "?";
}

ScriptedRunEnded::ScriptedRunEnded(ScriptedEnd reason, Ticks time)
    : std::runtime_error(endMessage(reason, time)), reason_(reason), time_(time) {}

// A step of 0 becomes 1, since otherwise a polling program would never reach the time limit. The
// previous driver is kept for the destructor, so nested clocks must be destroyed in reverse order.
ScriptedClock::ScriptedClock(Machine& machine, Ticks step)
    : machine_(machine), previous_(machine.clockDriver()), step_(step > 0 ? step : 1),
      timeLimit_(machine.now() + DefaultTimeLimit) {
    machine_.setClockDriver(this);
}

ScriptedClock::~ScriptedClock() { machine_.setClockDriver(previous_); }

void ScriptedClock::at(Ticks time, Action action) { script_.emplace(time, std::move(action)); }

void ScriptedClock::typeAt(Ticks time, PcKey key, Modifiers modifiers) {
    at(time, [key, modifiers](ScriptedClock& clock) { typeKey(clock.machine().keyboard, key, modifiers); });
}

bool ScriptedClock::typeTextAt(Ticks time, std::string_view text) {
    std::vector<uint8_t> codes;
    // Converting now reports an untypable character to the caller before anything is scheduled.
    if (!appendText(text, codes)) return false;
    at(time, [codes = std::move(codes)](ScriptedClock& clock) {
        for (uint8_t code : codes) clock.machine().keyboard.queueScanCode(code);
    });
    return true;
}

void ScriptedClock::endAt(Ticks time) {
    at(time, [](ScriptedClock& clock) { clock.end(); });
}

ScriptedEnd ScriptedClock::run(const std::function<void()>& program) {
    try {
        // Other exceptions pass through. A program that catches std::exception itself would
        // swallow the end of the run.
        program();
    } catch (const ScriptedRunEnded& ended) {
        return ended.reason();
    }
    return ScriptedEnd::Returned;
}

bool ScriptedClock::keyBufferEmpty() const {
    const PhysicalMemory& memory = machine_.memory;
    return memory.readWord(bda::Segment, bda::KeyBufferHead) == memory.readWord(bda::Segment, bda::KeyBufferTail);
}

void ScriptedClock::endIfRequested() {
    if (!endRequested_) return;
    // Cleared before the throw, so that a later run on this clock does not end at once.
    endRequested_ = false;
    machine_.renderToNow(sink_);
    throw ScriptedRunEnded(ScriptedEnd::EndedByScript, machine_.now());
}

void ScriptedClock::waitPoint(Machine& machine, WaitReason reason, Ticks duration) {
    if (machine.inInterrupt()) return;
    ++waitPoints_;
    if (everyWait_) everyWait_(*this, machine.now());
    machine.deliverInterrupts();
    endIfRequested();
    if (reason == WaitReason::KeyInput && script_.empty() && !everyWait_ && !machine.keyboard.hasQueuedCode() &&
        keyBufferEmpty()) {
        machine.renderToNow(sink_);
        throw ScriptedRunEnded(ScriptedEnd::WaitingForKey, machine.now());
    }

    // With now at 1000, a sleep of 500 and an action at 1200, time goes to 1200, the action runs,
    // then time goes to 1500.
    Ticks target = machine.now() + (reason == WaitReason::Sleep && duration > 0 ? duration : step_);
    while (!script_.empty() && script_.begin()->first <= target) {
        // Taken out before it runs, because the action may schedule more; a new entry due by the
        // target still runs in this loop.
        auto entry = script_.extract(script_.begin());
        machine.advanceTo(entry.key());
        entry.mapped()(*this);
        machine.deliverInterrupts();
        endIfRequested();
    }
    machine.advanceTo(target);
    machine.renderToNow(sink_);
    // Checked after the move, so a long sleep can overshoot the limit.
    if (machine.now() >= timeLimit_) throw ScriptedRunEnded(ScriptedEnd::TimeLimit, machine.now());
}

}  // namespace pc
