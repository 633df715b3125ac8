// The FM card behind the ports: every access takes bus time, so a driver's status-read delays
// space its writes as on a real card, and each write reaches the chip at its exact clock.

#include "platform/pc/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t IndexPort = 0x388;
constexpr uint16_t DataPort = 0x389;

// A register write as an AdLib driver makes it: the index, 6 status reads, the data, 35 reads.
void writeRegister(uint8_t reg, uint8_t value) {
    pc::outp(IndexPort, reg);
    for (int i = 0; i < 6; ++i) pc::inp(IndexPort);
    pc::outp(DataPort, value);
    for (int i = 0; i < 35; ++i) pc::inp(IndexPort);
}

class Opl2PortTiming : public ::testing::Test {
protected:
    Opl2PortTiming() : scope(machine) {}

    std::vector<int16_t> render(size_t count) {
        std::vector<int16_t> out(count);
        machine.runSamples(out.data(), count);
        return out;
    }

    pc::Machine machine{pc::MachineConfig{.withOpl2 = true}};
    pc::MachineScope scope;
};

TEST_F(Opl2PortTiming, EachAccessTakesThreeChipClocks) {
    pc::Ticks start = machine.now();
    writeRegister(0x20, 0x01);
    EXPECT_EQ(machine.now() - start, 43 * pc::TicksPerPortAccess);
    EXPECT_EQ(pc::TicksPerPortAccess / pc::TicksPerChipClock, 3u);
}

// Key-off and key-on written back to back by the driver are two writes 43 bus accesses
// (about 36 us) apart: the chip sees the key go off and restarts the note, phase included. With
// an instant attack, no decay and no release, the restarted note is the first one again,
// sample for sample from its first sound (the first note also had to rise from silence).
TEST_F(Opl2PortTiming, KeyOffThenKeyOnRestartsTheNote) {
    writeRegister(0xC0, 0x01);  // additive: the carrier alone is heard
    writeRegister(0x23, 0x21);  // carrier: sustained, MULT 1
    writeRegister(0x43, 0x00);  // carrier at full level
    writeRegister(0x63, 0xF0);  // carrier AR 15, DR 0
    writeRegister(0x83, 0x00);  // carrier SL 0, RR 0: a released note keeps its level
    writeRegister(0x60, 0x00);  // modulator AR 0: it never sounds
    writeRegister(0xA0, 0x41);
    render(10);

    auto keyOffThenOn = [this] {
        writeRegister(0xB0, 0x12);  // block 4, key off
        writeRegister(0xB0, 0x32);  // key on
    };
    // Both sequences start on a sample boundary, so their writes land at the same offsets.
    keyOffThenOn();
    std::vector<int16_t> first = render(3000);
    ASSERT_NE(first, std::vector<int16_t>(first.size(), 0)) << "the note sounds";

    keyOffThenOn();
    std::vector<int16_t> again = render(3000);

    auto firstSound = [](const std::vector<int16_t>& v) {
        size_t i = 0;
        while (i < v.size() && v[i] == 0) ++i;
        return i;
    };
    size_t start = firstSound(first);
    ASSERT_LT(start, 16u);
    std::vector<int16_t> note(first.begin() + long(start), first.begin() + 2000);
    bool restarted = false;
    for (size_t k = 0; k < 16 && !restarted; ++k)
        restarted = std::equal(note.begin(), note.end(), again.begin() + long(k));
    EXPECT_TRUE(restarted) << "the second key-on did not restart the note";
}

// The driver's detection: timer 1 started at preset 0xFF overflows within about 100 us (the
// chip takes the start bit at a sample boundary and counts every fourth sample); the status
// reads themselves take that long, so a loop of reads sees the flags come up.
TEST_F(Opl2PortTiming, TimerOneExpiresWhileTheStatusIsRead) {
    writeRegister(0x04, 0x60);
    writeRegister(0x04, 0x80);
    EXPECT_EQ(pc::inp(IndexPort) & 0xE0, 0x00);
    writeRegister(0x02, 0xFF);
    writeRegister(0x04, 0x21);
    int reads = 0;
    while ((pc::inp(IndexPort) & 0xE0) != 0xC0 && reads < 1000) ++reads;
    EXPECT_LT(reads, 1000) << "the timer flag never came up";
    EXPECT_GT(reads, 10) << "the flag needs bus time to come up";
}

// A delay loop of status reads made at once (inpRepeated) answers as the same reads one by one
// do, read by read, whether the timer flag comes up before, inside or after the loop, and it
// leaves the timers where single reads leave them.
TEST(Opl2PortRepeatedReads, AnswerAsTheirLastSingleRead) {
    for (int loop : {1, 2, 7, 35, 64}) {
        SCOPED_TRACE(loop);
        pc::Machine single{pc::MachineConfig{.withOpl2 = true}};
        pc::Machine repeated{pc::MachineConfig{.withOpl2 = true}};
        std::vector<uint8_t> singleStatus, repeatedStatus;
        for (pc::Machine* m : {&single, &repeated}) {
            pc::MachineScope scope(*m);
            writeRegister(0x04, 0x60);
            writeRegister(0x04, 0x80);
            writeRegister(0x02, 0xFE);
            writeRegister(0x03, 0xFC);
            writeRegister(0x04, 0x03);  // both timers running, flags not masked
            std::vector<uint8_t>& status = m == &single ? singleStatus : repeatedStatus;
            const int rounds = 600 / loop + 4;  // each half long enough for a flag to come up
            for (int round = 0; round < rounds; ++round) {
                if (round == rounds / 2) writeRegister(0x04, 0x80);  // clear the flags
                if (m == &single) {
                    uint8_t last = 0;
                    for (int i = 0; i < loop; ++i) last = pc::inp(IndexPort);
                    status.push_back(last);
                } else {
                    status.push_back(pc::inpRepeated(IndexPort, loop));
                }
            }
        }
        EXPECT_EQ(repeatedStatus, singleStatus);
        EXPECT_NE(std::count(singleStatus.begin(), singleStatus.end(), 0x00), 0) << "the flags start clear";
        EXPECT_NE(std::count_if(singleStatus.begin(), singleStatus.end(), [](uint8_t s) { return s & 0x80; }), 0)
            << "a flag comes up";
        EXPECT_EQ(repeated.now(), single.now());
    }
}

}  // namespace
