/*
 * Owns a booted machine and the clock that drives it, and turns a test's script into clock events.
 * A test schedules keys, checks and an end time first, then starts the run, and afterwards reads
 * the exit code, the caught output and the screen. Scheduled events belong to the current clock,
 * so replacing the machine drops them.
 */
#include "platform/console/tests/scripted_program.h"

#include "platform/bios/boot.h"
#include "platform/console/output.h"
#include "platform/dos/memory.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/cpu.h"
#include "platform/pc/tests/text_page.h"

#include <gtest/gtest.h>

namespace console::testing {

namespace {

// The body that runFunction runs as the program's main.
const std::function<void()>* runningBody = nullptr;

// Takes its body from runningBody because a plain function has no captures; runFunction must have
// set the pointer before this runs.
int runBody(int, char**) {
    (*runningBody)();
    return 0;
}

}  // namespace

ScriptedProgram::ScriptedProgram(bool withCard) {
    rebuildMachine(withCard);
    console::reset();
    // The sink captures this object, so the destructor has to remove it. Returning the full size
    // reports all bytes as taken.
    dos::setStandardOutputSink([this](const char* data, size_t size) {
        standardOutput.append(data, size);
        return size;
    });
}

ScriptedProgram::~ScriptedProgram() {
    // A condition that stayed false for the whole run would otherwise go unnoticed, as its check
    // was simply not called.
    for (const PendingCheck& pending : pendingChecks_) EXPECT_TRUE(pending.done) << "a condition never held";
    dos::setStandardOutputSink({});
    dos::setAllocationGate({});
    console::reset();
}

void ScriptedProgram::rebuildMachine(bool withCard) {
    // The clock holds on to the machine it was built with, so it goes before that machine is
    // replaced.
    clock_.reset();
    machine_ = std::make_unique<pc::Machine>(pc::MachineConfig{.withOpl2 = withCard});
    clock_ = std::make_unique<pc::ScriptedClock>(*machine_);
    bios::boot(*machine_);
}

void ScriptedProgram::useMachineWithoutCard() { rebuildMachine(false); }

pc::ScriptedEnd ScriptedProgram::runProgram(dos::ProgramMain main, const std::vector<std::string>& line) {
    // Stays -1 if the clock ends the run before dos::runProgram returns.
    exitCode = -1;
    pc::MachineScope scope(machine());
    return clock().run([&] { exitCode = dos::runProgram(main, line); });
}

pc::ScriptedEnd ScriptedProgram::runFunction(const std::function<void()>& body) {
    // The previous body is put back after the run, so a nested call does not leave the outer one
    // with the wrong pointer.
    const std::function<void()>* outer = runningBody;
    runningBody = &body;
    const pc::ScriptedEnd end = runProgram(&runBody, {"PROGRAM"});
    runningBody = outer;
    return end;
}

void ScriptedProgram::typeAt(int ms, pc::PcKey key, pc::Modifiers modifiers) {
    clock().typeAt(pc::Ticks(ms) * Ms, key, modifiers);
}

void ScriptedProgram::typeTextAt(int ms, const std::string& text) {
    EXPECT_TRUE(clock().typeTextAt(pc::Ticks(ms) * Ms, text)) << text;
}

void ScriptedProgram::endAt(int ms) { clock().endAt(pc::Ticks(ms) * Ms); }

void ScriptedProgram::checkAt(int ms, std::function<void()> check) {
    clock().at(pc::Ticks(ms) * Ms, [check = std::move(check)](pc::ScriptedClock&) { check(); });
}

void ScriptedProgram::whenFirst(std::function<bool()> condition, std::function<void()> check) {
    pendingChecks_.push_back({std::move(condition), std::move(check)});
    // Each call adds another callback that walks the whole list; the done flag, set before the
    // check runs, keeps a check from running twice.
    clock().onEveryWait([this](pc::ScriptedClock&, pc::Ticks) {
        for (PendingCheck& pending : pendingChecks_) {
            if (pending.done || !pending.condition()) continue;
            pending.done = true;
            pending.check();
        }
    });
}

uint8_t ScriptedProgram::characterAt(int x, int y) const { return machine().video.character(x - 1, y - 1); }
uint8_t ScriptedProgram::attributeAt(int x, int y) const { return machine().video.attribute(x - 1, y - 1); }

std::string ScriptedProgram::text(int y, int x1, int x2) const {
    return pc::testing::rowText(machine().video, y, x1, x2);
}

uint8_t ScriptedProgram::opl2Register(uint8_t address) const {
    pc::Opl2Device* opl2 = const_cast<pc::Machine&>(machine()).opl2();
    // Without a card this gives 0, the same as a register that holds 0.
    return opl2 ? opl2->registerValue(address) : 0;
}

}  // namespace console::testing
