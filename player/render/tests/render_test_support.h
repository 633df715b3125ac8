#pragma once
// Fixtures of the render tests: a scratch folder, small songs built in code (the player tests'
// test_songs.h), and runs of quiro's long options with their output captured.

#include "platform/dos/tests/temporary_directory.h"
#include "player/tests/test_songs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rendertest {

using quirotest::Cell;
using quirotest::note;

// The render tests' songs: tempo 0 at CI speed 8 (short lines, a fast interrupt) and a name.
struct SongPlan : quirotest::SongPlan {
    SongPlan() {
        tempo = 0;
        ciSpeed = 8;
        name = "Test song";
    }
};

// Notes on every melodic track in line 0, and more a few lines on: all voices sounding.
std::vector<Cell> chord(int tracks, int pattern = 0);

struct RunResult {
    int exitCode = -1;
    bool handled = false;
    std::string out;
    std::string err;
};

class RenderTest : public ::testing::Test {
protected:
    // The host path of an entry of the scratch folder.
    std::string path(const std::string& name) const { return folder_.hostPath(name); }
    std::string writeSong(const std::string& name, const SongPlan& plan = {});
    std::string writeFile(const std::string& name, const std::string& contents);
    void makeDirectory(const std::string& name);
    bool exists(const std::string& name) const;
    // The names in a folder of the scratch folder (hidden ones too), sorted.
    std::vector<std::string> entries(const std::string& folder = "") const;
    std::vector<uint8_t> readBytes(const std::string& name) const;

    // quiro with these arguments after its name.
    RunResult run(const std::vector<std::string>& arguments);

private:
    dos::testing::TemporaryDirectory folder_{"quiro-render"};
};

// The lines of a text.
std::vector<std::string> lines(const std::string& text);

}  // namespace rendertest
