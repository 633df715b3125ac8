// --info: the lines of a song's fields, and the duration of one pass as the engine plays it.

#include "player/render/song_render.h"
#include "player/render/tests/render_test_support.h"

#include <cstdio>

namespace rendertest {
namespace {

using InfoTest = RenderTest;

// The value of the line with `label`, or "(missing)".
std::string fieldValue(const std::string& text, const std::string& label) {
    for (const std::string& line : lines(text))
        if (line.compare(0, label.size(), label) == 0) {
            size_t at = label.size();
            while (at < line.size() && line[at] == ' ') ++at;
            return line.substr(at);
        }
    return "(missing)";
}

// Samples in one tick of the engine's clock at CI speed `ciSpeed` (a tick lasts the timer's
// divisor and the count its reprogramming takes).
double tickSamples(int ciSpeed) { return double(65536 / ciSpeed + 1) / 24.0; }

TEST_F(InfoTest, MelodicSongFields) {
    SongPlan plan;
    plan.name = "Fjord \x9B\x9D";  // code page 865: small and capital o with stroke
    plan.tempo = 2;
    plan.ciSpeed = 6;
    plan.text = "Twelve chars";
    plan.patternCount = 3;
    plan.orders = {0, 2, 1, 2};
    plan.instruments = 5;
    const std::string song = writeSong("fjord.qsg", plan);

    const RunResult result = run({"--info", song});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string& out = result.out;
    EXPECT_EQ(fieldValue(out, "file:"), song);
    EXPECT_EQ(fieldValue(out, "format:"), "Quellarion song, version 8");
    EXPECT_EQ(fieldValue(out, "song name:"), "Fjord \xC3\xB8\xC3\x98");
    EXPECT_EQ(fieldValue(out, "mode:"), "melodic");
    EXPECT_EQ(fieldValue(out, "tracks:"), "9");
    EXPECT_EQ(fieldValue(out, "tempo:"), "2");
    EXPECT_EQ(fieldValue(out, "CI speed:"), "6");
    EXPECT_EQ(fieldValue(out, "patterns:"), "3");
    EXPECT_EQ(fieldValue(out, "orders:"), "4 (lastOrder 3)");
    EXPECT_EQ(fieldValue(out, "instruments:"), "melodic 5");
    EXPECT_EQ(fieldValue(out, "text:"), "12 characters");
    EXPECT_EQ(lines(out).size(), 12u);
}

TEST_F(InfoTest, PercussiveSongFields) {
    SongPlan plan;
    plan.percussive = true;
    plan.instruments = 3;
    const std::string song = writeSong("drums.qsg", plan);
    const RunResult result = run({"--info", song});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fieldValue(result.out, "mode:"), "percussive");
    EXPECT_EQ(fieldValue(result.out, "tracks:"), "11");
    EXPECT_EQ(fieldValue(result.out, "instruments:"),
              "melodic 3, bass drum 3, snare drum 3, tom-tom 3, top cymbal 3, hi-hat 3");
    EXPECT_EQ(fieldValue(result.out, "text:"), "none");
}

// The pass lasts the song's lines at its tempo, from the start order to the end of the order
// list; the stop comes with the interrupt after the last line's step.
TEST_F(InfoTest, DurationIsOnePassFromTheStartOrder) {
    struct Case {
        std::vector<uint8_t> orders;
        int tempo;
        int ciSpeed;
        std::vector<std::string> options;
        int lines;  // lines played
    };
    const Case cases[] = {
        {{0}, 0, 8, {}, 64},
        {{0, 0}, 0, 8, {}, 128},
        {{0}, 3, 8, {}, 64 * 4},
        {{0}, 1, 16, {}, 64 * 2},
        {{0, 0, 0}, 0, 8, {"--start-order=1"}, 128},
        {{0, 0, 0}, 0, 8, {"-O2"}, 64},
    };
    for (const Case& c : cases) {
        SongPlan plan;
        plan.orders = c.orders;
        plan.tempo = c.tempo;
        plan.ciSpeed = c.ciSpeed;
        const std::string song = writeSong("timed.qsg", plan);
        std::vector<std::string> arguments{"--info"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(song);
        const RunResult result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string duration = fieldValue(result.out, "duration:");
        unsigned long long samples = 0;
        ASSERT_EQ(std::sscanf(duration.c_str(), "%*d:%*d.%*d (%llu samples", &samples), 1) << duration;
        const double ticks = double(samples) / tickSamples(c.ciSpeed);
        SCOPED_TRACE(duration);
        // The lines' ticks, the stopping one, and at most one more before the first tick.
        EXPECT_GE(ticks, c.lines + 0.5);
        EXPECT_LE(ticks, c.lines + 2.5);
    }
}

TEST_F(InfoTest, SongThatJumpsBackEndsAtTheJump) {
    // An order jump (effect B) back to the first order, taken at the end of its pattern: the
    // engine counts that as the song's end, so one pattern of the four orders plays.
    SongPlan plan;
    plan.orders = {0, 0, 0, 0};
    plan.cells = {{0, 10, 0, {0, 0x0B, 0x00}}};
    const std::string song = writeSong("jump.qsg", plan);
    const RunResult result = run({"--info", song});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    unsigned long long samples = 0;
    ASSERT_EQ(std::sscanf(fieldValue(result.out, "duration:").c_str(), "%*d:%*d.%*d (%llu", &samples), 1);
    const double ticks = double(samples) / tickSamples(8);
    EXPECT_GE(ticks, 64.5);
    EXPECT_LE(ticks, 66.5);
}

// Any file with an HSC name loads; one that is no HSC song holds nothing to play, as a song
// without orders and patterns, and the player takes it for a damaged file.
TEST_F(InfoTest, AFileWithNothingToPlaySaysSo) {
    const std::string file = writeFile("text.hsc", "this is not a song\n");
    const RunResult result = run({"--info", file});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("text.hsc: has nothing to play (no orders, no patterns)"), std::string::npos)
        << result.err;
    EXPECT_EQ(fieldValue(result.out, "orders:"), "0 (lastOrder 255: empty, and no pattern)");
    EXPECT_EQ(fieldValue(result.out, "duration:"), "none: nothing to play (no orders, no patterns)");
}

TEST_F(InfoTest, SeveralSongsAreSeparatedByABlankLine) {
    const std::string a = writeSong("a.qsg");
    const std::string b = writeSong("b.qsg");
    const RunResult result = run({"--info", path("*.qsg")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> text = lines(result.out);
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[12], "");
    EXPECT_EQ(fieldValue(result.out, "file:"), a);
    EXPECT_EQ(text[13].substr(text[13].size() - b.size()), b);
}

}  // namespace
}  // namespace rendertest
