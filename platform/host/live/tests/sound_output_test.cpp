// The pieces behind the live clock's output: the ring between the machine thread and the
// device, the wall clock's demand, the resampler, and SDL's dummy and disk devices.

#include <gtest/gtest.h>

#include "platform/host/live/buffer_schedule.h"
#include "platform/host/live/host_time.h"
#include "platform/host/live/live_clock.h"
#include "platform/host/live/resampler.h"
#include "platform/host/live/sample_ring.h"
#include "platform/host/live/sdl_output.h"
#include "platform/host/live/tests/live_test_support.h"
#include "platform/host/live/wall_clock_output.h"

#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr double ChipRateHz = 3579545.0 / 72;

TEST(HostTime, ConversionsHoldOverLongRuns) {
    constexpr int64_t TenHours = 36'000LL * host::NanosecondsPerSecond;
    EXPECT_EQ(host::ticksFromNanoseconds(TenHours), 36'000 * pc::CrystalHz);
    EXPECT_EQ(host::ticksFromNanoseconds(host::NanosecondsPerSecond + 500'000'000), pc::CrystalHz * 3 / 2);
    EXPECT_EQ(host::nanosecondsFromTicks(36'000 * pc::CrystalHz + pc::CrystalHz / 2), TenHours + 500'000'000);
    EXPECT_EQ(host::framesFromNanoseconds(TenHours + 10'000'000, 48'000), 36'000ULL * 48'000 + 480);
    EXPECT_EQ(host::nanosecondsFromFrames(48'000ULL * 36'000 + 24'000, 48'000), TenHours + 500'000'000);
}

TEST(SampleRing, KeepsOrderAcrossTheWrapAndNeverOverfills) {
    host::SampleRing ring(8);
    float in[5], out[8];
    float next = 0, expect = 0;
    for (int round = 0; round < 20; ++round) {
        for (float& v : in) v = next++;
        ASSERT_EQ(ring.write(in, 5), 5u);
        ASSERT_EQ(ring.read(out, 3), 3u);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(out[i], expect++);
        ASSERT_EQ(ring.read(out, 2), 2u);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(out[i], expect++);
    }
    for (float& v : in) v = next++;
    EXPECT_EQ(ring.write(in, 5), 5u);
    EXPECT_EQ(ring.write(in, 5), 3u);  // full: only what fits
    EXPECT_EQ(ring.written() - ring.read(), 8u);
    EXPECT_EQ(ring.read(out, 8), 8u);
    EXPECT_EQ(ring.read(out, 8), 0u);
}

TEST(SampleRing, OneWriterAndOneReaderOnTwoThreads) {
    host::SampleRing ring(256);
    constexpr int Total = 200'000;
    std::thread writer([&] {
        float block[37];
        int next = 0;
        while (next < Total) {
            int n = std::min<int>(37, Total - next);
            for (int i = 0; i < n; ++i) block[i] = float(next + i);
            next += int(ring.write(block, size_t(n)));
        }
    });
    float block[29];
    int expect = 0;
    bool inOrder = true;
    while (expect < Total) {
        size_t got = ring.read(block, 29);
        for (size_t i = 0; i < got; ++i) inOrder = inOrder && block[i] == float(expect++);
    }
    writer.join();
    EXPECT_TRUE(inOrder);
}

TEST(WallClockOutput, WantsWhatRealTimeHasReached) {
    constexpr pc::Ticks Lead = pc::ticksFromMilliseconds(10);
    host::WallClockOutput clock(Lead, pc::ticksFromMilliseconds(2000));
    const uint64_t lead = Lead / pc::TicksPerSample;
    EXPECT_EQ(clock.samplesWanted(0), lead);  // the prefill
    clock.write(nullptr, lead);
    EXPECT_EQ(clock.samplesWanted(0), 0u);
    const int64_t t0 = 5'000'000'000;
    clock.play(t0);
    EXPECT_EQ(clock.samplesWanted(t0), 0u);
    // One second later: a second of samples, exactly.
    uint64_t second = pc::CrystalHz / pc::TicksPerSample;
    EXPECT_EQ(clock.samplesWanted(t0 + host::NanosecondsPerSecond), second);
    clock.write(nullptr, second);
    EXPECT_EQ(clock.samplesWanted(t0 + host::NanosecondsPerSecond), 0u);
    EXPECT_EQ(clock.resyncs(), 0u);
    // A long stall is not made up: the clock takes up from where the machine is.
    EXPECT_EQ(clock.samplesWanted(t0 + 5 * host::NanosecondsPerSecond), lead);
    EXPECT_EQ(clock.resyncs(), 1u);
    clock.write(nullptr, lead);
    EXPECT_EQ(clock.samplesWanted(t0 + 5 * host::NanosecondsPerSecond + 10'000'000), second / 100);
}

// A 1 kHz sine at the chip's rate comes out at 48 kHz with its pitch and level, after a short
// delay, in a stream of the right length.
// The machine thread sleeps until the wall clock wants a step's worth: the time it is told is
// the first nanosecond at which the clock wants that many.
TEST(WallClockOutput, SaysWhenItWillWantAStepsWorth) {
    constexpr pc::Ticks Lead = pc::ticksFromMilliseconds(10);
    host::WallClockOutput clock(Lead, pc::ticksFromMilliseconds(200), pc::ticksFromMilliseconds(5));
    const uint64_t step = clock.stepSamples();
    EXPECT_EQ(step, pc::ticksFromMilliseconds(5) / pc::TicksPerSample);
    clock.write(nullptr, clock.samplesWanted(0));
    const int64_t t0 = 7'000'000'123;
    clock.play(t0);
    int64_t now = t0;
    for (int i = 0; i < 50; ++i) {
        uint64_t wanted = clock.samplesWanted(now);
        ASSERT_LT(wanted, step);
        int64_t wait = clock.nanosecondsUntilWanted(now, step);
        ASSERT_GT(wait, 0);
        EXPECT_LT(clock.samplesWanted(now + wait - 1), step);
        now += wait;
        wanted = clock.samplesWanted(now);
        ASSERT_GE(wanted, step);
        EXPECT_EQ(clock.nanosecondsUntilWanted(now, step), 0);
        clock.write(nullptr, wanted - i % 3);  // and sometimes a little less than wanted
    }
    // A step never exceeds the lead: the machine does not fall behind real time.
    host::WallClockOutput shortLead(pc::ticksFromMilliseconds(2), pc::ticksFromMilliseconds(200),
                                    pc::ticksFromMilliseconds(5));
    EXPECT_EQ(shortLead.stepSamples(), pc::ticksFromMilliseconds(2) / pc::TicksPerSample);
}

// A device of 512-frame buffers that calls back every 10 ms exactly, after the warm-up.
struct ScheduledDevice {
    static constexpr int64_t Period = 10'000'000;
    static constexpr int64_t Lead = 1'000'000;
    static constexpr uint64_t Frames = 512;
    host::BufferSchedule schedule{10'666'667, Frames, Lead};
    int64_t now = 1'000'000'000;
    uint64_t taken = 0;

    void callback(int64_t after = Period, uint64_t got = Frames) {
        now += after;
        taken += got;
        schedule.taken(now, taken, Frames, got < Frames);
    }
    ScheduledDevice() {
        schedule.start(now);
        for (uint64_t i = 0; i < host::BufferSchedule::WarmUpCallbacks; ++i) callback(i == 0 ? 0 : Period);
    }
};

// Each buffer is completed in one go, the lead before it is due, and nothing in between.
TEST(BufferSchedule, CompletesEachBufferItsLeadBeforeItIsDue) {
    ScheduledDevice device;
    host::BufferSchedule& s = device.schedule;
    const int64_t t = device.now;
    const uint64_t taken = device.taken;
    EXPECT_EQ(s.periodNs(), ScheduledDevice::Period);
    EXPECT_EQ(s.leadNs(), ScheduledDevice::Lead);
    struct Case {
        int64_t at;         // after the last callback
        uint64_t written;   // beyond what was taken
        uint64_t due;       // frames due beyond what was taken
        int64_t untilDue;   // from `at` on, with `written`
    };
    const Case cases[] = {
        {0, 0, 0, 9'000'000},                     // the next buffer: the lead before its time
        {8'999'999, 0, 0, 1},
        {9'000'000, 0, 512, 0},                   // now: the whole buffer
        {9'000'000, 300, 512, 0},                 // the rest of it
        {9'000'000, 512, 512, 10'000'000},        // complete: the one after, a period later
        {9'000'000, 640, 512, 10'000'000},        // a resampler block more makes no difference
        {10'000'000, 512, 512, 9'000'000},        // due but not come: the one after waits
        {13'000'000, 512, 512, 6'000'000},
        {19'500'000, 512, 512, 9'000'000},        // a period late: look again now and then
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at << ", written " << c.written);
        EXPECT_EQ(s.framesDue(t + c.at), taken + c.due);
        EXPECT_EQ(s.nanosecondsUntilDue(t + c.at, taken + c.written), c.untilDue);
    }
}

// The first buffers follow the nominal period with one buffer more complete; the learnt period
// is the device's own (a dummy device of SDL's comes every 10 ms for 10.7 ms of frames), and a
// single late callback moves it only a little.
TEST(BufferSchedule, LearnsTheDevicesPeriod) {
    host::BufferSchedule s(10'666'667, 512, 1'000'000);
    const int64_t t0 = 5'000'000'000;
    EXPECT_EQ(s.framesDue(t0), 1024u);  // before playing: two buffers
    s.start(t0);
    uint64_t taken = 0;
    int64_t now = t0;
    for (int i = 0; i < 8; ++i) {
        now += i == 0 ? 2'000'000 : 10'100'000;
        taken += 512;
        s.taken(now, taken, 512, false);
    }
    EXPECT_NEAR(double(s.periodNs()), 10'100'000.0, 1'000.0);
    EXPECT_EQ(s.framesDue(now), taken);  // warmed up: only the lead ahead
    s.taken(now + 15'100'000, taken + 512, 512, false);
    EXPECT_NEAR(double(s.periodNs()), 10'100'000.0 + 5'000'000.0 / 8, 1'000.0);
}

// A lead of more than a period keeps several buffers complete.
TEST(BufferSchedule, ALongLeadKeepsBuffersCompleteAhead) {
    host::BufferSchedule s(10'000'000, 512, 35'000'000);
    const int64_t t0 = 1'000'000'000;
    s.start(t0);
    uint64_t taken = 0;
    for (int i = 0; i < 8; ++i) s.taken(t0 + i * 10'000'000, taken += 512, 512, false);
    const int64_t last = t0 + 7 * 10'000'000;
    EXPECT_EQ(s.framesDue(last), taken + 3 * 512);
    EXPECT_EQ(s.framesDue(last + 4'999'999), taken + 3 * 512);
    EXPECT_EQ(s.framesDue(last + 5'000'000), taken + 4 * 512);
    EXPECT_EQ(s.nanosecondsUntilDue(last, taken + 3 * 512), 5'000'000);
}

// Gaps make the lead grow a step at a time, to a limit; a long run without them brings it back
// down to where it was set.
TEST(BufferSchedule, GapsLengthenTheLeadForAWhile) {
    ScheduledDevice device;
    host::BufferSchedule& s = device.schedule;
    device.callback(ScheduledDevice::Period, 100);
    EXPECT_EQ(s.leadNs(), ScheduledDevice::Lead + host::BufferSchedule::LeadStepNs);
    for (int i = 0; i < 20; ++i) device.callback(ScheduledDevice::Period, 0);
    EXPECT_EQ(s.leadNs(), host::BufferSchedule::MaxLeadNs);
    for (uint64_t i = 0; i < host::BufferSchedule::CallbacksBeforeEasing; ++i) device.callback();
    EXPECT_EQ(s.leadNs(), host::BufferSchedule::MaxLeadNs - host::BufferSchedule::LeadStepNs);
    for (uint64_t i = 0; i < 10 * host::BufferSchedule::CallbacksBeforeEasing; ++i) device.callback();
    EXPECT_EQ(s.leadNs(), ScheduledDevice::Lead);
}

TEST(Resampler, KeepsPitchLevelAndLength) {
    host::Resampler resampler(48'000);
    ASSERT_TRUE(resampler.ok()) << resampler.error();
    EXPECT_LT(resampler.delaySamples(), 48.0);  // under a millisecond
    constexpr size_t Block = 333;
    std::vector<int16_t> in(Block);
    std::vector<float> out(Block * 2), all;
    size_t n = 0;
    for (int block = 0; block < 300; ++block) {
        for (size_t i = 0; i < Block; ++i, ++n)
            in[i] = int16_t(std::lround(16384 * std::sin(2 * std::numbers::pi * 1000.0 * double(n) / ChipRateHz)));
        size_t made = resampler.process(in.data(), Block, out.data(), out.size());
        all.insert(all.end(), out.begin(), out.begin() + long(made));
    }
    double expected = double(n) * 48'000 / ChipRateHz;
    EXPECT_NEAR(double(all.size()), expected, 150.0);  // what the filter holds back
    // Upward zero crossings over the second half: 1000 a second.
    size_t from = all.size() / 2, crossings = 0;
    double peak = 0;
    for (size_t i = from + 1; i < all.size(); ++i) {
        if (all[i - 1] < 0 && all[i] >= 0) ++crossings;
        peak = std::max(peak, double(std::fabs(all[i])));
    }
    double seconds = double(all.size() - from) / 48'000;
    EXPECT_NEAR(double(crossings) / seconds, 1000.0, 2.0);
    EXPECT_NEAR(peak, 0.5, 0.01);
}

// Until the device's period is known, one buffer more than the lead needs is kept complete.
TEST(SdlOutput, DummyDeviceAsksForItsFirstBuffersBeforePlaying) {
    host::SdlOutputConfig config;
    config.driver = "dummy";
    std::string error;
    auto output = host::SdlOutput::open(config, error);
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->rateHz(), 48'000u);
    EXPECT_EQ(output->bufferFrames(), 512u);
    EXPECT_TRUE(output->audible());
    EXPECT_FALSE(output->lost());
    uint64_t wanted = output->samplesWanted(host::monotonicNanoseconds());
    EXPECT_NEAR(double(wanted), 2 * 512 * ChipRateHz / 48'000, 2.0);
}

// The terminal front end restores the terminal on signals; opening the device must leave the
// program's signal handling as it was.
TEST(SdlOutput, OpeningTheDeviceLeavesSignalsAlone) {
    struct sigaction before[2], after[2];
    sigaction(SIGINT, nullptr, &before[0]);
    sigaction(SIGTERM, nullptr, &before[1]);
    host::SdlOutputConfig config;
    config.driver = "dummy";
    std::string error;
    auto output = host::SdlOutput::open(config, error);
    ASSERT_TRUE(output) << error;
    sigaction(SIGINT, nullptr, &after[0]);
    sigaction(SIGTERM, nullptr, &after[1]);
    EXPECT_EQ(after[0].sa_handler, before[0].sa_handler);
    EXPECT_EQ(after[1].sa_handler, before[1].sa_handler);
}

// The whole path to the device: the chip's tone, resampled, through the ring and the callback,
// into the file of SDL's disk driver.
TEST(SdlOutput, DiskDeviceGetsTheChipsToneAtTheDeviceRate) {
    std::string file = std::string(QUELL_BINARY_DIR) + "/live-disk-output.raw";
    std::remove(file.c_str());
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        pc::Machine machine{pc::MachineConfig{}};
        pc::MachineScope scope{machine};
        host::LiveConfig config;
        config.device.driver = "disk";
        config.device.leadTicks = pc::ticksFromMilliseconds(40);  // no gaps on a loaded host
        host::LiveClock live{machine, config};
        livetest::setUpTone();
        live.start();
        ASSERT_TRUE(live.stats().audible) << live.notice();
        livetest::keyOn();
        pc::waitPoint(pc::WaitReason::Sleep, pc::ticksFromMilliseconds(400));
        live.stop();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<float> frames(48'000);
    frames.resize(std::fread(frames.data(), sizeof(float), frames.size(), f));
    std::fclose(f);
    std::remove(file.c_str());
    ASSERT_GT(frames.size(), 9'600u);
    // Find where the tone begins and count its periods over 0.1 s.
    size_t start = 0;
    while (start < frames.size() && std::fabs(frames[start]) < 0.01f) ++start;
    ASSERT_LT(start + 4'800 + 1'000, frames.size());
    size_t crossings = 0;
    for (size_t i = start + 1'000; i < start + 1'000 + 4'800; ++i)
        if (frames[i - 1] < 0 && frames[i] >= 0) ++crossings;
    EXPECT_NEAR(double(crossings), 44.0, 1.0);  // 440 Hz
}

}  // namespace
