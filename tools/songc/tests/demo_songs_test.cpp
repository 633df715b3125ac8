// The bundled demo songs: every source in demo/src compiles to exactly the song file committed
// beside it (demo/src/ode.txt to demo/ODE.QSG), and every bundled song plays to its end without
// clipping and without falling silent where it should sound.

#include "engine/song/tests/song_test_support.h"
#include "tools/songc/level_meter.h"
#include "tools/songc/offline_render.h"
#include "tools/songc/song_source.h"
#include "tracker/song_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path DemoFolder = fs::path(QUELL_SOURCE_DIR) / "demo";

// A directory is listed in no defined order, so the paths are sorted to give the same sequence of
// songs on every run.
std::vector<fs::path> demoSources() {
    std::vector<fs::path> sources;
    for (const auto& item : fs::directory_iterator(DemoFolder / "src")) {
        if (item.path().extension() == ".txt") sources.push_back(item.path());
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

// demo/src/ode.txt is bundled as demo/ODE.QSG.
fs::path bundledSong(const fs::path& source) {
    std::string name = source.stem().string();
    // toupper needs an unsigned char value. The upper-case name matters on file systems that tell
    // ODE.QSG from ode.QSG.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return DemoFolder / (name + ".QSG");
}

// Binary mode hands the compiler the bytes exactly as they are on disk. A file that cannot be
// opened gives an empty text rather than an error here.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DemoSongsTest, ThereIsAMelodicAndAPercussiveSong) {
    // The conditional expression in the loop picks which of the two flags to set, so one pass over
    // the sources settles both.
    bool melodic = false, percussive = false;
    for (const fs::path& source : demoSources()) {
        Song song;
        SourceError error;
        ASSERT_TRUE(compileSongSource(readText(source), song, error))
            << source.filename() << ":" << error.line << ": " << error.message;
        (isPercussive(song.songMode) ? percussive : melodic) = true;
    }
    EXPECT_TRUE(melodic);
    EXPECT_TRUE(percussive);
}

TEST(DemoSongsTest, BundledSongsAreTheirCompiledSources) {
    const songtest::ScratchFolder scratch;
    const std::vector<fs::path> sources = demoSources();
    // An empty folder would let the loop below pass without comparing anything.
    ASSERT_GE(sources.size(), 2u);
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        Song song;
        SourceError error;
        ASSERT_TRUE(compileSongSource(readText(source), song, error)) << error.line << ": " << error.message;
        // Each round overwrites the same scratch file, which is compared before the next source is
        // compiled.
        const std::string compiled = scratch.path("SONG.QSG");
        ASSERT_EQ(saveSong(compiled.c_str(), song), SaveResult::Saved);
        ASSERT_TRUE(fs::exists(bundledSong(source))) << bundledSong(source) << " is missing";
        // Compared inside EXPECT_TRUE so that a mismatch prints the message instead of the bytes
        // of both files.
        EXPECT_TRUE(songtest::readHostFile(compiled) == songtest::readHostFile(bundledSong(source).string()))
            << bundledSong(source).filename() << " differs from what its source compiles to";
    }
}

TEST(DemoSongsTest, BundledSongsPlayToTheirEndAtGoodLevels) {
    for (const fs::path& source : demoSources()) {
        const fs::path path = bundledSong(source);
        SCOPED_TRACE(path.filename().string());
        LevelMeter meter;
        // Rendering is given room for 180 seconds, well beyond the 120 allowed below, and the
        // meter takes the samples block by block. The ull suffix makes the product 64 bits wide.
        const SongRender render = renderSongFile(path.string().c_str(), 180ull * RenderRateHz,
                                                 [&](const int16_t* samples, size_t count) { meter.add(samples, count); });
        // Closes the measurement before any level is read from the meter.
        meter.finish();
        ASSERT_EQ(render.loadError, ErrorCode::None);
        EXPECT_TRUE(render.ended) << "the song does not end";
        const double seconds = double(render.samples) / RenderRateHz;
        EXPECT_GT(seconds, 40.0);
        EXPECT_LT(seconds, 120.0);
        EXPECT_EQ(meter.clippedSamples(), 0u);
        // About a quarter of the 16-bit full scale, or roughly -12 dB.
        EXPECT_GT(meter.peak(), 8000) << "the song is very quiet";
        EXPECT_GT(decibels(meter.rms()), -30.0);
        // From its first second to the last two (where the ending may fade out) the song always
        // sounds: no gap of a second or more.
        size_t at = 0;
        const size_t windows = meter.windowRms().size();
        // A window lasts 0.05 s, so 20 windows are one second and 40 are two. A 60-second song has
        // 1200 windows, and 20..1160 are searched. With 40 windows or fewer the end is set to 20,
        // which leaves an empty range and keeps the unsigned subtraction from wrapping.
        const int quiet = meter.longestQuiet(20, windows > 40 ? windows - 40 : 20, at);
        EXPECT_LT(quiet, 20) << "silent from " << double(at) * 0.05 << " s";
    }
}

}  // namespace
