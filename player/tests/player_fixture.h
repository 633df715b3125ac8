#pragma once
// Program tests of QUIRO: a booted machine with an FM card run by the scripted clock, song files
// built in code (test_songs.h) in a scratch folder (the current directory while the test runs),
// and readers for the text page and the chip's registers.

#include "engine/song/song.h"
#include "platform/dos/tests/temporary_directory.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc_keys.h"
#include "platform/pc/scripted_clock.h"
#include "player/tests/test_songs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quirotest {

inline constexpr pc::Ticks Ms = pc::ticksFromMilliseconds(1);

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest();
    ~PlayerTest() override;

    // Writes a song file into the scratch folder; returns its host path.
    std::string writeSong(const std::string& name, const SongPlan& plan = {});
    // Writes any file into the scratch folder.
    std::string writeFile(const std::string& name, const std::string& contents);
    void makeDirectory(const std::string& name);
    const std::string& folder() const { return folder_.path(); }

    // Runs quiroMain with the arguments (after the program name) until it ends or the script
    // ends the run. `exitCode` is -1 when it did not end.
    pc::ScriptedEnd runQuiro(const std::vector<std::string>& arguments);
    // Runs quiroMain until Esc at `quitMs`, expecting the normal end (exit code 0).
    void play(const std::vector<std::string>& arguments, int quitMs);
    // Arguments as the host hands them to the program (host paths in DOS form), for runQuiro.
    static std::vector<std::string> fromHost(const std::vector<std::string>& arguments);

    // The script, in milliseconds of machine time from the start.
    void typeAt(int ms, pc::PcKey key, pc::Modifiers modifiers = {});
    void typeTextAt(int ms, const std::string& text);
    void endAt(int ms);
    // Calls `check` at that time, with the machine as the program left it at its wait point.
    void checkAt(int ms, std::function<void()> check);

    // Calls `check` at the first wait point of the program at which `condition` holds: the
    // screen then shows what the program drew from the state it tests. The test fails if that
    // never happens.
    void whenFirst(std::function<bool()> condition, std::function<void()> check);

    // The text page, columns and rows from 1.
    uint8_t characterAt(int x, int y) const;
    uint8_t attributeAt(int x, int y) const;
    // Characters x1..x2 of a row (character 0 read as a space).
    std::string text(int y, int x1 = 1, int x2 = 80) const;
    uint8_t opl2Register(uint8_t address) const;
    // A decimal number shown at (x, y) and after it, as the status panel shows its values.
    int numberAt(int x, int y) const;

    // A machine without the FM card instead (before anything is scheduled).
    void useMachineWithoutCard();

    pc::Machine& machine() { return *machine_; }
    const pc::Machine& machine() const { return *machine_; }
    pc::ScriptedClock& clock() { return *clock_; }

    int exitCode = -1;
    std::string standardOutput;

private:
    void buildMachine(bool withCard);

    struct PendingCheck {
        std::function<bool()> condition;
        std::function<void()> check;
        bool done = false;
    };
    std::vector<PendingCheck> pendingChecks_;
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<pc::ScriptedClock> clock_;
    dos::testing::TemporaryDirectory folder_{"quiro-test"};
    dos::testing::CurrentDirectoryScope inFolder_{folder_.path()};
};

}  // namespace quirotest
