// The clock hook: timer programming, the rate of the old handler, the exact period of a tick,
// and a long render that must come out the same every time.

#include "engine/playback/clock_rate.h"
#include "engine/playback/tests/playback_test_support.h"

#include <cstring>

namespace playbacktest {
namespace {

class ClockTest : public PlaybackTest {};

// The timer writes of one setCiSpeed: control word, then the divisor's high byte.
std::vector<std::pair<int, int>> timerWrites(const std::vector<pc::PortAccess>& log) {
    std::vector<std::pair<int, int>> result;
    for (const pc::PortAccess& access : log)
        if (access.write && (access.port == 0x43 || access.port == 0x40)) result.push_back({access.port, access.value});
    return result;
}

TEST_F(ClockTest, EveryCiSpeedProgramsItsDivisor) {
    const int highBytes[] = {0, 128, 85, 64, 51, 42, 36, 32, 28, 25, 23, 21, 19, 18, 17, 16};
    for (int speed = 1; speed <= 16; ++speed) {
        SCOPED_TRACE(speed);
        clearLog();
        engine.setCiSpeed(speed);
        const std::vector<std::pair<int, int>> expected = {{0x43, 0x26}, {0x40, highBytes[speed - 1]}};
        EXPECT_EQ(timerWrites(log), expected);
        interrupt();  // a new count takes effect with the next period
        EXPECT_EQ(machine.pit.divisor(), highBytes[speed - 1] == 0 ? 65536u : highBytes[speed - 1] * 256u);
        EXPECT_EQ(engine.getCiSpeed(), speed);
    }
}

TEST_F(ClockTest, CiSpeedOutsideOneToSixteenIsIgnored) {
    engine.setCiSpeed(5);
    for (int speed : {0, 17, -1, 256}) {
        clearLog();
        engine.setCiSpeed(speed);
        EXPECT_TRUE(log.empty()) << speed;
        EXPECT_EQ(engine.getCiSpeed(), 5);
    }
}

TEST_F(ClockTest, AtCiSpeedThreeTheOldHandlerRunsOnEveryThirdInterrupt) {
    song.ciSpeed = 3;
    start();
    const uint64_t first = machine.interruptCount(0);
    const uint32_t eoiBefore = machine.pic.endOfInterruptCount();
    interrupts(30);
    ASSERT_EQ(biosCalls, 10);
    for (int call = 0; call < 10; ++call) EXPECT_EQ(biosCallInterrupts[call], first + 3 * (call + 1)) << call;
    // Every interrupt is acknowledged once: by the engine, or by the old handler.
    EXPECT_EQ(machine.pic.endOfInterruptCount() - eoiBefore, 30u);
    EXPECT_EQ(machine.pic.inService(), 0);
    // The handler reprograms the timer on every interrupt with the same high byte.
    int reprogrammed = 0;
    for (auto [port, value] : timerWrites(log))
        if (port == 0x40) {
            EXPECT_EQ(value, 85);
            ++reprogrammed;
        }
    EXPECT_EQ(reprogrammed, 30);
    EXPECT_EQ(machine.pit.divisor(), 85u * 256u);
}

TEST_F(ClockTest, AfterStoppingTheHookPassesEveryInterruptOnAtTheBiosRate) {
    start();
    engine.stopPlaying();
    biosCalls = 0;
    interrupts(5);
    EXPECT_EQ(biosCalls, 5);
    EXPECT_EQ(machine.pit.divisor(), 65536u);
    EXPECT_TRUE(engine.clockInstalled);
}

TEST_F(ClockTest, InstallAndRemoveTheHookOnce) {
    const pc::InterruptHandler bios = pc::getVector(8);
    EXPECT_EQ(engine.installClock(), 1);
    EXPECT_EQ(engine.installClock(), 0);
    EXPECT_NE(pc::getVector(8), bios);
    EXPECT_EQ(engine.previousClockHandler, bios);
    engine.setCiSpeed(8);
    interrupt();
    EXPECT_EQ(machine.pit.divisor(), 8192u);
    EXPECT_EQ(engine.removeClock(), 1);
    EXPECT_EQ(pc::getVector(8), bios);
    biosCalls = 0;
    interrupt();
    EXPECT_EQ(biosCalls, 1);
    EXPECT_EQ(machine.pit.divisor(), 65536u);
    EXPECT_EQ(engine.removeClock(), 0);
}

// The timer restarts its count when the count is written; the handler's control word costs one
// timer count before that, so a tick lasts the divisor plus one count.
TEST_F(ClockTest, ATickLastsTheDivisorPlusOneTimerCount) {
    struct Case {
        int ciSpeed;
        pc::Ticks counts;
    };
    for (Case c : {Case{1, 65537}, Case{3, 85 * 256 + 1}, Case{16, 4097}}) {
        SCOPED_TRACE(c.ciSpeed);
        engine.installClock();
        engine.setCiSpeed(c.ciSpeed);
        interrupt();
        const pc::Ticks first = machine.now();
        clearLog();
        interrupts(3);
        std::vector<pc::Ticks> starts;
        for (const pc::PortAccess& access : log)
            if (access.write && access.port == 0x43) starts.push_back(access.time);
        ASSERT_EQ(starts.size(), 3u);
        EXPECT_EQ(starts[1] - starts[0], c.counts * pc::TicksPerTimerCount);
        EXPECT_EQ(starts[2] - starts[1], c.counts * pc::TicksPerTimerCount);
        EXPECT_GT(starts[0], first);
    }
}

TEST_F(ClockTest, ALineAtCiSpeedOneAndTempoFiveLastsSixTicks) {
    song.ciSpeed = 1;
    song.tempo = 5;
    for (int line = 0; line < 4; ++line) entry(0, line, 0, noteByte(C + line, 4));
    start();
    playLines(4);
    std::vector<pc::Ticks> keyOnTimes;
    for (const RegisterWrite& write : writes())
        if (write.reg == 0xB0 && (write.value & 0x20)) keyOnTimes.push_back(write.time);
    ASSERT_EQ(keyOnTimes.size(), 4u);
    for (size_t i = 1; i < keyOnTimes.size(); ++i)
        EXPECT_EQ(keyOnTimes[i] - keyOnTimes[i - 1], 6 * 65537 * pc::TicksPerTimerCount) << i;
}

// A song that keeps every part of the engine busy: notes on every track, slides, vibrato,
// volume slides, retriggers, a tempo change and a jump back.
void writeBusySong(PlaybackTest& test) {
    for (int slot = 0; slot < 3; ++slot)
        for (int line = 0; line < 64; ++line)
            for (int track = 0; track < 9; ++track) {
                const int n = (line * 7 + track * 5 + slot * 3) % 23;
                if (n > 14) continue;
                const uint8_t effects[] = {0, 1, 2, 4, 0xA, 0xC, 0xE, 0};
                const uint8_t params[] = {0, 0x08, 0x06, 0x84, 0x21, 0x30, 0x93, 0};
                const int e = (line + track) % 8;
                test.entry(slot, line, track, n < 12 ? noteByte(n + 1, 2 + (track % 5)) : 0, effects[e], params[e]);
            }
    test.entry(1, 40, 8, noteByte(G, 3), 0xF, 0x04);
    test.entry(2, 63, 8, 0, 0xB, 0x01);
    test.setOrders({0, 1, 2});
}

struct RenderResult {
    uint64_t hash = 0;
    uint64_t interrupts = 0;
    uint64_t samples = 0;
    pc::Ticks countWritten = 0;  // when startPlaying wrote the timer's count
};

// Renders `seconds` of the busy song offline, hashing the samples (FNV-1a).
RenderResult renderBusySong(int seconds) {
    struct Render : PlaybackTest {
        void TestBody() override {}
    } render;
    render.tracing = false;
    render.song.ciSpeed = 4;
    render.song.tempo = 2;
    writeBusySong(render);
    render.start();
    RenderResult result;
    result.countWritten = render.machine.now() - pc::TicksPerPortAccess;
    result.hash = 1469598103934665603ull;
    const uint64_t total = uint64_t(seconds) * opl2::MasterClockHz / opl2::ClocksPerSample;
    int16_t buffer[4096];
    const uint64_t firstInterrupt = render.machine.interruptCount(0);
    for (uint64_t done = 0; done < total;) {
        const size_t count = size_t(std::min<uint64_t>(std::size(buffer), total - done));
        render.machine.runSamples(buffer, count);
        for (size_t i = 0; i < count; ++i) {
            const auto sample = uint16_t(buffer[i]);
            result.hash = (result.hash ^ (sample & 0xFF)) * 1099511628211ull;
            result.hash = (result.hash ^ (sample >> 8)) * 1099511628211ull;
        }
        done += count;
    }
    result.interrupts = render.machine.interruptCount(0) - firstInterrupt;
    result.samples = render.machine.renderedSamples();
    return result;
}

// Under a sanitizer one minute stands in for the ten (the soak tool covers hours).
#ifdef QUELL_SANITIZED
constexpr int LongRenderSeconds = 60;
#else
constexpr int LongRenderSeconds = 600;
#endif

TEST(RenderTest, TenMinutesOfSongRenderTheSameEveryTime) {
    const RenderResult first = renderBusySong(LongRenderSeconds);
    const RenderResult second = renderBusySong(LongRenderSeconds);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.interrupts, second.interrupts);
    EXPECT_EQ(first.samples, second.samples);
    // The first tick comes a divisor after startPlaying wrote the count; every later one a
    // divisor and one count after the one before (64 x 256 + 1 counts at CI speed 4).
    const uint64_t end = first.samples * pc::TicksPerSample;
    const uint64_t firstTick = first.countWritten + 64 * 256 * pc::TicksPerTimerCount;
    EXPECT_EQ(first.interrupts, 1 + (end - firstTick) / ((64 * 256 + 1) * pc::TicksPerTimerCount));
    EXPECT_NE(first.hash, 1469598103934665603ull);
}

}  // namespace
}  // namespace playbacktest
