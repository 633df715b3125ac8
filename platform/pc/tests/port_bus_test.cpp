/*
 * Checks the port bus with fake devices, and at the end the real devices of a whole machine. The
 * bus works on the fixture's own time variable, so a test can read the cost of its accesses
 * straight from it. The fakes log what reaches them, which shows the time, order and number of
 * accesses a device sees. Each attach() result is kept in a variable, because the range is
 * released as soon as the registration is destroyed.
 */
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A device that remembers what was written and answers reads with a fixed byte.
class Recorder final : public pc::PortDevice {
public:
    explicit Recorder(uint8_t answer) : answer_(answer) {}
    uint8_t readPort(uint16_t port, pc::Ticks time) override {
        reads.push_back({time, port, answer_, false});
        return answer_;
    }
    void writePort(uint16_t port, uint8_t value, pc::Ticks time) override { writes.push_back({time, port, value, true}); }

    std::vector<pc::PortAccess> reads, writes;

private:
    uint8_t answer_;
};

class PortBusTest : public ::testing::Test {
protected:
    // The bus holds a reference to this, and each access adds to it. Starting at 1000 and not 0
    // makes a device that is handed elapsed time instead of machine time show up.
    pc::Ticks now = 1000;
    pc::PortBus bus{now};
};

// The write comes first to show that its byte is not kept: the read of the same port gives 0xFF,
// not 0x12.
TEST_F(PortBusTest, PortNobodyClaimsReadsFFAndSwallowsWrites) {
    bus.out(0x300, 0x12);
    EXPECT_EQ(bus.in(0x300), 0xFF);
    EXPECT_EQ(bus.in(0x2F8), 0xFF);
}

TEST_F(PortBusTest, EveryAccessCostsOneTimerCountOfMachineTime) {
    Recorder device(0x5A);
    pc::PortRegistration registration = bus.attach(0x300, 0x303, device);
    bus.out(0x300, 1);
    bus.in(0x301);
    bus.in(0x3FF);  // unclaimed ports cost the same
    bus.out(0x3FF, 2);
    // Four accesses, claimed or not, take 4 * 12 = 48 ticks, so time ends at 1048. The device sees
    // just its own two, at 1000 and 1012.
    EXPECT_EQ(now, 1000 + 4 * pc::TicksPerPortAccess);
    ASSERT_EQ(device.writes.size(), 1u);
    EXPECT_EQ(device.writes[0].time, 1000u) << "a device sees the time the access starts";
    ASSERT_EQ(device.reads.size(), 1u);
    EXPECT_EQ(device.reads[0].time, 1000u + pc::TicksPerPortAccess);
    EXPECT_EQ(pc::TicksPerPortAccess, 12u);
}

TEST_F(PortBusTest, TraceSeesEveryAccessWithItsTimeAndValue) {
    Recorder device(0x77);
    pc::PortRegistration registration = bus.attach(0x388, 0x389, device);
    std::vector<pc::PortAccess> trace;
    bus.setTrace([&](const pc::PortAccess& access) { trace.push_back(access); });
    bus.out(0x388, 0x04);
    bus.out(0x389, 0x80);
    uint8_t status = bus.in(0x388);
    uint8_t nothing = bus.in(0x201);
    ASSERT_EQ(trace.size(), 4u);
    struct Expected {
        pc::Ticks time;
        uint16_t port;
        uint8_t value;
        bool write;
    };
    const Expected expected[] = {
        {1000, 0x388, 0x04, true}, {1012, 0x389, 0x80, true}, {1024, 0x388, 0x77, false}, {1036, 0x201, 0xFF, false}};
    for (size_t i = 0; i < trace.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trace[i].time, expected[i].time);
        EXPECT_EQ(trace[i].port, expected[i].port);
        EXPECT_EQ(trace[i].value, expected[i].value);
        EXPECT_EQ(trace[i].write, expected[i].write);
    }
    EXPECT_EQ(status, 0x77);
    EXPECT_EQ(nothing, 0xFF);
}

