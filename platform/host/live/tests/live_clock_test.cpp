// The live clock with no sound device (the wall clock), SDL's dummy device and outputs of the
// tests' own: interrupts at their exact machine times, keys from another thread, chip writes on
// the render position, pacing in real time, stopping, and the ways a device can be missing.

#include <gtest/gtest.h>

#include "platform/host/live/live_clock.h"
#include "platform/host/live/register_log_player.h"
#include "platform/opl2/opl2.h"
#include "platform/opl2/register_log.h"
#include "platform/host/live/tests/live_test_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using livetest::waitUntil;

enum class Pacing { WallClock, DummyDevice };

std::string pacingName(const testing::TestParamInfo<Pacing>& info) {
    return info.param == Pacing::WallClock ? "WallClock" : "DummyDevice";
}

void PrintTo(Pacing pacing, std::ostream* out) { *out << (pacing == Pacing::WallClock ? "WallClock" : "DummyDevice"); }

host::LiveConfig configFor(Pacing pacing) {
    host::LiveConfig config;
    config.sound = pacing == Pacing::DummyDevice;
    config.device.driver = "dummy";
    return config;
}

// The output that paces the machine: SDL's dummy device or the wall clock; null with `error`
// when the device cannot be opened.
std::unique_ptr<host::SoundOutput> outputFor(Pacing pacing, std::string& error) {
    if (pacing == Pacing::WallClock) return std::make_unique<host::WallClockOutput>();
    host::SdlOutputConfig device;
    device.driver = "dummy";
    return host::SdlOutput::open(device, error);
}

// Records the machine time of every timer interrupt.
struct TimerLog {
    std::vector<pc::Ticks> times;
    static void handler(void* context) {
        static_cast<TimerLog*>(context)->times.push_back(pc::machine().now());
        pc::outp(0x20, 0x20);
    }
    void install() {
        times.reserve(4096);
        pc::setVector(8, {&TimerLog::handler, this});
    }
};

// Records every scan code interrupt 9 reads from the keyboard controller.
struct KeyLog {
    std::vector<uint8_t> codes;
    static void handler(void* context) {
        static_cast<KeyLog*>(context)->codes.push_back(pc::inp(0x60));
        pc::outp(0x20, 0x20);
    }
    void install() {
        codes.reserve(256);
        pc::setVector(9, {&KeyLog::handler, this});
    }
};

// The timer runs from power-on at the BIOS rate; its interrupt must be acknowledged or it would
// keep every lower interrupt (the keyboard's) waiting. What the BIOS handler does, reduced to that.
void acknowledgeTimer(void*) { pc::outp(0x20, 0x20); }

class LiveClockPacing : public testing::TestWithParam<Pacing> {
protected:
    void SetUp() override { pc::setVector(8, {&acknowledgeTimer, nullptr}); }

