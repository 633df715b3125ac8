// A song cut at --max-seconds fades out over its last seconds instead of stopping with a
// click; a song that ends by itself within that time is left as it is, and --fade-seconds=0
// cuts hard. Read at the chip's own rate, so that the samples are the chip's.

#include "player/render/cut_fade.h"
#include "player/render/tests/render_test_support.h"

#include <sndfile.h>

#include <cmath>

namespace rendertest {
namespace {

std::vector<int16_t> readSamples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (!sound) return {};
    std::vector<int16_t> samples(size_t(info.frames));
    samples.resize(size_t(sf_read_short(sound, samples.data(), info.frames)));
    sf_close(sound);
    return samples;
}

// The level (root mean square) of the samples in [from, to) seconds.
double level(const std::vector<int16_t>& samples, double from, double to) {
    const auto first = size_t(from * render::NativeRateHz);
    const auto last = std::min(samples.size(), size_t(to * render::NativeRateHz));
    double sum = 0;
    for (size_t i = first; i < last; ++i) sum += double(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / double(last - first)) : 0;
}

class FadeTest : public RenderTest {
protected:
    // Notes held on nine voices from 0.11 s for 7 s: the level is steady long before a cut.
    std::string heldChord() {
        SongPlan plan;
        plan.tempo = 31;
        plan.ciSpeed = 16;
        for (int track = 0; track < 9; ++track) plan.cells.push_back({0, 0, track, {note(1 + track, 4), 0, 0}});
        return writeSong("held.qsg", plan);
    }
};

TEST_F(FadeTest, CutSongFadesOutToSilence) {
    const std::string song = heldChord();
    struct Case {
        std::vector<std::string> options;
        double cutSeconds;
        double fadeSeconds;  // 0: a hard cut
    };
    const Case cases[] = {
        {{"--max-seconds=4"}, 4, 1},                       // a short cut: its last quarter
        {{"--max-seconds=3", "--fade-seconds=2"}, 3, 2},
        {{"--max-seconds=2", "--fade-seconds=0"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.back());
        std::vector<std::string> arguments{"--render=" + path("cut.wav"), "--rate=native"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(song);
        const RunResult result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<int16_t> samples = readSamples(path("cut.wav"));
        ASSERT_EQ(samples.size(), render::samplesInSeconds(uint64_t(c.cutSeconds)));
        const double cut = c.cutSeconds;
        const double steady = level(samples, cut - c.fadeSeconds - 0.5, cut - c.fadeSeconds);
        ASSERT_GT(steady, 1000);
        const double last = level(samples, cut - 0.01, cut);
        if (c.fadeSeconds == 0) {
            EXPECT_NEAR(last / steady, 1.0, 0.2) << "a hard cut";
            continue;
        }
        EXPECT_NE(result.err.find("fading out over its last " + std::to_string(int(c.fadeSeconds)) + " s"),
                  std::string::npos)
            << result.err;
        // Half-way down at the middle of the fade, silent at its end.
        const double middle = cut - c.fadeSeconds / 2;
        EXPECT_NEAR(level(samples, middle - 0.05, middle + 0.05) / steady, 0.5, 0.1);
        EXPECT_LT(last / steady, 0.01);
        EXPECT_EQ(samples.back(), 0);
    }
}

TEST_F(FadeTest, SongThatEndsBeforeTheCutIsNotFaded) {
    SongPlan plan;  // one pattern of about 0.45 s, notes held to its end
    for (int track = 0; track < 9; ++track) plan.cells.push_back({0, 0, track, {note(1 + track, 4), 0, 0}});
    const std::string song = writeSong("short.qsg", plan);
    ASSERT_TRUE(run({"--render=" + path("whole.wav"), "--rate=native", song}).exitCode == 0);
    const RunResult result =
        run({"--render=" + path("within.wav"), "--rate=native", "--max-seconds=1", "--fade-seconds=1", song});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(readSamples(path("within.wav")) == readSamples(path("whole.wav")));
}

// The fade on its own: samples given in blocks of any size come out in order, each at its level.
TEST(CutFade, LevelsAcrossBlocks) {
    std::vector<int16_t> out;
    render::CutFade fade(100, 40, [&](const int16_t* samples, size_t count) {
        out.insert(out.end(), samples, samples + count);
        return true;
    });
    const std::vector<int16_t> full(100, 1000);
    for (size_t at = 0, block = 1; at < full.size(); at += block, block = block * 2 + 1)
        ASSERT_TRUE(fade.write(full.data() + at, std::min(block, full.size() - at)));
    EXPECT_EQ(out.size(), 60u) << "the last 40 are held until the end is known";
    ASSERT_TRUE(fade.finish(true));
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out[59], 1000);
    EXPECT_EQ(out[60], 975);  // 39/40
    EXPECT_EQ(out[80], 475);  // 19/40
    EXPECT_EQ(out[99], 0);
}

}  // namespace
}  // namespace rendertest
