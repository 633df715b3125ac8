/*
 * Tests the interrupt controller, first inside a machine with logging handlers and then alone
 * through its ports. In the machine tests a request turns into a handler call when time advances,
 * interrupts are delivered or a wait point is reached. The handler logs the call and, if its flag
 * is set, sends the end of interrupt, the 0x20 written to port 0x20. Clearing the flag keeps the
 * line in service, which shows what the controller holds back.
 */
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Handlers on interrupts 8 and 9 that log what they see and acknowledge the controller only
// when told to.
struct HandlerLog {
    // Read at each call, so a test can switch acknowledging on or off between deliveries.
    bool acknowledgeTimer = true;
    bool acknowledgeKeyboard = true;
    std::vector<pc::Ticks> timerTimes;
    std::vector<uint8_t> keys;
};

void timerHandler(void* context) {
    auto& log = *static_cast<HandlerLog*>(context);
    log.timerTimes.push_back(pc::machine().now());
    if (log.acknowledgeTimer) pc::outp(0x20, 0x20);
}

void keyboardHandler(void* context) {
    auto& log = *static_cast<HandlerLog*>(context);
    log.keys.push_back(pc::inp(0x60));
    if (log.acknowledgeKeyboard) pc::outp(0x20, 0x20);
}

class PicTest : public ::testing::Test {
protected:
    // The vectors are set after the scope is in place, since setVector() names no machine and
    // works on the current one. The handlers get the address of log as their context.
    PicTest() : scope(machine) {
        pc::setVector(8, {timerHandler, &log});
        pc::setVector(9, {keyboardHandler, &log});
    }
    // Moves on by `periods` BIOS timer periods.
    void runPeriods(int periods) { machine.advanceTo(machine.now() + periods * machine.pit.periodTicks()); }

    pc::Machine machine{pc::MachineConfig{.withOpl2 = false}};
    pc::MachineScope scope;
    HandlerLog log;
};

TEST_F(PicTest, TimerHandlerThatAcknowledgesRunsEveryPeriod) {
    runPeriods(3);
    EXPECT_EQ(log.timerTimes.size(), 3u);
    EXPECT_EQ(machine.pic.inService(), 0);
    EXPECT_EQ(machine.pic.endOfInterruptCount(), 3u);
}

// The first expiry runs the handler and leaves IRQ 0 in service. The second and third share one
// request bit, so the late acknowledge brings one more timer call, two in all and not three.
TEST_F(PicTest, HandlerThatForgetsTheEndOfInterruptBlocksFurtherTimerInterrupts) {
    log.acknowledgeTimer = false;
    runPeriods(3);
    EXPECT_EQ(log.timerTimes.size(), 1u);
    EXPECT_EQ(machine.pic.inService(), 0x01) << "IRQ 0 stays in service";
    EXPECT_EQ(machine.pic.requests() & 0x01, 0x01) << "the next expiries wait as a request";
    EXPECT_EQ(machine.interruptCount(0), 1u);

    machine.keyboard.queueScanCode(0x1E);
    machine.deliverInterrupts();
    EXPECT_TRUE(log.keys.empty()) << "IRQ 1 has lower priority than the IRQ 0 in service";

    // Switched on before the delivery: the waiting timer call runs first, and without its own
    // acknowledge it would keep IRQ 1 out again.
    log.acknowledgeTimer = true;
    pc::outp(0x20, 0x20);  // the late acknowledge lets both through
    machine.deliverInterrupts();
    EXPECT_EQ(log.timerTimes.size(), 2u);
    EXPECT_EQ(log.keys, std::vector<uint8_t>{0x1E});
}

TEST_F(PicTest, KeyboardCodesAreLatchedOneAtATimeAfterEachAcknowledge) {
    log.acknowledgeKeyboard = false;
    for (uint8_t code : {uint8_t(0x1E), uint8_t(0x9E), uint8_t(0x30)}) machine.keyboard.queueScanCode(code);
    machine.deliverInterrupts();
    EXPECT_EQ(log.keys, std::vector<uint8_t>{0x1E});
    EXPECT_EQ(pc::inp(0x60), 0x1E) << "the controller holds its code until the interrupt is done";

    log.acknowledgeKeyboard = true;
    pc::outp(0x20, 0x20);
    // One call drains the queue: each handler run acknowledges, which lets the next code be
    // latched and raise IRQ 1 again.
    machine.deliverInterrupts();
    EXPECT_EQ(log.keys, (std::vector<uint8_t>{0x1E, 0x9E, 0x30}));
    EXPECT_FALSE(machine.keyboard.hasQueuedCode());
}

TEST_F(PicTest, MaskedLineWaitsUntilUnmasked) {
    // Bit 1 masks IRQ 1. The request is kept while masked, so clearing the mask is enough to get
    // the key delivered.
    pc::outp(0x21, 0x02);
    machine.keyboard.queueScanCode(0x1C);
    machine.deliverInterrupts();
    EXPECT_TRUE(log.keys.empty());
    pc::outp(0x21, 0x00);
    machine.deliverInterrupts();
    EXPECT_EQ(log.keys, std::vector<uint8_t>{0x1C});
}

TEST_F(PicTest, InterruptsDisabledDefersDeliveryToTheEndOfTheStretch) {
    {
        pc::InterruptsDisabled cli;
        machine.keyboard.queueScanCode(0x01);
        pc::waitPoint(pc::WaitReason::Poll);
        EXPECT_TRUE(log.keys.empty());
    }
    pc::waitPoint(pc::WaitReason::Poll);
    EXPECT_EQ(log.keys, std::vector<uint8_t>{0x01});
}

struct OcwCase {
    const char* what;
    uint8_t inService;
    uint8_t command;
    uint8_t expected;
};

TEST(Pic, EndOfInterruptCommands) {
    const OcwCase cases[] = {
        {"non-specific EOI clears the highest priority", 0x05, 0x20, 0x04},
        {"specific EOI for IRQ 2", 0x05, 0x62, 0x01},
        {"specific EOI for a line not in service", 0x05, 0x61, 0x05},
        {"OCW3 is no EOI", 0x05, 0x0B, 0x05},
    };
    for (const OcwCase& c : cases) {
        SCOPED_TRACE(c.what);
        pc::Pic pic;
        for (int irq = 0; irq < 8; ++irq)
            if (c.inService & (1 << irq)) {
                pic.raise(irq);
                pic.acknowledge(irq);
            }
        // Confirms the starting state, so that a failure below can only come from the command.
        ASSERT_EQ(pic.inService(), c.inService);
        pic.writePort(0x20, c.command, 0);
        EXPECT_EQ(pic.inService(), c.expected);
    }
}

TEST(Pic, ReadsRequestOrInServiceAsSelected) {
    pc::Pic pic;
    pic.raise(1);
    pic.raise(0);
    pic.acknowledge(0);
    // 0x0A selects the request register and 0x0B the in-service register for later reads.
    // Acknowledging IRQ 0 moved its bit from the first to the second, hence 0x02 and then 0x01.
    pic.writePort(0x20, 0x0A, 0);
    EXPECT_EQ(pic.readPort(0x20, 0), 0x02);
    pic.writePort(0x20, 0x0B, 0);
    EXPECT_EQ(pic.readPort(0x20, 0), 0x01);
    EXPECT_EQ(pic.pending(), -1) << "IRQ 1 waits for IRQ 0";
}

}  // namespace