    pc::Machine machine{pc::MachineConfig{}};
    pc::MachineScope scope{machine};
    host::LiveClock live{machine, configFor(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Live, LiveClockPacing, testing::Values(Pacing::WallClock, Pacing::DummyDevice),
                         pacingName);

TEST_P(LiveClockPacing, TimerInterruptsRunAtTheirExactMachineTimes) {
    TimerLog log;
    log.install();
    constexpr uint16_t Divisor = 1193;  // about 1 kHz
    constexpr pc::Ticks Period = Divisor * pc::TicksPerTimerCount;
    pc::Ticks start = livetest::startTimer(Divisor);
    live.start();
    EXPECT_EQ(live.stats().audible, GetParam() == Pacing::DummyDevice) << live.stats().output;
    // Wait points of every kind, while the machine thread delivers the interrupts.
    const pc::WaitReason reasons[] = {pc::WaitReason::Poll, pc::WaitReason::Sleep, pc::WaitReason::KeyInput,
                                      pc::WaitReason::Io};
    for (pc::WaitReason reason : reasons) {
        size_t target = log.times.size() + 40;
        ASSERT_TRUE(waitUntil([&] { return log.times.size() >= target; }, reason));
    }
    live.stop();
    ASSERT_GE(log.times.size(), 160u);
    for (size_t i = 0; i < log.times.size(); ++i)
        ASSERT_EQ(log.times[i], start + (i + 1) * Period) << "interrupt " << i;
}

TEST_P(LiveClockPacing, KeysQueuedFromAnotherThreadAreDeliveredInOrder) {
    KeyLog log;
    log.install();
    live.start();
    const pc::WaitReason reasons[] = {pc::WaitReason::Poll, pc::WaitReason::KeyInput, pc::WaitReason::Sleep};
    std::vector<uint8_t> sent;
    for (pc::WaitReason reason : reasons) {
        std::vector<uint8_t> codes;
        for (int i = 0; i < 12; ++i) codes.push_back(uint8_t(0x10 + sent.size() + i));
        std::thread typist([&] {
            for (uint8_t code : codes) {
                machine.keyboard.queueScanCode(code);
                std::this_thread::sleep_for(1ms);
            }
        });
        sent.insert(sent.end(), codes.begin(), codes.end());
        bool all = waitUntil([&] { return log.codes.size() >= sent.size(); }, reason);
        typist.join();
        ASSERT_TRUE(all) << "got " << log.codes.size() << " of " << sent.size();
    }
    live.stop();
    EXPECT_EQ(log.codes, sent);
}

// The key-on of channel 0 sounds three or four samples after its data strobe (where in the
// sample the strobe lands decides which); the machine thread renders a device buffer or a wall
// clock step (some five hundred samples) at a time, so a write stamped later than the
// program's machine time would start the note many samples late.
TEST_P(LiveClockPacing, ProgramWritesLandOnTheFirstSampleNotYetRendered) {
    std::vector<int16_t> heard;
    heard.reserve(size_t(49716) * 4);
    std::vector<pc::Ticks> keyOns;
    bool wasB0 = false;
    machine.ports.setTrace([&](const pc::PortAccess& access) {
        if (access.write && access.port == 0x388) wasB0 = access.value == 0xB0;
        if (access.write && access.port == 0x389 && wasB0 && (access.value & 0x20)) keyOns.push_back(access.time);
    });
    std::string error;
    std::unique_ptr<host::SoundOutput> inner = outputFor(GetParam(), error);
    ASSERT_TRUE(inner) << error;
    // Started at machine time 0: the recording begins with sample 0.
    live.start(std::make_unique<livetest::RecordingOutput>(std::move(inner), heard));
    livetest::setUpTone();
    std::mt19937 random(7);
    for (int trial = 0; trial < 8; ++trial) {
        // Somewhere within the machine thread's step: wait for a step, then spin a little.
        pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(20));
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 1500);
        while (std::chrono::steady_clock::now() < until) pc::waitPoint(pc::WaitReason::Poll);
        livetest::keyOn();
        pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(10));
        livetest::keyOff();
    }
    pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(20));
    live.stop();
    machine.ports.setTrace({});
    ASSERT_EQ(keyOns.size(), 8u);
    for (pc::Ticks keyOn : keyOns) {
        uint64_t strobe = keyOn / pc::TicksPerSample;
        ASSERT_LT(strobe + 64, heard.size());
        // Silence before (the last note has died away: 0 or -1), sound within a few samples.
        size_t first = strobe - 40;
        while (first < heard.size() && std::abs(heard[first]) <= 1) ++first;
        EXPECT_GE(first, strobe + 2) << "key-on at sample " << strobe;
        EXPECT_LE(first, strobe + 5) << "key-on at sample " << strobe;
    }
}

// The machine may start in the middle of a sample (the program wrote ports before). The
// program's first writes then still come before the render position: an address and its data
// 21 chip clocks apart stay 21 apart, and the data reaches the register addressed.
TEST_P(LiveClockPacing, StartInTheMiddleOfASampleKeepsTheProgramAheadOfTheRender) {
    for (int i = 0; i < 50; ++i) pc::inp(0x388);  // 600 ticks: two samples and a bit
    ASSERT_NE(machine.now() % pc::TicksPerSample, 0u);
    live.start();
    livetest::writeRegister(0xA0, 0x44);
    livetest::writeRegister(0xB0, 0x32);
    pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(5));
    EXPECT_EQ(machine.opl2()->registerValue(0xA0), 0x44);
    EXPECT_EQ(machine.opl2()->registerValue(0xB0), 0x32);
    live.stop();
}

