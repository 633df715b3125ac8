#include "player/tests/player_fixture.h"

#include "player/quiro.h"
#include "platform/bios/boot.h"
#include "platform/console/console_state.h"
#include "platform/console/output.h"
#include "platform/dos/memory.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/cpu.h"

namespace quirotest {

PlayerTest::PlayerTest() {
    buildMachine(true);
    console::reset();
    dos::setStandardOutputSink([this](const char* data, size_t size) {
        standardOutput.append(data, size);
        return size;
    });
}

void PlayerTest::buildMachine(bool withCard) {
    clock_.reset();
    machine_ = std::make_unique<pc::Machine>(pc::MachineConfig{.withOpl2 = withCard});
    clock_ = std::make_unique<pc::ScriptedClock>(*machine_);
    bios::boot(*machine_);
}

void PlayerTest::useMachineWithoutCard() { buildMachine(false); }

PlayerTest::~PlayerTest() {
    for (const PendingCheck& pending : pendingChecks_) EXPECT_TRUE(pending.done) << "a condition never held";
    dos::setStandardOutputSink({});
    dos::setAllocationGate({});
}

std::string PlayerTest::writeSong(const std::string& name, const SongPlan& plan) {
    EXPECT_FALSE(pc::hasMachine()) << "songs are written before the program runs";
    return saveTestSong(folder_.hostPath(name), plan);
}

std::string PlayerTest::writeFile(const std::string& name, const std::string& contents) {
    folder_.writeFile(name, contents);
    return folder_.hostPath(name);
}

void PlayerTest::makeDirectory(const std::string& name) { folder_.makeDirectory(name); }

pc::ScriptedEnd PlayerTest::runQuiro(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"QUIRO"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    exitCode = -1;
    pc::MachineScope scope(machine());
    return clock().run([&] { exitCode = dos::runProgram(quiroMain, line); });
}

void PlayerTest::play(const std::vector<std::string>& arguments, int quitMs) {
    typeAt(quitMs, pc::PcKey::Escape);
    EXPECT_EQ(runQuiro(arguments), pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
}

std::vector<std::string> PlayerTest::fromHost(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"QUIRO"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line) argv.push_back(argument.data());
    dos::ProgramArguments converted(int(argv.size()), argv.data());
    return {converted.texts().begin() + 1, converted.texts().end()};
}

void PlayerTest::typeAt(int ms, pc::PcKey key, pc::Modifiers modifiers) { clock().typeAt(pc::Ticks(ms) * Ms, key, modifiers); }

void PlayerTest::typeTextAt(int ms, const std::string& text) {
    EXPECT_TRUE(clock().typeTextAt(pc::Ticks(ms) * Ms, text)) << text;
}

void PlayerTest::endAt(int ms) { clock().endAt(pc::Ticks(ms) * Ms); }

void PlayerTest::checkAt(int ms, std::function<void()> check) {
    clock().at(pc::Ticks(ms) * Ms, [check = std::move(check)](pc::ScriptedClock&) { check(); });
}

void PlayerTest::whenFirst(std::function<bool()> condition, std::function<void()> check) {
    pendingChecks_.push_back({std::move(condition), std::move(check)});
    clock().onEveryWait([this](pc::ScriptedClock&, pc::Ticks) {
        for (PendingCheck& pending : pendingChecks_) {
            if (pending.done || !pending.condition()) continue;
            pending.done = true;
            pending.check();
        }
    });
}

int PlayerTest::numberAt(int x, int y) const {
    int value = 0;
    for (; x <= 80 && characterAt(x, y) >= '0' && characterAt(x, y) <= '9'; ++x) value = value * 10 + characterAt(x, y) - '0';
    return value;
}

uint8_t PlayerTest::characterAt(int x, int y) const { return machine().video.character(x - 1, y - 1); }
uint8_t PlayerTest::attributeAt(int x, int y) const { return machine().video.attribute(x - 1, y - 1); }

std::string PlayerTest::text(int y, int x1, int x2) const {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
        const uint8_t c = characterAt(x, y);
        row += c == 0 ? ' ' : char(c);
    }
    return row;
}

uint8_t PlayerTest::opl2Register(uint8_t address) const {
    return const_cast<pc::Machine&>(machine()).opl2()->registerValue(address);
}

}  // namespace quirotest