// The second range covers port 0x60 alone, so 0x61 still reaches the device below. Leaving the
// block destroys that registration, and 0x60 falls back to the first one; after its release nobody
// answers.
TEST_F(PortBusTest, LatestRegistrationWinsAndReleaseUncoversThePort) {
    Recorder below(0x11), above(0x22);
    pc::PortRegistration first = bus.attach(0x60, 0x64, below);
    {
        pc::PortRegistration second = bus.attach(0x60, 0x60, above);
        EXPECT_EQ(bus.in(0x60), 0x22);
        EXPECT_EQ(bus.in(0x61), 0x11);
    }
    EXPECT_EQ(bus.in(0x60), 0x11);
    first.release();
    EXPECT_EQ(bus.in(0x60), 0xFF);
}

// Answers each read with the number of reads before it.
class Counter final : public pc::PortDevice {
public:
    // The answer changes with each read, so a skipped or extra read shows in the result. The count
    // is taken after the push, which makes the first answer 0.
    uint8_t readPort(uint16_t, pc::Ticks time) override {
        times.push_back(time);
        return uint8_t(times.size() - 1);
    }
    void writePort(uint16_t, uint8_t, pc::Ticks) override {}

    std::vector<pc::Ticks> times;
};

// Counter does not override readPortRepeated(), so this goes through the default that makes each
// read. Four reads answer 0, 1, 2 and 3, and the last is returned. Three more on an unclaimed port
// cost the same time each, 7 * 12 = 84 ticks in all.
TEST_F(PortBusTest, RepeatedReadsReachTheDeviceAsSingleReadsDo) {
    Counter device;
    pc::PortRegistration registration = bus.attach(0x388, 0x389, device);
    EXPECT_EQ(bus.inRepeated(0x388, 4), 3) << "the last read's byte";
    EXPECT_EQ(now, 1000 + 4 * pc::TicksPerPortAccess);
    EXPECT_EQ(device.times, (std::vector<pc::Ticks>{1000, 1012, 1024, 1036}));
    EXPECT_EQ(bus.inRepeated(0x300, 3), 0xFF) << "nobody there";
    EXPECT_EQ(now, 1000 + 7 * pc::TicksPerPortAccess);
}

TEST_F(PortBusTest, TraceSeesEachOfTheRepeatedReads) {
    Counter device;
    pc::PortRegistration registration = bus.attach(0x388, 0x389, device);
    std::vector<pc::PortAccess> trace;
    bus.setTrace([&](const pc::PortAccess& access) { trace.push_back(access); });
    EXPECT_EQ(bus.inRepeated(0x388, 3), 2);
    ASSERT_EQ(trace.size(), 3u);
    for (size_t i = 0; i < trace.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trace[i].time, 1000 + i * pc::TicksPerPortAccess);
        EXPECT_EQ(trace[i].port, 0x388);
        // Each traced read carries its own byte, 0, 1 and 2, and not the final one repeated.
        EXPECT_EQ(trace[i].value, i);
        EXPECT_FALSE(trace[i].write);
    }
}

TEST_F(PortBusTest, RepeatedReadsGoToTheLatestRegistration) {
    Recorder below(0x11), above(0x22);
    pc::PortRegistration first = bus.attach(0x388, 0x389, below);
    {
        pc::PortRegistration second = bus.attach(0x388, 0x388, above);
        EXPECT_EQ(bus.inRepeated(0x388, 2), 0x22);
        EXPECT_EQ(bus.inRepeated(0x389, 2), 0x11);
    }
    EXPECT_EQ(bus.inRepeated(0x388, 2), 0x11);
    EXPECT_EQ(above.reads.size(), 2u);
    // Two reads of 0x389 inside the block and two of 0x388 after it; the covered reads of 0x388
    // went to the other device alone.
    EXPECT_EQ(below.reads.size(), 4u);
}

TEST(MachinePorts, DevicesSitAtTheirPcAddresses) {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = false});
    EXPECT_EQ(machine.ports.in(0x388), 0xFF) << "no FM card: nothing at 0x388";
    machine.ports.out(0x21, 0xFE);
    EXPECT_EQ(machine.pic.mask(), 0xFE);
    EXPECT_EQ(machine.ports.in(0x21), 0xFE);
    machine.keyboard.queueScanCode(0x1E);
    // Moves the queued code into the output buffer by hand, as no interrupt is delivered here;
    // port 0x60 reads that buffer and not the queue.
    machine.keyboard.latchNext();
    EXPECT_EQ(machine.ports.in(0x60), 0x1E);
}

}  // namespace