// The timing cases put data strobes on chosen clocks inside a sample. Played live through the
// ports from machine time 0, the chip must render them exactly as it renders the log offline.
TEST_P(LiveClockPacing, RegisterLogPlaysLiveAsItRendersOffline) {
    for (const char* name : {"timing_keyon_offsets", "timing_operator_offsets"}) {
        std::string path = std::string(QUELL_SHARED_DIR) + "/opl2-vectors/" + name + ".oplog";
        std::ifstream file(path, std::ios::binary);
        if (!file) GTEST_SKIP() << "no " << path;
        std::stringstream text;
        text << file.rdbuf();
        opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text.str());
        ASSERT_TRUE(parsed.ok) << parsed.error;
        opl2::Chip offline;
        std::vector<int16_t> expected;
        opl2::renderRegisterLog(parsed.log, offline, expected);

        pc::Machine fresh{pc::MachineConfig{}};
        pc::MachineScope freshScope{fresh};
        pc::setVector(8, {&acknowledgeTimer, nullptr});
        host::LiveClock clock{fresh, configFor(GetParam())};
        std::vector<int16_t> heard;
        heard.reserve(expected.size() + 49716);
        std::string error;
        std::unique_ptr<host::SoundOutput> inner = outputFor(GetParam(), error);
        ASSERT_TRUE(inner) << error;
        clock.start(std::make_unique<livetest::RecordingOutput>(std::move(inner), heard));
        // Queued well ahead, so that a loaded host that is slow to wake the program does not
        // make it late.
        host::RegisterLogPlayback playback = host::playRegisterLog(parsed.log, 0, pc::ticksFromMilliseconds(100));
        pc::waitPoint(pc::WaitReason::Sleep, playback.endTime + pc::ticksFromMilliseconds(50) - fresh.now());
        clock.stop();
        EXPECT_EQ(playback.lateWrites, 0u) << name;
        ASSERT_GE(heard.size(), expected.size()) << name;
        heard.resize(expected.size());
        size_t first = 0;
        while (first < expected.size() && heard[first] == expected[first]) ++first;
        EXPECT_EQ(first, expected.size()) << name << ": first difference at sample " << first;
    }
}

// A handler that calls a waiting service (the BIOS key wait, a sleep) must not wait for the
// machine thread it runs on, nor let the program in while it runs.
TEST_P(LiveClockPacing, WaitPointsInsideHandlersReturnAtOnce) {
    struct Log {
        int interrupts = 0;
        static void handler(void* context) {
            pc::waitPoint(pc::WaitReason::KeyInput);
            pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(50));
            pc::waitPoint(pc::WaitReason::Poll);
            ++static_cast<Log*>(context)->interrupts;
            pc::outp(0x20, 0x20);
        }
    } log;
    pc::setVector(8, {&Log::handler, &log});
    pc::setVector(9, {&Log::handler, &log});
    livetest::startTimer(1193);
    live.start();
    machine.keyboard.queueScanCode(0x1E);
    ASSERT_TRUE(waitUntil([&] { return log.interrupts >= 40; }, pc::WaitReason::KeyInput, std::chrono::seconds(2)));
    live.stop();
    EXPECT_EQ(machine.interruptCount(1), 1u);
}

TEST_P(LiveClockPacing, StopsWhileTheMachineThreadWaitsForTheCpu) {
    TimerLog log;
    log.install();
    livetest::startTimer(1193);
    live.start();
    ASSERT_TRUE(waitUntil([&] { return log.times.size() >= 5; }, pc::WaitReason::Poll));
    // The program keeps the CPU: the machine thread ends up waiting for it.
    std::this_thread::sleep_for(30ms);
    live.stop();
    EXPECT_FALSE(live.running());
    EXPECT_TRUE(machine.cpu.heldByThisThread());
    // Nothing moves the machine on any more; wait points behave as offline.
    pc::Ticks before = machine.now();
    size_t interrupts = log.times.size();
    std::this_thread::sleep_for(20ms);
    pc::waitPoint(pc::WaitReason::Poll);
    EXPECT_EQ(machine.now(), before);
    EXPECT_EQ(log.times.size(), interrupts);
    pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(5));
    EXPECT_EQ(machine.now(), before + pc::ticksFromMilliseconds(5));
    EXPECT_GT(log.times.size(), interrupts);
}

