#include "player/tests/player_fixture.h"

#include "player/quiro.h"
#include "platform/bios/boot.h"
#include "platform/console/console_state.h"
#include "platform/console/output.h"
#include "platform/dos/memory.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_output.h"
#include "platform/pc/cpu.h"
#include "tracker/song_writer.h"

#include <cstring>

namespace quirotest {

namespace {

constexpr Instrument TestInstrument{{0x01, 0x01}, {0x10, 0x00}, {0xF0, 0xF0}, {0x77, 0x77}, 0x00, {0, 0}, 0};
constexpr BassDrumInstrument TestBassDrum{{0x01, 0x01}, {0x10, 0x00}, {0xF0, 0xF0}, {0x77, 0x77}, {0, 0}};
constexpr PercussionInstrument TestDrum{0x01, 0x00, 0xF0, 0x77, 0};

template <typename Record>
void* instrumentArray(const Record& record, int count) {
    auto* records = static_cast<Record*>(dos::farAllocate(sizeof(Record) * size_t(count)));
    for (int i = 0; i < count; ++i) records[i] = record;
    return records;
}

}  // namespace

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

std::string PlayerTest::writeSong(const std::string& name, const SongSpec& spec) {
    EXPECT_FALSE(pc::hasMachine()) << "songs are written before the program runs";
    Song song;
    song.songMode = spec.percussive ? SongMode::Percussive : SongMode::Melodic;
    song.tempo = uint16_t(spec.tempo);
    song.ciSpeed = uint16_t(spec.ciSpeed);
    song.instrumentCounts[0] = uint8_t(spec.instruments);
    song.instruments[0] = instrumentArray(TestInstrument, spec.instruments);
    if (spec.percussive) {
        song.instrumentCounts[1] = uint8_t(spec.instruments);
        song.instruments[1] = instrumentArray(TestBassDrum, spec.instruments);
        for (int kind = 2; kind < InstrumentKindCount; ++kind) {
            song.instrumentCounts[size_t(kind)] = uint8_t(spec.instruments);
            song.instruments[size_t(kind)] = instrumentArray(TestDrum, spec.instruments);
        }
    }
    for (int p = 0; p < spec.patternCount; ++p) {
        Pattern pattern{};
        for (const Cell& cell : spec.cells) {
            if (cell.pattern != p) continue;
            const size_t offset = entryOffset(spec.percussive, cell.line, cell.track);
            std::memcpy(pattern.bytes + offset, cell.bytes, size_t(entryWidth(spec.percussive, cell.track)));
        }
        EXPECT_NE(song.packPattern(p, pattern.bytes, true), 0);
    }
    song.patternCount = uint8_t(spec.patternCount);
    song.orders.fill(OrderEnd);
    for (size_t i = 0; i < spec.orders.size(); ++i) song.orders[i] = spec.orders[i];
    song.lastOrder = computeLastOrder(song.orders);
    char songName[SongNameLength + 1] = {};
    std::strncpy(songName, spec.name.c_str(), SongNameLength);
    song.setName(songName);
    if (spec.text) {
        auto* text = static_cast<char*>(dos::farAllocate(spec.text->size() + 1));
        std::memcpy(text, spec.text->c_str(), spec.text->size() + 1);
        song.SongFields::songText = text;
    }
    const std::string path = folder_.hostPath(name);
    EXPECT_EQ(saveSong(path.c_str(), song), SaveResult::Saved) << path;
    return path;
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
