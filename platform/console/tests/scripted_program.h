#pragma once
// A DOS program under test: a booted machine (with or without the FM card) run by the scripted
// clock, the program's standard output caught in a string, a script of keys and checks in
// milliseconds of machine time, and readers for the text page and the chip's registers. Any
// program's tests can build on it; a test fixture holds one (or derives from it).

#include "platform/dos/program.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc_keys.h"
#include "platform/pc/scripted_clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace console::testing {

inline constexpr pc::Ticks Ms = pc::ticksFromMilliseconds(1);

class ScriptedProgram {
public:
    explicit ScriptedProgram(bool withCard = true);
    ~ScriptedProgram();
    ScriptedProgram(const ScriptedProgram&) = delete;
    ScriptedProgram& operator=(const ScriptedProgram&) = delete;

    // A new machine without the FM card instead (before anything is scheduled).
    void useMachineWithoutCard();
    // A new machine with an empty script, for the next case of a table.
    void rebuildMachine(bool withCard = true);

    // Runs `main` with the command line (the program's name first) as DOS runs it, until it
    // ends or the script ends the run. `exitCode` is -1 when the program did not end.
    pc::ScriptedEnd runProgram(dos::ProgramMain main, const std::vector<std::string>& line);
    // Runs `body` as the DOS program (exitProgram ends it; a return is exit code 0).
    pc::ScriptedEnd runFunction(const std::function<void()>& body);

    // The script, in milliseconds of machine time from the machine's start.
    void typeAt(int ms, pc::PcKey key, pc::Modifiers modifiers = {});
    void typeTextAt(int ms, const std::string& text);
    void endAt(int ms);
    // Calls `check` at that time, with the machine as the program left it at its wait point.
    void checkAt(int ms, std::function<void()> check);
    // Calls `check` at the first wait point at which `condition` holds; the test fails if that
    // never happens.
    void whenFirst(std::function<bool()> condition, std::function<void()> check);

    // The text page, columns and rows from 1.
    uint8_t characterAt(int x, int y) const;
    uint8_t attributeAt(int x, int y) const;
    // Characters x1..x2 of a row (character 0 read as a space).
    std::string text(int y, int x1 = 1, int x2 = 80) const;
    uint8_t opl2Register(uint8_t address) const;

    pc::Machine& machine() { return *machine_; }
    const pc::Machine& machine() const { return *machine_; }
    pc::ScriptedClock& clock() { return *clock_; }

    int exitCode = -1;
    std::string standardOutput;

private:
    struct PendingCheck {
        std::function<bool()> condition;
        std::function<void()> check;
        bool done = false;
    };
    std::vector<PendingCheck> pendingChecks_;
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<pc::ScriptedClock> clock_;
};

}  // namespace console::testing