// A program's main loop that polls for a key runs once for each interrupt, not more often: a
// poll returns only when the program has something new to see.
TEST_P(LiveClockPacing, APollReturnsOnceAnInterruptHasCome) {
    host::LiveConfig config = configFor(GetParam());
    config.pollWaitTicks = pc::ticksFromMilliseconds(10'000);  // never, here
    host::LiveClock clock{machine, config};
    TimerLog log;
    log.install();
    livetest::startTimer(11932);  // about 100 Hz
    clock.start();
    for (int i = 0; i < 30; ++i) {
        size_t before = log.times.size();
        pc::waitPoint(pc::WaitReason::Poll);
        ASSERT_GT(log.times.size(), before) << "poll " << i;
    }
    clock.stop();
}

TEST_P(LiveClockPacing, APollReturnsForAKeyWhileTheTimerIsMasked) {
    host::LiveConfig config = configFor(GetParam());
    config.pollWaitTicks = pc::ticksFromMilliseconds(10'000);
    host::LiveClock clock{machine, config};
    KeyLog log;
    log.install();
    pc::outp(0x21, 0x01);  // IRQ 0 masked: only the key can end the poll
    clock.start();
    std::thread typist([&] {
        std::this_thread::sleep_for(20ms);
        machine.keyboard.queueScanCode(0x1E);
    });
    pc::waitPoint(pc::WaitReason::Poll);
    typist.join();
    EXPECT_EQ(log.codes, std::vector<uint8_t>{0x1E});
    clock.stop();
}

// A key typed while the program waits for one is taken at once on the program's own thread: it
// does not wait for the machine thread's next step (here there is none).
TEST(LiveClock, AKeyEndsAWaitWithoutWaitingForTheMachine) {
    for (pc::WaitReason reason : {pc::WaitReason::Poll, pc::WaitReason::KeyInput}) {
        SCOPED_TRACE(reason == pc::WaitReason::Poll ? "poll" : "key input");
        pc::Machine machine{pc::MachineConfig{}};
        pc::MachineScope scope{machine};
        pc::setVector(8, {&acknowledgeTimer, nullptr});
        host::LiveConfig config;
        config.pollWaitTicks = config.keyWaitTicks = pc::ticksFromMilliseconds(10'000);
        host::LiveClock live{machine, config};
        KeyLog log;
        log.install();
        live.start(std::make_unique<livetest::StandingOutput>());
        std::thread typist([&] {
            std::this_thread::sleep_for(20ms);
            machine.keyboard.queueScanCode(0x1E);
        });
        auto start = std::chrono::steady_clock::now();
        pc::waitPoint(reason);
        auto waited = std::chrono::steady_clock::now() - start;
        typist.join();
        EXPECT_EQ(log.codes, std::vector<uint8_t>{0x1E});
        EXPECT_LT(waited, 2s);
        // The prefill, and the handler's two port accesses.
        EXPECT_EQ(machine.now(), livetest::StandingOutput::Prefill * pc::TicksPerSample + 2 * pc::TicksPerPortAccess);
        live.stop();
    }
}

// A polling main loop runs once for a while of the timer's interrupts, not for each step of
// the machine: machine time between two returns is at least the poll period.
TEST_P(LiveClockPacing, APollReturnsForTheTimerOncePerPeriod) {
    host::LiveConfig config = configFor(GetParam());
    config.pollWaitTicks = pc::ticksFromMilliseconds(10'000);
    host::LiveClock clock{machine, config};
    TimerLog log;
    log.install();
    livetest::startTimer(1193);  // about 1 kHz
    clock.start();
    pc::waitPoint(pc::WaitReason::Poll);
    pc::Ticks last = machine.now();
    for (int i = 0; i < 12; ++i) {
        pc::waitPoint(pc::WaitReason::Poll);
        ASSERT_GE(machine.now() - last, config.pollPeriodTicks) << "poll " << i;
        last = machine.now();
    }
    clock.stop();
}

// With nothing to deliver, a poll still returns to the program after its bound.
TEST_P(LiveClockPacing, APollWithoutInterruptsReturnsAfterItsBound) {
    host::LiveConfig config = configFor(GetParam());
    config.pollWaitTicks = pc::ticksFromMilliseconds(20);
    host::LiveClock clock{machine, config};
    pc::outp(0x21, 0x03);
    clock.start();
    pc::Ticks start = machine.now();
    for (int i = 0; i < 3; ++i) pc::waitPoint(pc::WaitReason::Poll);
    EXPECT_GT(machine.now(), start);
    EXPECT_EQ(machine.interruptCount(0), 0u);
    clock.stop();
}

// The machine thread wakes once for each device buffer (or each step of the wall clock) and
// renders it whole: not in many small pieces, and not with a wake for each of them.
TEST_P(LiveClockPacing, TheMachineIsMovedOnABufferAtATime) {
    livetest::startTimer(1193);
    live.start();
    pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(300));
    live.stop();
    host::LiveStats stats = live.stats();
    ASSERT_GT(stats.steps, 0u);
    const double stepMs = 1000.0 * double(stats.renderedSamples) / double(stats.steps) / (3579545.0 / 72);
    // 10 ms steps of the wall clock; device buffers of 512 frames at 48 kHz (10.7 ms).
    EXPECT_GT(stepMs, 8.0) << stats.steps << " steps for " << stats.renderedSamples << " samples";
    EXPECT_LT(stepMs, 12.0) << stats.steps << " steps for " << stats.renderedSamples << " samples";
}

TEST_P(LiveClockPacing, RestartsGoOnFromTheMachinesTime) {
    TimerLog log;
    log.install();
    constexpr uint16_t Divisor = 2386;
    pc::Ticks start = livetest::startTimer(Divisor);
    for (int run = 0; run < 4; ++run) {
        live.start();
        size_t target = log.times.size() + 8;
        ASSERT_TRUE(waitUntil([&] { return log.times.size() >= target; }, pc::WaitReason::Sleep));
        live.stop();
        pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(3));  // offline in between
    }
    for (size_t i = 0; i < log.times.size(); ++i)
        ASSERT_EQ(log.times[i], start + (i + 1) * Divisor * pc::TicksPerTimerCount) << "interrupt " << i;
}

TEST(LiveClock, WallClockKeepsMachineTimeNearRealTime) {
    pc::Machine machine{pc::MachineConfig{}};
    pc::MachineScope scope{machine};
    host::LiveConfig config;
    config.sound = false;
    host::LiveClock live{machine, config};
    live.start();
    pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(20));
    int64_t realStart = host::monotonicNanoseconds();
    pc::Ticks machineStart = machine.now();
    // A sleep lasts its time in machine time, and about as long in real time.
    pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(300));
    EXPECT_GE(machine.now(), machineStart + pc::ticksFromMilliseconds(300));
    EXPECT_GE(host::monotonicNanoseconds() - realStart, 250'000'000);
    while (host::monotonicNanoseconds() - realStart < 1'000'000'000) pc::waitPoint(pc::WaitReason::Poll);
    int64_t real = host::monotonicNanoseconds() - realStart;
    int64_t simulated = host::nanosecondsFromTicks(machine.now() - machineStart);
    live.stop();
    // Loose: a loaded machine may hold the machine thread back now and then.
    EXPECT_NEAR(double(simulated), double(real), 150e6);
    EXPECT_FALSE(live.stats().audible);
}

TEST(LiveClock, NoSoundDeviceRunsSilentlyAndSaysSoOnce) {
    pc::Machine machine{pc::MachineConfig{}};
    pc::MachineScope scope{machine};
    host::LiveConfig config;
    config.device.driver = "no-such-driver";
    host::LiveClock live{machine, config};
    std::vector<std::string> notices;
    live.setNoticeSink([&](const std::string& text) { notices.push_back(text); });
    TimerLog log;
    log.install();
    livetest::startTimer(1193);
    live.start();
    ASSERT_TRUE(waitUntil([&] { return log.times.size() >= 20; }, pc::WaitReason::Sleep));
    live.stop();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("No sound device"), std::string::npos) << notices[0];
    EXPECT_EQ(live.notice(), notices[0]);
    EXPECT_FALSE(live.stats().audible);
    EXPECT_TRUE(machine.soundDeviceMissing()) << "the program can tell";
}

