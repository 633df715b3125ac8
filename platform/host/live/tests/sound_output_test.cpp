// The pieces behind the live clock's output: the wall clock's demand, the resampler, and SDL's
// dummy and disk devices.

#include <gtest/gtest.h>

#include "platform/host/live/host_time.h"
#include "platform/host/live/live_clock.h"
#include "platform/host/live/resampler.h"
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

// A long silence between two tones is counted out as zeros, not filtered: no sample is lost or
// gained on the way, and the tone after it comes through as the one before.
TEST(Resampler, SilenceBetweenTonesKeepsLengthAndSound) {
    host::Resampler resampler(48'000);
    ASSERT_TRUE(resampler.ok()) << resampler.error();
    constexpr size_t Block = 333;
    std::vector<int16_t> in(Block);
    std::vector<float> out(Block * 2), all;
    size_t n = 0;
    const auto feed = [&](int blocks, bool tone) {
        for (int block = 0; block < blocks; ++block) {
            for (size_t i = 0; i < Block; ++i, ++n)
                in[i] = tone ? int16_t(std::lround(16384 * std::sin(2 * std::numbers::pi * 1000.0 * double(n) / ChipRateHz)))
                             : int16_t(0);
            const size_t made = resampler.process(in.data(), Block, out.data(), out.size());
            all.insert(all.end(), out.begin(), out.begin() + long(made));
        }
    };
    const auto peakAndCrossings = [&](size_t from, size_t to) {
        size_t crossings = 0;
        double peak = 0;
        for (size_t i = from + 1; i < to; ++i) {
            if (all[i - 1] < 0 && all[i] >= 0) ++crossings;
            peak = std::max(peak, double(std::fabs(all[i])));
        }
        return std::pair{peak, double(crossings) * 48'000 / double(to - from)};
    };
    feed(150, true);
    const size_t firstToneEnd = all.size();
    feed(450, false);  // 3 s
    const size_t silenceEnd = all.size();
    feed(150, true);
    EXPECT_NEAR(double(all.size()), double(n) * 48'000 / ChipRateHz, 150.0);
    EXPECT_EQ(peakAndCrossings(firstToneEnd + 1000, silenceEnd).first, 0.0);
    const auto [peakBefore, rateBefore] = peakAndCrossings(firstToneEnd / 2, firstToneEnd);
    const auto [peakAfter, rateAfter] = peakAndCrossings(all.size() - firstToneEnd / 2, all.size());
    EXPECT_NEAR(peakAfter, peakBefore, 0.005);
    EXPECT_NEAR(rateAfter, rateBefore, 2.0);
    EXPECT_NEAR(rateAfter, 1000.0, 2.0);
}

// Counts what SDL's dummy device pulls, buffer by buffer, as it asks.
struct CountingSource final : host::SampleSource {
    std::atomic<uint64_t> samples{0};
    std::atomic<uint64_t> buffers{0};
    bool pull(int16_t* out, size_t count) override {
        std::fill_n(out, count, int16_t(0));
        samples += count;
        return true;
    }
    void pulled() override { ++buffers; }
};

struct TapCount {
    std::atomic<uint64_t> frames{0};
    static void taken(void* context, int64_t, uint64_t, const float*, size_t count) {
        static_cast<TapCount*>(context)->frames += count;
    }
};

// The device renders each buffer as it asks for it: what it pulls makes up the frames it has
// taken (and no more than what the resampler holds back besides), once for each buffer.
TEST(SdlOutput, DummyDevicePullsEachBufferAsItAsks) {
    host::SdlOutputConfig config;
    config.driver = "dummy";
    std::string error;
    CountingSource source;
    TapCount tap;
    {
        auto output = host::SdlOutput::open(config, error);
        ASSERT_TRUE(output) << error;
        EXPECT_EQ(output->rateHz(), 48'000u);
        EXPECT_EQ(output->bufferFrames(), 512u);
        EXPECT_TRUE(output->audible());
        EXPECT_TRUE(output->pulls());
        output->setSource(&source);
        output->setTap({&TapCount::taken, &tap});
        output->play(host::monotonicNanoseconds());
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_FALSE(output->lost());
        EXPECT_EQ(output->underruns(), 0u);
    }
    const uint64_t buffers = tap.frames / 512;
    ASSERT_GE(buffers, 5u);
    EXPECT_EQ(source.buffers.load(), buffers);
    const double expected = double(tap.frames) * ChipRateHz / 48'000;
    EXPECT_GE(double(source.samples), expected);
    EXPECT_LE(double(source.samples), expected + 200);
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