TEST(LiveClock, DeviceThatGoesAwayLeavesTheProgramRunning) {
    pc::Machine machine{pc::MachineConfig{}};
    pc::MachineScope scope{machine};
    host::LiveClock live{machine};
    std::atomic<int> notices{0};
    live.setNoticeSink([&](const std::string& text) {
        ++notices;
        EXPECT_NE(text.find("went away"), std::string::npos) << text;
    });
    TimerLog log;
    log.install();
    livetest::startTimer(1193);
    live.start(std::make_unique<livetest::VanishingOutput>(30'000'000));
    EXPECT_TRUE(live.stats().audible);
    EXPECT_FALSE(machine.soundDeviceMissing());
    ASSERT_TRUE(waitUntil([&] { return !live.stats().audible; }, pc::WaitReason::Sleep));
    size_t atLoss = log.times.size();
    ASSERT_TRUE(waitUntil([&] { return log.times.size() >= atLoss + 30; }, pc::WaitReason::KeyInput));
    live.stop();
    EXPECT_EQ(notices.load(), 1);
    EXPECT_TRUE(machine.soundDeviceMissing());
    EXPECT_EQ(live.stats().underruns, 3u);  // what the lost device counted stays counted
}

// A device that renders its buffers itself and then goes away: the wall clock takes over, and
// whatever the device still asks for is not rendered (the machine thread moves the machine on).
TEST(LiveClock, DeviceThatAsksForItsBuffersAndGoesAway) {
    pc::Machine machine{pc::MachineConfig{}};
    pc::MachineScope scope{machine};
    host::LiveClock live{machine};
    std::vector<std::string> notices;
    live.setNoticeSink([&](const std::string& text) { notices.push_back(text); });
    TimerLog log;
    log.install();
    const pc::Ticks start = livetest::startTimer(1193);
    std::atomic<uint64_t> refused{0};
    live.start(std::make_unique<livetest::PullingOutput>(100'000'000, refused));
    EXPECT_TRUE(live.stats().audible);
    ASSERT_TRUE(waitUntil([&] { return log.times.size() >= 20; }, pc::WaitReason::Sleep));
    ASSERT_TRUE(waitUntil([&] { return !live.stats().audible; }, pc::WaitReason::Sleep));
    size_t atLoss = log.times.size();
    ASSERT_TRUE(waitUntil([&] { return log.times.size() >= atLoss + 40; }, pc::WaitReason::Poll));
    live.stop();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_GT(refused.load(), 0u);
    for (size_t i = 0; i < log.times.size(); ++i)
        ASSERT_EQ(log.times[i], start + (i + 1) * 1193 * pc::TicksPerTimerCount) << "interrupt " << i;
}

// QUELL_NO_OPL2=1: no card at 0x388; the live clock runs on the wall clock and opens no device.
TEST(LiveClock, RunsAMachineWithoutTheFmCard) {
    setenv("QUELL_NO_OPL2", "1", 1);
    pc::MachineConfig config = pc::MachineConfig::fromEnvironment();
    unsetenv("QUELL_NO_OPL2");
    pc::Machine machine{config};
    ASSERT_EQ(machine.opl2(), nullptr);
    pc::MachineScope scope{machine};
    host::LiveConfig liveConfig;
    liveConfig.device.driver = "dummy";
    host::LiveClock live{machine, liveConfig};
    std::vector<std::string> notices;
    live.setNoticeSink([&](const std::string& text) { notices.push_back(text); });
    TimerLog log;
    log.install();
    pc::Ticks start = livetest::startTimer(1193);
    live.start();
    livetest::writeRegister(0xB0, 0x32);  // goes nowhere
    EXPECT_EQ(pc::inp(0x388), 0xFF);
    ASSERT_TRUE(waitUntil([&] { return log.times.size() >= 50; }, pc::WaitReason::Sleep));
    live.stop();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(live.stats().audible);
    EXPECT_GE(live.stats().renderedSamples, 50u * 1193 / 24);
    for (size_t i = 0; i < log.times.size(); ++i)
        ASSERT_EQ(log.times[i], start + (i + 1) * 1193 * pc::TicksPerTimerCount) << "interrupt " << i;
}

}  // namespace
